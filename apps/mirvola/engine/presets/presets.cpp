#include "engine/presets/presets.h"

// The table is a few hundred rows and is walked only when a filter's presets are listed, so a
// plain scan is enough.
u32 GetPresetCount(u32 filterId) {
    u32 count = 0;
    for (const PresetRow* row = PresetTable; row->filterId; ++row)
        if (row->filterId == filterId && (row->flags & kPresetRegister)) ++count;
    return count;
}

const PresetRow* GetPresetRow(u32 filterId, u32 nr) {
    for (const PresetRow* row = PresetTable; row->filterId; ++row) {
        if (row->filterId != filterId || !(row->flags & kPresetRegister)) continue;
        if (nr == 0) return row;
        --nr;
    }
    return nullptr;
}
