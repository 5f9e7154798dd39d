/*
 * Flips the three colour bytes with one XOR per pixel, so a second pass restores the input.
 */
#include "gfxlib/filters/channel/invert.h"

#include "gfxlib/filterdescription.h"

// clang-format off
const char Soltera_Invert::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x9A40")
    FILTER_RECORD_ENTRY("name", "Invert");
// clang-format on

void Soltera_Invert::MapRow(const u32* in, u32* out, int w) {
    for (int i = 0; i < w; i++) out[i] = in[i] ^ 0x00FFFFFFu;
}
