// The only file that knows every filter header.
#include "gfxlib/filters/catalogue.h"

#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/aging/age.h"
#include "gfxlib/filters/basic/none.h"
#include "gfxlib/filters/blend/blend.h"
#include "gfxlib/filters/blend/multiplyblend.h"
#include "gfxlib/filters/blur/gaussblur.h"
#include "gfxlib/filters/blur/subconv1d.h"
#include "gfxlib/filters/channel/acid.h"
#include "gfxlib/filters/channel/invert.h"
#include "gfxlib/filters/channel/negative.h"
#include "gfxlib/filters/channel/solarize.h"
#include "gfxlib/filters/channel/threshold.h"
#include "gfxlib/filters/channel/usernegative.h"
#include "gfxlib/filters/colour/colorboost.h"
#include "gfxlib/filters/colour/colorize.h"
#include "gfxlib/filters/colour/duotone.h"
#include "gfxlib/filters/colour/userposterizelightness.h"
#include "gfxlib/filters/curve/contrastbrightness.h"
#include "gfxlib/filters/curve/gamma.h"
#include "gfxlib/filters/distort/kaleido.h"
#include "gfxlib/filters/distort/pinch.h"
#include "gfxlib/filters/distort/ripple.h"
#include "gfxlib/filters/distort/supertwirl.h"
#include "gfxlib/filters/distort/twirl.h"
#include "gfxlib/filters/distort/vortex.h"
#include "gfxlib/filters/distort/water.h"
#include "gfxlib/filters/film/filmgrayscale.h"
#include "gfxlib/filters/frame/frames.h"
#include "gfxlib/filters/light/dither.h"
#include "gfxlib/filters/light/glow.h"
#include "gfxlib/filters/light/overbright.h"
#include "gfxlib/filters/light/partialthreshold.h"
#include "gfxlib/filters/light/radialblur.h"
#include "gfxlib/filters/light/userradialblur.h"
#include "gfxlib/filters/painting/bleed.h"
#include "gfxlib/filters/painting/edgecircles2.h"
#include "gfxlib/filters/painting/oilpainting.h"
#include "gfxlib/filters/painting/painterly.h"
#include "gfxlib/filters/painting/watercolor.h"
#include "gfxlib/filters/rank/circlerank.h"
#include "gfxlib/filters/rank/rankmax.h"
#include "gfxlib/filters/rank/rankmin.h"
#include "gfxlib/filters/region/crystallize.h"
#include "gfxlib/filters/region/gather.h"
#include "gfxlib/filters/region/pixelplot.h"
#include "gfxlib/filters/region/usergather.h"
#include "gfxlib/filters/region/userpixelplot.h"
#include "gfxlib/filters/scatter/fuzzysmooth.h"
#include "gfxlib/filters/scatter/splash.h"
#include "gfxlib/filters/sharpen/unsharpmask.h"
#include "gfxlib/filters/shred/shredder.h"
#include "gfxlib/filters/shred/shredder1.h"
#include "gfxlib/filters/shred/shredder2.h"
#include "gfxlib/filters/sketch/blurdetail.h"
#include "gfxlib/filters/sketch/paperdrawing.h"
#include "gfxlib/filters/sketch/sketchcombine.h"
#include "gfxlib/filters/sketch/sketchdetail.h"
#include "gfxlib/filters/sketch/sketchdetailline.h"
#include "gfxlib/filters/sketch/sketchedge.h"
#include "gfxlib/filters/sketch/userfinesketch.h"
#include "gfxlib/filters/stain/watery.h"
#include "gfxlib/filters/stain/wicked.h"
#include "gfxlib/filters/stroke/frosting.h"
#include "gfxlib/filters/stroke/lines.h"
#include "gfxlib/filters/stroke/sparklez.h"
#include "gfxlib/filters/texture/applytexture.h"
#include "gfxlib/filters/texture/canvas.h"
#include "gfxlib/filters/texture/edgecircles.h"
#include "gfxlib/filters/texture/screening.h"
#include "gfxlib/filters/texture/twirlies.h"
#include "gfxlib/filters/video/glow.h"
#include "gfxlib/filters/video/glowboxes.h"
#include "gfxlib/filters/video/horizontalbox.h"
#include "gfxlib/filters/video/metalsurface.h"
#include "gfxlib/filters/video/verticalbox.h"

