/*
 * Holds images, optionally with a filter setting as key, within a byte budget. Add evicts before
 * it appends, and Find renews an entry's stamp, so the least recently used goes first. The same
 * list also serves as a stack through GetFromTop and PopTop. bytesUsed must follow every entry
 * that comes or goes.
 */
#include "engine/history/kelimagecache.h"

#include <new>

namespace {

// A deep copy, or null when memory runs out.
KelImage* CopyOf(const KelImage& image) {
    KelImage* copy = new (std::nothrow) KelImage(image, true);
    // The object can exist while its pixels could not be allocated; that counts as failure too.
    if (copy && image.HasPixels() && !copy->HasPixels()) {
        delete copy;
        return nullptr;
    }
    return copy;
}

} // namespace

KelImageCache::KelImageCache(u64 byteBudget_, u32 minimumCount_)
    : minimumCount(minimumCount_ ? minimumCount_ : 1), byteBudget(byteBudget_) {}

u64 KelImageCache::ImageBytes(const KelImage& image) {
    // Pixels are rounded up to whole bytes and row padding is ignored: 100 x 50 at 24 bits counts
    // as 15000.
    return u64(image.width) * image.height * ((image.BitsPerPixel() + 7) / 8);
}

void KelImageCache::Clear() {
    entries.DeleteAll();
    bytesUsed = 0;
}

void KelImageCache::EvictOldest() {
    if (!entries.Count()) return;
    u32 oldest = 0;
    for (u32 i = 1; i < entries.Count(); ++i)
        if (entries[i]->stamp < entries[oldest]->stamp) oldest = i;
    bytesUsed -= ImageBytes(*entries[oldest]->image);
    entries.DeleteAt(oldest);
}

void KelImageCache::EvictFor(u64 incoming) {
    if (!byteBudget) return;
    // With a budget of 100, 80 used and 30 incoming, 110 is too much and the oldest goes. Below
    // minimumCount entries nothing is evicted, even over budget. A budget of 0 means no limit.
    while (entries.Count() && entries.Count() >= minimumCount && bytesUsed + incoming > byteBudget)
        EvictOldest();
}

void KelImageCache::SetLimits(u64 byteBudget_, u32 minimumCount_) {
    byteBudget = byteBudget_;
    minimumCount = minimumCount_ ? minimumCount_ : 1;
    EvictFor(0);
}

// Takes over the key, and the image unless it is copied, even when it fails; the caller must not
// delete them afterwards.
bool KelImageCache::Add(KelImage* image, bool copy, FilterSetting* key) {
    if (!image) {
        delete key;
        return false;
    }
    const u64 size = ImageBytes(*image);
    EvictFor(size);

    KelImage* kept = copy ? CopyOf(*image) : image;
    if (!kept) {
        delete key;
        return false;
    }
    KelImageCacheEntry* entry = new (std::nothrow) KelImageCacheEntry(kept, key, useCounter);
    if (!entry) {
        delete kept;
        delete key;
        return false;
    }
    if (!entries.Append(entry)) {
        delete entry;
        return false;
    }
    ++useCounter;
    bytesUsed += size;
    return true;
}

KelImage* KelImageCache::Find(const FilterSetting& key, u32 width, u32 height) {
    for (u32 i = 0; i < entries.Count(); ++i) {
        KelImageCacheEntry* entry = entries[i];
        if (!entry->key || !entry->key->SameChoice(key)) continue;
        // A width or height of 0 matches any size.
        if (width && entry->image->width != width) continue;
        if (height && entry->image->height != height) continue;
        entry->stamp = useCounter++;
        return entry->image;
    }
    return nullptr;
}

KelImage* KelImageCache::GetFromTop(u32 i) const {
    if (i >= entries.Count()) return nullptr;
    // Index 0 is the entry appended last.
    return entries[entries.Count() - 1 - i]->image;
}

KelImage* KelImageCache::PopTop() {
    if (!entries.Count()) return nullptr;
    const u32 top = entries.Count() - 1;
    KelImageCacheEntry* entry = entries[top];
    KelImage* image = entry->image;
    bytesUsed -= ImageBytes(*image);
    // Detached before the entry is deleted, because the image now belongs to the caller.
    entry->image = nullptr;
    entries.DeleteAt(top);
    return image;
}
