// FilterRunner: the document's side of applying a filter. It keeps the two caches of filter results
// (at preview size and at full size) and the last full-size choice, and serves "apply this filter
// with this text" to the preview, to the full image, or to both.
#pragma once

#include "engine/history/filtersetting.h"
#include "engine/history/kelimagecache.h"
#include "image/kelimage.h"
#include "image/types.h"

class FilterCatalog;

// The document images a run reads and writes; none is owned. original, result and filtered share
// one size, scaled, scaledFiltered and scaledResult the preview size. All ARGB32.
struct FilterRunImages {
    KelImage* original = nullptr;
    KelImage* result = nullptr;
    KelImage* filtered = nullptr;
    KelImage* scaled = nullptr;
    KelImage* scaledFiltered = nullptr;
    KelImage* scaledResult = nullptr;
};

class FilterRunner {
public:
    static constexpr u64 kScaledCacheBytes = 10000000;
    static constexpr u64 kFullCacheBytes = 100000000;

    FilterRunner() : scaledCache_(kScaledCacheBytes, 1), fullCache_(kFullCacheBytes, 1) {}
    FilterRunner(const FilterRunner&) = delete;
    FilterRunner& operator=(const FilterRunner&) = delete;

    // Not owned.
    void SetCatalog(FilterCatalog* catalog) { catalog_ = catalog; }

    // The preview: the filter's output on the preview copy (of the original, or with workOnResult
    // of the painted picture), laid over the scaled result with the blend mode at the opacity
    // (percent) into scaledFiltered. True when the run was cancelled or failed; scaledFiltered is
    // then unchanged.
    bool FilterScaled(const FilterSetting& setting, bool workOnResult, const FilterRunImages& images,
                      int blendId, int opacity);
    // The filter's output at full size into filtered, from the original (cached) or with
    // workOnResult from result. The same choice as last time does nothing. True when the run was
    // cancelled or failed; filtered may then hold part of a result, and the last choice is
    // forgotten so that asking again runs again.
    bool FilterFull(const FilterSetting& setting, bool workOnResult, const FilterRunImages& images);
    // FilterScaled when scaled, then FilterFull when full; true when the full run answered true,
    // else what the preview run answered (false when neither ran).
    bool SelectFilter(const FilterSetting& setting, bool scaled, bool full, bool workOnResult,
                      const FilterRunImages& images, int blendId, int opacity);

    // Its entries were made for the old preview size.
    void ClearScaledCache() { scaledCache_.Clear(); }
    KelImageCache& ScaledCache() { return scaledCache_; }
    KelImageCache& FullCache() {
        CacheHeldResult();
        return fullCache_;
    }
    // A full-size result is copied into the full cache only when filtered is about to be written
    // again (or the cache is looked at), so a result that is never asked back costs no copy. The
    // document calls this before it writes filtered itself.
    void CacheHeldResult();
    const FilterSetting& LastFullSetting() const { return lastFull_; }
    bool LastWorkOnResult() const { return lastWorkOnResult_; }

private:
    FilterCatalog* catalog_ = nullptr;
    KelImageCache scaledCache_;
    KelImageCache fullCache_;
    FilterSetting lastFull_;
    bool lastWorkOnResult_ = false;
    // The choice whose result filtered holds and the cache does not have yet, and that image.
    FilterSetting held_;
    KelImage* heldImage_ = nullptr;

    bool Run(const FilterSetting& setting, KelImage* source, KelImage* output);
};

// Copies src's rows into dst's own pixels, which must have the same size and format, so that views
// on dst (its data segment) stay valid. False when they differ.
bool CopyImageRows(const KelImage& src, KelImage& dst);
