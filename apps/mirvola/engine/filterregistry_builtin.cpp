#include "engine/filterregistry.h"
#include "gfxlib/filters/crystallize.h"
#include "gfxlib/filters/none.h"

// The order is fixed: a filter's number, by which the front end and the stored presets name it, is
// its place here. Filters of the catalogue join the list, in that order, as they are built.
void RegisterBuiltinFilters(FilterRegistrationCallback add) {
    add(Mer_None::Factory, Mer_None::FilterDescriptionText, "Original");
    add(FilterPixelCrystalize::Factory, FilterPixelCrystalize::FilterDescriptionText, "Crystallize");
}
