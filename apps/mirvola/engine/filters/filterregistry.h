// FilterRegistry: the program-wide list of the filters the user can choose, in registration order
// (a filter's number is its position), each with its parsed description, the texts the front end
// needs, its presets and its one reused instance. It is filled when the first FilterCatalog is
// made and emptied when the last one goes; everything here runs on the GUI thread.
#pragma once

#include "engine/presets/presets.h"
#include "gfxlib/filterdescription.h"
#include "gfxlib/gfxfilter.h"
#include "image/kelstring.h"
#include "image/ptrlist.h"
#include "image/types.h"

class FilterHost;

// One registered preset: its table row, the engine blend-list row of its blend id, and the hash of
// its parameter text, worked out once.
struct PresetEntry {
    const PresetRow* row;
    int blendRow;
    u32 paramsHash;
};

// Called once per filter, in registration order.
using FilterRegistrationCallback = void (*)(FilterFactory factory, const char* record,
                                            const char* displayName);
// Lists filters by calling the callback for each.
using FilterListFunction = void (*)(FilterRegistrationCallback add);

// The filters of the program's catalogue that are built so far, in their fixed order.
void RegisterBuiltinFilters(FilterRegistrationCallback add);

class RegisteredFilter {
public:
    const char* record; // the compiled-in description record
    FilterFactory factory;
    FilterDescription description;           // parsed from the record; its name is the display name
    String paramDescription;                 // the parameter-language text of the description
    String defaultParams;                    // the values text with every parameter at its default
    DynList<PresetEntry>* presets = nullptr; // owned; null = no presets
    GfxFilter* instance = nullptr;           // owned; made on first use

    RegisteredFilter(FilterFactory factory_, const char* record_, const char* displayName);
    ~RegisteredFilter();
    RegisteredFilter(const RegisteredFilter&) = delete;
    RegisteredFilter& operator=(const RegisteredFilter&) = delete;
};

class FilterRegistry {
public:
    static FilterRegistry& Instance();

    // Registers the filters list names, then attaches the registered rows of the preset table to
    // the filters whose ids they carry. Rows of ids nobody registered are skipped.
    void Fill(FilterListFunction list);
    // Deletes every filter with its description, instance and presets.
    void Empty();

    // The callback handed to the list function.
    static void AddFilter(FilterFactory factory, const char* record, const char* displayName);

    int Count() const { return int(filters_.Count()); }
    // Null outside 0 .. Count() - 1.
    RegisteredFilter* At(int nr) const;
    // The number of the filter with that description id, or -1.
    int FindFilter(int id) const;
    void AddPreset(int nr, PresetEntry* entry);

    // The host every registered instance is bound to; it lives as long as the registry is filled,
    // so no instance outlives its host whichever catalogue goes first.
    FilterHost* host = nullptr;
    int catalogCount = 0;

private:
    FilterRegistry() = default;
    DynList<RegisteredFilter> filters_;

    void AttachPresets();
};
