#include "engine/filters/filterregistry.h"

#include "gfxlib/filters/catalogue.h"
#include "image/types.h"

namespace {

struct BuiltinFilter {
    i32 id; // the description id of the catalogue's class
    const char* displayName;
};

// The program's filters in their fixed order. A filter's number, by which the front end and the
// stored presets name it, is its place among the rows whose class the catalogue has; rows join as
// their classes are built.
const BuiltinFilter kBuiltinFilters[] = {
    {0x9000, "Original"},
    {0x1041, "Aquarel"},
    {0x1011, "Sketch"},
    {0x103F, "Cartoonify"},
    {0x1017, "Negative"},
    {0x5325, "Bleed"},
    {0x5360, "Impressionism"},
    {0x5350, "Oil painting"},
    {0x5332, "Screening"},
    {0x5328, "Texturize"},
    {0x5351, "Watercolor"},
    {0x9030, "Paper drawing"},
    {0x100A, "Crayon"},
    {0x101E, "Embroidery"},
    {0x100C, "Crystallize"},
    {0x1002, "Color boost"},
    {0xAF21, "Fine sketch"},
    {0x1031, "Acid"},
    {0xCF00, "Age"},
    {0x9728, "Dilation"},
    {0x1030, "Duotone"},
    {0x9720, "Erosion"},
    {0x9250, "Frames and Edges"},
    {0x9140, "Film black & white"},
    {0x5338, "Fur"},
    {0x1A120, "Fuzzy smooth"},
    {0x9320, "Gaussian blur"},
    {0x1A370, "Glow"},
    {0x1A410, "Horizontal blur"},
    {0x1034, "Kaleidoscope"},
    {0x1A4B8, "Metal surface"},
    {0x1004, "Photo tone"},
    {0x1A210, "Pinch"},
    {0x1A230, "Ripple"},
    {0x1032, "Solarize"},
    {0x1A420, "Sparkle"},
    {0x1A110, "Splash"},
    {0x1A1B0, "Supertwirl"},
    {0x1033, "Threshold"},
    {0x1A220, "Twirl"},
    {0x1A418, "Vertical blur"},
    {0x1A1C8, "Vortex"},
    {0x1A200, "Water"},
    {0x9330, "Accentuate"},
    {0x100F, "Charcoal"},
    {0x532C, "Radial Blur"},
    {0x532A, "Shredder"},
    {0x5324, "Haze"},
    {0x5340, "Partial Threshold"},
    {0x5331, "Dither"},
    {0x5337, "Glitter"},
    {0x5357, "Oil stains"},
    {0x5354, "Twirlies"},
    {0x5355, "Overbright"},
    {0x9006, "Canvas"},
};

} // namespace

void RegisterBuiltinFilters(FilterRegistrationCallback add) {
    for (const BuiltinFilter& listed : kBuiltinFilters)
        if (const CatalogueFilter* row = FindCatalogueFilter(listed.id))
            add(row->factory, row->record, listed.displayName);
}