namespace {

// Takes both halves of a row from the same class, so a record cannot be paired with the factory of
// another filter. A class that lacks either static member does not compile here. The factory is
// only named, not called, so building the table creates no filter.
template <class F> constexpr CatalogueFilter Row() {
    return {F::FilterDescriptionText, F::Factory};
}

// A row needs the header of its class among the includes above. The table mixes filters with the
// stages they run: FilterUserNegative (0x1017) and FilterNegative (0x1007) both carry the name
// "Negative", so the id, not the name, tells such rows apart. Ids must be unique, since a search
// by id stops at the first match and a later row with the same id would never be found by it. The
// order matters for nothing else in this file. The array lives as long as the program, so pointers
// to its rows and to their records stay valid.
const CatalogueFilter kRows[] = {
    Row<Mer_None>(),
    Row<FilterUserGather>(),
    Row<FilterGather>(),
    Row<FilterUserPixelPlot>(),
    Row<FilterPixelPlot>(),
    Row<FilterPixelCrystalize>(),
    Row<Mer_Canvas>(),
    // Channel filters.
    Row<FilterSolarize>(),
    Row<FilterAcid>(),
    Row<FilterThreshold>(),
    Row<FilterUserNegative>(),
    Row<FilterNegative>(),
    Row<Soltera_Invert>(),
    // Colour mapping.
    Row<FilterColorBoost>(),
    Row<FilterColorize>(),
    Row<FilterDuoTone>(),
    Row<FilterUserPosterizeLightness>(),
    Row<FilterPosterizeLightness>(),
    Row<Mer_FilmGrayscale>(),
    // Tone curves.
    Row<Mer_Gamma>(),
    Row<Mer_ContrastBrightness>(),
    // Convolutions.
    Row<Mer_GaussBlur>(),
    Row<Mer_SubConv1D>(),
    Row<Mer_UnsharpMask>(),
    // Blend stages.
    Row<Mer_Blend>(),
    Row<FilterBlend>(),
    // Rank filters.
    Row<Mer_RankMax>(),
    Row<Mer_RankMin>(),
    Row<Mer_CircleRank>(),
    // Texture filters.
    Row<Tal_Screening>(),
    Row<Tal_ApplyTexture>(),
    Row<Tal_EdgeCircles>(),
    Row<Tal_Twirlies>(),
    // Painting.
    Row<Tal_Bleed>(),
    Row<Tal_EdgeCircles2>(),
    Row<Tal_Aquarel>(),
    Row<Tal_WaterColor>(),
    Row<Tal_Painterly>(),
    // Strokes.
    Row<Tal_Frosting>(),
    Row<Tal_Sparklez>(),
    Row<FilterLines>(),
    // Distortions.
    Row<WaterFilter>(),
    Row<PinchFilter>(),
    Row<TwirlFilter>(),
    Row<RippleFilter>(),
    Row<TalvinTwirlFilter>(),
    Row<CircleInversionsFilter>(),
    Row<FilterKaleido>(),
    // Scatter filters.
    Row<FilterFuzzy>(),
    Row<FilterFuzzyBlur>(),
    // Whole-picture effects.
    Row<HorizontalGlowFilter>(),
    Row<HorizontalBoxFilter>(),
    Row<VerticalBoxFilter>(),
    Row<GlowBoxesFilter>(),
    Row<MetalSurfaceFilter>(),
    // Frames.
    Row<Mer_Frames>(),
    // Sketches. The line convolutions of the detail blur are no rows: they run only with the kernel
    // their network builds for them.
    Row<FilterSketchEdge>(),
    Row<FilterUserFineSketch>(),
    Row<FilterSketchDetail>(),
    Row<FilterSketchDetailLine>(),
    Row<FilterBlurDetail>(),
    Row<FilterSketchCombine>(),
    Row<Mer_PaperDrawing>(),
    // Old prints.
    Row<FilterAge>(),
    // Light and tone.
    Row<Tal_Glow>(),
    Row<Tal_OverBright>(),
    Row<Tal_Threshold>(),
    Row<Tal_UserRadialBlur>(),
    Row<Tal_RadialBlur>(),
    Row<Tal_Dither>(),
    // Cut cells.
    Row<Tal_Shredder>(),
    Row<Tal_Shredder1>(),
    Row<Tal_Shredder2>(),
    // Stains.
    Row<Tal_Wicked>(),
    Row<Tal_Watery>(),
};

} // namespace

// The view copies no rows. Its length comes from the array type, so a new row is counted without a
// constant to update, and callers can read the rows but not change them.
std::span<const CatalogueFilter> FilterCatalogue() {
    return kRows;
}

// A linear search that reads the id out of each record on the way, so the cost grows with the
// position of the row and an unknown id costs a pass over the whole table. A caller that needs the
// same row again can keep the pointer. For 0x1007 the walk passes FilterUserNegative, whose id is
// 0x1017, and matches at FilterNegative in the next row.
const CatalogueFilter* FindCatalogueFilter(i32 id) {
    // The row has to be bound by reference: its address is returned, and the address of a loop
    // copy would dangle. The description made from the record is needed only for the comparison.
    for (const CatalogueFilter& row : kRows)
        if (FilterDescription(row.record).id == id) return &row;
    // Reached only when no record carries the id, so callers must test the result before they use
    // its factory.
    return nullptr;
}
