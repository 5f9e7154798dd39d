// The compiled-in preset table: stored parameter texts of the filters, each with a preferred blend
// mode and flags. A filter's presets are numbered from 0 in table order, counting only the rows to
// register; the numbers are the preset numbers the front end asks for.
#pragma once

#include "image/types.h"

struct PresetRow {
    u32 filterId;       // the description id of the filter the preset belongs to
    const char* name;   // never shown to the user; null for unnamed rows
    u32 blendId;        // preferred blend-mode id, 0 = Normal
    u32 flags;          // kPresetRegister, kPresetWorkOnResult
    const char* params; // one "Name=value" line per parameter, joined by "\n", no final newline
};

constexpr u32 kPresetRegister = 0x2;
// The filter works on the painted picture instead of the original.
constexpr u32 kPresetWorkOnResult = 0x400;

// Ended by a row whose filter id is 0. Generated; see tools/presetgen.
extern const PresetRow PresetTable[];
// The rows before the end row.
extern const u32 PresetTableRowCount;

// The number of presets the filter with this id registers.
u32 GetPresetCount(u32 filterId);
// The filter's preset number nr, or null when it has no such preset.
const PresetRow* GetPresetRow(u32 filterId, u32 nr);

inline bool PresetWorksOnResult(const PresetRow& row) {
    return (row.flags & kPresetWorkOnResult) != 0;
}
