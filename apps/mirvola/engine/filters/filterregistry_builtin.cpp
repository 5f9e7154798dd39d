#include "engine/filters/filterregistry.h"
#include "gfxlib/filters/canvas.h"
#include "gfxlib/filters/crystallize.h"
#include "gfxlib/filters/none.h"
#include "gfxlib/filters/usergather.h"
#include "gfxlib/filters/userpixelplot.h"

// The order is fixed: a filter's number, by which the front end and the stored presets name it, is
// its place here. Filters of the catalogue join the list, in that order, as they are built.
void RegisterBuiltinFilters(FilterRegistrationCallback add) {
    add(Mer_None::Factory, Mer_None::FilterDescriptionText, "Original");
    add(FilterUserGather::Factory, FilterUserGather::FilterDescriptionText, "Aquarel");
    add(FilterUserPixelPlot::Factory, FilterUserPixelPlot::FilterDescriptionText, "Embroidery");
    add(FilterPixelCrystalize::Factory, FilterPixelCrystalize::FilterDescriptionText, "Crystallize");
    add(Mer_Canvas::Factory, Mer_Canvas::FilterDescriptionText, "Canvas");
}
