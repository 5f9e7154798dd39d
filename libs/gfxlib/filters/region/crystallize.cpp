#include "gfxlib/filters/region/crystallize.h"

#include "gfxlib/accessor.h"
#include "gfxlib/filterdescription.h"
#include "image/messages.h"

// clang-format off
const char FilterPixelCrystalize::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x100C")
    FILTER_RECORD_ENTRY("name", "Crystallize")
    FILTER_RECORD_ENTRY("params",
        "int Regions; min=100; max=10000; def=5000;");
// clang-format on

namespace {

constexpr const char* kRegions = "Regions";

} // namespace

void FilterPixelCrystalize::Start() {
    if (!host) return;
    settings_.regions = host->params->GetIntByName(kRegions, 0);
}

void FilterPixelCrystalize::GetLine(int x, int y, int w, ImageAccessor* out) {
    ImageAccessor* in = GetInput(0);
    if (!in || !host || w <= 0 || rect.w <= 0 || rect.h <= 0) return;
    const int regions = settings_.regions;
    if (!map_.IsBuiltFor(regions, rect.w, rect.h, kSeed) && !map_.Build(regions, rect.w, rect.h, kSeed)) {
        ShowMessage("Not enough memory to crystallize a picture of %d x %d pixels.", rect.w, rect.h);
        return;
    }
    // Lines of the rectangle only; anything else is a fault of the caller.
    if (y < rect.y || y >= rect.y + rect.h || x < rect.x || w > rect.x + rect.w - x)
        FatalError("Crystallize: line (%d, %d, %d) outside the rectangle (%d, %d, %d, %d)", x, y, w, rect.x,
                   rect.y, rect.w, rect.h);
    // The whole rectangle, because a region's point may lie on any row; the accessor keeps the same
    // window for every line.
    u8** lines = in->GetLines(rect, this);
    u8* dst = out->GetWriteLine(x, y, w);
    if (!lines || !dst) return;
    map_.RenderRow(y - rect.y, x - rect.x, w, lines, reinterpret_cast<u32*>(dst));
    out->FlushWrite();
}
