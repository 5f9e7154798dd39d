// FilterCatalog: the engine's handle on the filter registry. It answers what the front end asks
// about filters and their presets, creates the reused instances, works out parameter states, and
// runs one filter over an image on the worker thread while the GUI thread waits.
#pragma once

#include "engine/filters/filterregistry.h"
#include "engine/history/filtersetting.h"
#include "image/kelimage.h"
#include "image/kelstring.h"
#include "image/rect.h"
#include "image/types.h"

class FilterHost;
class FilterRunEvents;

class FilterCatalog {
public:
    // The first catalogue fills the registry from list; later ones share what it holds. Every
    // filter's instance is made here.
    explicit FilterCatalog(FilterListFunction list = RegisterBuiltinFilters);
    // The last catalogue empties the registry.
    ~FilterCatalog();
    FilterCatalog(const FilterCatalog&) = delete;
    FilterCatalog& operator=(const FilterCatalog&) = delete;

    FilterHost* GetHost() const;

    int GetFilterCount() const;
    // -1 for a number out of range.
    int GetFilterId(int nr) const;
    // The display name; "" for a number out of range.
    const char* GetFilterName(int nr) const;
    int FindFilter(int id) const;
    // For filters that are painted on spots rather than over the whole picture: a name with both
    // "red" and "eye" in it.
    bool NeedsBrushing(int nr) const;

    // Points the host at the filter's description and answers its instance, made on first use.
    // Null while a run is in progress: the host is the worker's until it ends.
    GfxFilter* GetFilter(int nr);
    // Null for a number out of range.
    const char* GetParamDescription(int nr) const;
    const char* GetDefaultParams(int nr) const;
    // The parameter state text for those values, after the filter has seen them; "" while a run is
    // in progress.
    String GetGuiStatus(int nr, const char* params);

    // A filter without presets counts its defaults as one.
    int GetPresetCount(int nr) const;
    // Null when nr is out of range, the filter has no presets or i is not one of them.
    const PresetEntry* GetPreset(int nr, int i) const;
    // The following fall back to the defaults without an entry.
    int GetPresetBlendMode(int nr, int i) const;
    bool GetPresetWorkOnResult(int nr, int i) const;
    // Null only for a number out of range.
    const char* GetPresetParams(int nr, int i) const;
    u32 GetPresetHash(int nr, int i) const;
    void AddPreset(int nr, PresetEntry* entry);
    // The first preset whose parameter hash is hash, else -1. Only the hash is compared.
    int FindPreset(int nr, u32 hash) const;

    // Not owned. Without events a run sends nothing and is never cancelled from outside.
    void SetRunEvents(FilterRunEvents* events) { events_ = events; }
    // Runs the setting's filter over rect of source into output (the size of source) on the worker
    // thread, passing progress on and asking whether to cancel. True when the run was cancelled
    // or could not be made (unknown filter, unusable image, no thread), false when it finished.
    bool RunFilter(const FilterSetting& setting, KelImage* source, KelImage* output, const IntRect& rect);
    bool IsRunning() const { return running_; }

private:
    FilterRunEvents* events_ = nullptr;
    bool running_ = false;

    // Declares the filter's parameters afresh, every value at its default, then loads params over
    // them, so that a text naming only some parameters gives the same values whatever ran before.
    void LoadParams(int nr, const char* params);
};
