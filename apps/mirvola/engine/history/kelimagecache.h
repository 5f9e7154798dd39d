// KelImageCache: images kept under a byte budget, evicting the least recently used, optionally keyed
// by a filter choice. Used for the undo tiers and for filter results.
#pragma once

#include "engine/history/filtersetting.h"
#include "image/kelimage.h"
#include "image/ptrlist.h"
#include "image/types.h"

class KelImageCacheEntry {
public:
    KelImage* image;    // owned
    FilterSetting* key; // owned, or null
    u64 stamp;          // larger = used more recently

    KelImageCacheEntry(KelImage* image_, FilterSetting* key_, u64 stamp_)
        : image(image_), key(key_), stamp(stamp_) {}
    ~KelImageCacheEntry() {
        delete image;
        delete key;
    }
    KelImageCacheEntry(const KelImageCacheEntry&) = delete;
    KelImageCacheEntry& operator=(const KelImageCacheEntry&) = delete;
};

class KelImageCache {
public:
    // A budget of 0 is unbounded. At least minimumCount entries (0 counts as 1) remain once a new one
    // is added, even over the budget.
    KelImageCache(u64 byteBudget, u32 minimumCount);
    ~KelImageCache() = default;
    KelImageCache(const KelImageCache&) = delete;
    KelImageCache& operator=(const KelImageCache&) = delete;

    // width x height x whole bytes per pixel. 64 bits wide: one large image alone can pass 4 GiB.
    static u64 ImageBytes(const KelImage& image);

    void Clear();
    // Removes the entry with the smallest use stamp (the first of equal ones).
    void EvictOldest();
    // Evicts at once while more than the budget is used and the minimum count allows it.
    void SetLimits(u64 byteBudget, u32 minimumCount);

    // Adds image as the newest entry, first evicting what the budget asks. With copy the cache keeps
    // a deep copy and the caller keeps image; without it the cache takes image over. The cache
    // always takes key over. False, adding nothing, when the image is null or memory runs out;
    // whatever the cache would have taken over is then deleted.
    bool Add(KelImage* image, bool copy, FilterSetting* key);

    // The first entry whose key is the same choice and, where width or height is not 0, whose image
    // has that width or height. A hit becomes the most recently used. The cache keeps the image.
    KelImage* Find(const FilterSetting& key, u32 width, u32 height);
    // The i-th newest image (0 = newest), or null.
    KelImage* GetFromTop(u32 i) const;
    // Removes the newest entry and hands its image to the caller; null when empty.
    KelImage* PopTop();

    u32 Count() const { return entries.Count(); }
    u64 BytesUsed() const { return bytesUsed; }
    u64 ByteBudget() const { return byteBudget; }
    u32 MinimumCount() const { return minimumCount; }

private:
    u64 bytesUsed = 0;
    DynList<KelImageCacheEntry> entries; // oldest first
    u32 minimumCount;
    u64 byteBudget;
    u64 useCounter = 0;

    void EvictFor(u64 incoming);
};
