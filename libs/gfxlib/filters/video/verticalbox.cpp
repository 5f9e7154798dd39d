/*
 * Blurs a picture vertically with a single call that covers all columns, reading the source frame
 * and writing the destination directly.
 */
#include "gfxlib/filters/video/verticalbox.h"

#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/video/boxblur.h"

// clang-format off
const char VerticalBoxFilter::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x1A418")
    FILTER_RECORD_ENTRY("name", "Vertical Blur")
    FILTER_RECORD_ENTRY("params",
        "int Strength; min=0; max=100; def=30;");
// clang-format on

void VerticalBoxFilter::RenderEffect(const EffectFrame* src, EffectFrame* dst, float, float) {
    const int s = int(ReadInt("strength") * GetFrameSizeFactor(src));
    // Steps count u32 words, so the strides are divided by 4; the two frames must not overlap, a
    // limit the line blur does not have.
    videofx::BoxBlurColumns(src->Row(0), dst->Row(0), src->width, src->height, src->stride / 4,
                            dst->stride / 4, 2 * s + 1);
}

// Every destination pixel is written from the source.
bool VerticalBoxFilter::ReadsDestination() const {
    return false;
}
