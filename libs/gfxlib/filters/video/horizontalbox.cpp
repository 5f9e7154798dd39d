/*
 * Blurs a picture sideways by handing each row, independently of the others, to the running-sum
 * line blur.
 */
#include "gfxlib/filters/video/horizontalbox.h"

#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/video/boxblur.h"

// clang-format off
const char HorizontalBoxFilter::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x1A410")
    FILTER_RECORD_ENTRY("name", "Horizontal Blur")
    FILTER_RECORD_ENTRY("params",
        "int Strength; min=0; max=100; def=30;");
// clang-format on

void HorizontalBoxFilter::RenderEffect(const EffectFrame* src, EffectFrame* dst, float, float) {
    // Truncated, so a product below 1 gives k = 1, a plain copy; s = 3 gives k = 7 and averages
    // pixels i - 2 to i + 3.
    const int s = int(ReadInt("strength") * GetFrameSizeFactor(src));
    for (int y = 0; y < src->height; y++)
        videofx::BoxBlurLine(src->Row(y), dst->Row(y), src->width, 2 * s + 1);
}

// Every destination pixel is written from the source.
bool HorizontalBoxFilter::ReadsDestination() const {
    return false;
}
