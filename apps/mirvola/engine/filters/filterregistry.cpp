/*
 * Builds the list of filters from compiled-in records and hangs presets on them. Fill registers
 * the filters through a plain callback and then walks the preset table, matching rows to filters
 * by id. Each entry owns its instance and presets, so emptying the list releases them too.
 */
#include "engine/filters/filterregistry.h"

#include "engine/filters/blendmodelist.h"
#include "gfxlib/filterparams.h"
#include "image/hash.h"

RegisteredFilter::RegisteredFilter(FilterFactory factory_, const char* record_, const char* displayName)
    : record(record_), factory(factory_), description(record_) {
    description.name = displayName;
    paramDescription = description.params;
    // Only the description is given and no values are loaded, so the text written out holds the
    // defaults.
    FilterParams defaults(paramDescription.Text());
    defaultParams = defaults.ToText();
}

RegisteredFilter::~RegisteredFilter() {
    delete instance;
    delete presets;
}

FilterRegistry& FilterRegistry::Instance() {
    static FilterRegistry registry;
    return registry;
}

void FilterRegistry::AddFilter(FilterFactory factory, const char* record, const char* displayName) {
    Instance().filters_.Add(new RegisteredFilter(factory, record, displayName));
}

void FilterRegistry::Fill(FilterListFunction list) {
    // Filters come first, because presets are attached by looking up ids already in the list.
    list(&FilterRegistry::AddFilter);
    AttachPresets();
}

void FilterRegistry::AttachPresets() {
    // A row with filter id 0 ends the table.
    for (const PresetRow* row = PresetTable; row->filterId; ++row) {
        if (!(row->flags & kPresetRegister)) continue;
        const int nr = FindFilter(int(row->filterId));
        if (nr < 0) continue;
        AddPreset(nr, new PresetEntry{row, BlendRowForId(int(row->blendId)), HashString(row->params)});
    }
}

void FilterRegistry::Empty() {
    filters_.DeleteAll();
}

RegisteredFilter* FilterRegistry::At(int nr) const {
    if (nr < 0 || nr >= Count()) return nullptr;
    return filters_[u32(nr)];
}

int FilterRegistry::FindFilter(int id) const {
    // If two filters share an id, the earlier one is found.
    for (int nr = 0; nr < Count(); nr++)
        if (filters_[u32(nr)]->description.id == id) return nr;
    return -1;
}

void FilterRegistry::AddPreset(int nr, PresetEntry* entry) {
    RegisteredFilter* f = At(nr);
    if (!f) {
        // The entry belongs to this method from the call on, even when no filter takes it.
        delete entry;
        return;
    }
    if (!f->presets) f->presets = new DynList<PresetEntry>;
    f->presets->Add(entry);
}
