/*
 * Spreads colours across the rectangle in three passes: every input row is loaded with its
 * priorities, the flow runs level by level, and the result rows are written. The order matters,
 * because Sort needs all rows set and the flow needs the sorted pixels. The flow object holds the
 * picture between the passes, so the target gets nothing until the last one.
 */
#include "gfxlib/filters/region/gather.h"

#include "gfxlib/accessor.h"
#include "gfxlib/filterdescription.h"
#include "image/memory.h"
#include "image/messages.h"

// clang-format off
const char FilterGather::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x100D")
    FILTER_RECORD_ENTRY("name", "Gather")
    FILTER_RECORD_ENTRY("params",
        "opt Sort by; items=HighestRGB|R+G+B|Saturation|Hue|Lightness; def=2; translate=false;"
        "int Lightness; min=0; max=256; def=256; translate=false;"
        "int Flow; min=1; max=256; def=1; translate=false;"
        "bool Crax; def=0; translate=false;"
        "int CraxAdd_2; min=-256; max=256; def=0; translate=false;"
        "int CraxAdd_3; min=-256; max=256; def=200; translate=false;"
        "int CraxAdd_4; min=-256; max=256; def=256; translate=false;");
// clang-format on

namespace {

GatherSettings ReadSettings(FilterParams& p) {
    GatherSettings s;
    s.sortBy = p.GetIntByName(FilterGather::kSortBy, 0);
    s.lightness = p.GetIntByName(FilterGather::kLightness, 0);
    s.flow = p.GetIntByName(FilterGather::kFlow, 0);
    s.crax = p.GetIntByName(FilterGather::kCrax, 0) != 0;
    s.add2 = p.GetIntByName(FilterGather::kCraxAdd2, 0);
    s.add3 = p.GetIntByName(FilterGather::kCraxAdd3, 0);
    s.add4 = p.GetIntByName(FilterGather::kCraxAdd4, 0);
    return s;
}

} // namespace

void FilterGather::Render(ImageAccessor* target) {
    ImageAccessor* in = GetInput(0);
    if (!in || !host || rect.w <= 0 || rect.h <= 0) return;
    const GatherSettings s = ReadSettings(*host->params);

    const int w = rect.w, h = rect.h;
    // Grows only, so a narrower rectangle later reuses the buffer; GatherPriorities fills w
    // entries for each row.
    if (priorities_.size() < size_t(w)) priorities_.resize(size_t(w));
    if (!flow_.Prepare(w, h)) {
        ShowMessage("Not enough memory to gather a picture of %d x %d pixels.", w, h);
        return;
    }
    for (int y = 0; y < h; y++) {
        if (host->MustCancel()) return;
        host->Progress(float(0.1 * y / h), y);
        const u8* line = in->GetLinePtr(rect.x, rect.y + y, w, this);
        if (!line) return;
        const u32* row = reinterpret_cast<const u32*>(line);
        GatherPriorities(row, w, s, priorities_.data());
        flow_.SetRow(y, row, priorities_.data());
    }
    flow_.Sort();
    // Priorities are bytes, so 256 levels cover them all, highest first.
    for (int v = 255; v >= 0; v--) {
        if (host->MustCancel()) return;
        // Runs from just above 0.1 at level 255 to just below 0.95 at level 0, where the last pass
        // takes over.
        host->Progress(float(0.1 + 0.85 * (256 - v) / 257), 0);
        flow_.FlowLevel(v, s);
    }
    for (int y = 0; y < h; y++) {
        // Cancelling here leaves the rows already flushed in the target and the rest unwritten.
        if (host->MustCancel()) return;
        host->Progress(float(0.95 + 0.05 * y / h), y);
        u32* out = reinterpret_cast<u32*>(target->GetWriteLine(rect.x, rect.y + y, w));
        if (!out) return;
        flow_.GetResultRow(y, out);
        target->FlushWrite();
    }
}
