/*
 * Answers questions about filters and presets by number, reading everything from the one shared
 * registry, so catalogues hold no filter data of their own. The first catalogue makes the host and
 * fills the registry, and the last one tears both down. GetFilter is the gate to the host: it
 * switches the host to the asked filter before handing out the instance, and LoadParams relies on
 * that switch having happened. Preset queries go through GetPreset and fall back to the default
 * parameters.
 */
#include "engine/filters/filtercatalog.h"

#include "engine/filters/filterhost.h"
#include "image/hash.h"

#include <cstring>

FilterCatalog::FilterCatalog(FilterListFunction list) {
    FilterRegistry& registry = FilterRegistry::Instance();
    if (registry.catalogCount == 0) {
        // The host must exist before the loop below, because each factory receives it. A later
        // catalogue skips this block and its list argument is ignored.
        registry.host = new FilterHost;
        registry.Fill(list);
    }
    registry.catalogCount++;
    // Called for its side effect of making the instances; afterwards the host describes the last
    // filter.
    for (int nr = 0; nr < GetFilterCount(); nr++) GetFilter(nr);
}

FilterCatalog::~FilterCatalog() {
    FilterRegistry& registry = FilterRegistry::Instance();
    // With two catalogues alive the count goes from 2 to 1 and the registry stays filled.
    if (--registry.catalogCount > 0) return;
    // Instances first: a filter may still release what its host gave it.
    registry.Empty();
    delete registry.host;
    registry.host = nullptr;
}

FilterHost* FilterCatalog::GetHost() const {
    return FilterRegistry::Instance().host;
}

int FilterCatalog::GetFilterCount() const {
    return FilterRegistry::Instance().Count();
}

int FilterCatalog::GetFilterId(int nr) const {
    const RegisteredFilter* f = FilterRegistry::Instance().At(nr);
    return f ? f->description.id : -1;
}

const char* FilterCatalog::GetFilterName(int nr) const {
    const RegisteredFilter* f = FilterRegistry::Instance().At(nr);
    return f ? f->description.name.Text() : "";
}

int FilterCatalog::FindFilter(int id) const {
    return FilterRegistry::Instance().FindFilter(id);
}

bool FilterCatalog::NeedsBrushing(int nr) const {
    // A number out of range gives the empty name, which contains neither word, so the answer is
    // false.
    const char* name = GetFilterName(nr);
    return std::strstr(name, "red") && std::strstr(name, "eye");
}

GfxFilter* FilterCatalog::GetFilter(int nr) {
    RegisteredFilter* f = FilterRegistry::Instance().At(nr);
    // The worker reads the host's description and values while a run lasts.
    if (!f || running_) return nullptr;
    FilterHost* host = GetHost();
    // Asking for the same filter again keeps the present description. The null test covers a host
    // that has none yet.
    if (host->currentFilter != nr || !host->description) {
        host->SetDescription(f->record);
        host->description->name = f->description.name;
        host->currentFilter = nr;
    }
    // Done after the switch above, so a factory that consults the host meets its own filter's
    // description.
    if (!f->instance) f->instance = f->factory(host);
    return f->instance;
}

const char* FilterCatalog::GetParamDescription(int nr) const {
    const RegisteredFilter* f = FilterRegistry::Instance().At(nr);
    return f ? f->paramDescription.Text() : nullptr;
}

const char* FilterCatalog::GetDefaultParams(int nr) const {
    const RegisteredFilter* f = FilterRegistry::Instance().At(nr);
    return f ? f->defaultParams.Text() : nullptr;
}

void FilterCatalog::LoadParams(int nr, const char* params) {
    FilterHost* host = GetHost();
    host->params->SetDescription(GetParamDescription(nr));
    host->params->LoadText(params ? params : "");
}

String FilterCatalog::GetGuiStatus(int nr, const char* params) {
    GfxFilter* filter = GetFilter(nr);
    if (!filter) return String();
    LoadParams(nr, params);
    filter->ParamsChanged();
    return GetHost()->params->GetStatesText();
}

int FilterCatalog::GetPresetCount(int nr) const {
    const RegisteredFilter* f = FilterRegistry::Instance().At(nr);
    if (!f || !f->presets) return 1;
    return int(f->presets->Count());
}

const PresetEntry* FilterCatalog::GetPreset(int nr, int i) const {
    const RegisteredFilter* f = FilterRegistry::Instance().At(nr);
    // The sign is tested before the cast; otherwise -1 would become a huge unsigned index.
    if (!f || !f->presets || i < 0 || u32(i) >= f->presets->Count()) return nullptr;
    return f->presets->Get(u32(i));
}

int FilterCatalog::GetPresetBlendMode(int nr, int i) const {
    const PresetEntry* e = GetPreset(nr, i);
    return e ? e->blendRow : 0;
}

bool FilterCatalog::GetPresetWorkOnResult(int nr, int i) const {
    const PresetEntry* e = GetPreset(nr, i);
    return e && PresetWorksOnResult(*e->row);
}

const char* FilterCatalog::GetPresetParams(int nr, int i) const {
    const PresetEntry* e = GetPreset(nr, i);
    return e ? e->row->params : GetDefaultParams(nr);
}

u32 FilterCatalog::GetPresetHash(int nr, int i) const {
    if (const PresetEntry* e = GetPreset(nr, i)) return e->paramsHash;
    const char* params = GetPresetParams(nr, i);
    return HashString(params ? params : "");
}

void FilterCatalog::AddPreset(int nr, PresetEntry* entry) {
    FilterRegistry::Instance().AddPreset(nr, entry);
}

int FilterCatalog::FindPreset(int nr, u32 hash) const {
    // Without this test an unknown number would count one preset with empty parameters, and the
    // hash of an empty text would answer 0.
    if (!FilterRegistry::Instance().At(nr)) return -1;
    // For a filter without presets the loop runs once and compares the hash of the default text,
    // so the defaults are found as preset 0.
    for (int i = 0; i < GetPresetCount(nr); i++)
        if (GetPresetHash(nr, i) == hash) return i;
    return -1;
}
