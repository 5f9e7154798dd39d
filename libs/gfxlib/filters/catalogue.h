// The filter catalogue: every filter class of the library, the ones the program lists and the stages
// that networks are built from, each as its compiled-in description record and its factory. Adding a
// filter to the library means its own files plus one row here; the engine, the benchmarks and the
// tools all walk this table.
#pragma once

#include "gfxlib/gfxfilter.h"
#include "image/types.h"

#include <span>

struct CatalogueFilter {
    const char* record; // the description record
    FilterFactory factory;
};

// Every row, in no particular order.
std::span<const CatalogueFilter> FilterCatalogue();
// The row whose record carries that description id, or null.
const CatalogueFilter* FindCatalogueFilter(i32 id);
