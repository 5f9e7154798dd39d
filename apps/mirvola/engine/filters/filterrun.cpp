/*
 * Applies a filter choice at preview size, at full size or both, and avoids repeating runs whose
 * input has not changed. Both paths look in a cache keyed by setting and size before asking the
 * catalogue to run, except when the filter works on the painted picture, whose content the key
 * does not cover. The preview is blended into its target at once, while a full-size result stays
 * in the filtered image and is cached only later. Throughout, true means cancelled or failed.
 */
#include "engine/filters/filterrun.h"

#include "engine/filters/filtercatalog.h"
#include "gfxlib/blend.h"
#include "image/pixelformats.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

bool SameSize(const KelImage* a, const KelImage* b) {
    return a && b && a->HasPixels() && b->HasPixels() && a->width == b->width && a->height == b->height;
}

} // namespace

bool CopyImageRows(const KelImage& src, KelImage& dst) {
    if (!SameSize(&src, &dst) || src.format != dst.format) return false;
    const size_t bytes = src.BytesPerLine();
    // The byte count comes from src and is valid for dst only because size and format were found
    // equal above.
    for (u32 y = 0; y < src.height; y++) std::memcpy(dst.Row(i32(y)), src.Row(i32(y)), bytes);
    return true;
}

bool FilterRunner::Run(const FilterSetting& setting, KelImage* source, KelImage* output) {
    // Without a catalogue nothing can run, which counts as a failure.
    if (!catalog_) return true;
    return catalog_->RunFilter(setting, source, output,
                               IntRect(0, 0, i32(output->width), i32(output->height)));
}

bool FilterRunner::FilterScaled(const FilterSetting& setting, bool workOnResult,
                                const FilterRunImages& images, int blendId, int opacity) {
    KelImage* scaled = images.scaled;
    // Also catches null images and images without pixels, before anything is run or written.
    if (!SameSize(scaled, images.scaledFiltered) || !SameSize(scaled, images.scaledResult)) return true;

    // The preview of a filter that works on the picture depends on the paint, so it is not kept.
    std::unique_ptr<KelImage> temporary;
    KelImage* output = nullptr;
    std::unique_ptr<KelImage> fresh;
    if (workOnResult) {
        temporary = std::make_unique<KelImage>();
        if (!temporary->Create(scaled->width, scaled->height, PF_ARGB32)) return true;
        if (Run(setting, images.scaledResult, temporary.get())) return true;
        output = temporary.get();
    } else {
        // An image found here still belongs to the cache; only one made below is held by fresh and
        // added later.
        output = scaledCache_.Find(setting, scaled->width, scaled->height);
        if (!output) {
            fresh = std::make_unique<KelImage>();
            if (!fresh->Create(scaled->width, scaled->height, PF_ARGB32)) return true;
            if (Run(setting, scaled, fresh.get())) return true;
            output = fresh.get();
        }
    }

    // Widened and held to 0..255 so that any percentage the front end sends stays a weight.
    const int weight = int(std::clamp(i64(opacity) * 255 / 100, i64(0), i64(255)));
    const u32 n = scaled->width;
    for (u32 y = 0; y < scaled->height; y++) {
        const i32 row = i32(y);
        // The weight runs from 0 to 255: 50 percent gives 12750 / 100 = 127, and 150 percent gives
        // 382, held to 255.
        BlendLineOpacity(reinterpret_cast<const u32*>(images.scaledResult->Row(row)),
                         reinterpret_cast<const u32*>(output->Row(row)),
                         reinterpret_cast<u32*>(images.scaledFiltered->Row(row)), n, blendId, weight);
    }
    // Added after composing: a cache that cannot take it deletes it.
    if (fresh) scaledCache_.Add(fresh.release(), false, new FilterSetting(setting));
    return false;
}

bool FilterRunner::FilterFull(const FilterSetting& setting, bool workOnResult,
                              const FilterRunImages& images) {
    // Answers success without touching filtered, which still holds this choice's output. A failed
    // run clears lastFull_, so it cannot match here by mistake.
    if (setting.SameChoice(lastFull_) && workOnResult == lastWorkOnResult_) return false;
    KelImage* filtered = images.filtered;
    if (!SameSize(filtered, images.original) || !SameSize(filtered, images.result)) {
        lastFull_.Clear();
        return true;
    }

    // Must come before anything below writes filtered, since the held result lives in those very
    // pixels. Choosing A, then B, then A again stores A's result here when B is asked for, and the
    // third call can copy it back instead of running.
    CacheHeldResult();
    bool failed = false;
    if (workOnResult) {
        failed = Run(setting, images.result, filtered);
    } else if (KelImage* cached = fullCache_.Find(setting, filtered->width, filtered->height)) {
        // The cached pixels are copied because filtered is the document's image and must keep its
        // own storage.
        failed = !CopyImageRows(*cached, *filtered);
    } else {
        failed = Run(setting, images.original, filtered);
        if (!failed) {
            // Only a fresh run from the original is held: a cache hit is already stored, and a
            // result made from the painted picture would be wrong once the paint changes.
            held_ = setting;
            heldImage_ = filtered;
        }
    }
    if (failed) {
        // filtered may hold part of this filter's output; asking for the previous choice again
        // must not find it "already there".
        lastFull_.Clear();
        return true;
    }
    lastFull_ = setting;
    lastWorkOnResult_ = workOnResult;
    return false;
}

void FilterRunner::CacheHeldResult() {
    if (!heldImage_) return;
    // Passing true makes the cache take a copy, as the image belongs to the document; the preview
    // path passes false and gives its image away.
    fullCache_.Add(heldImage_, true, new FilterSetting(held_));
    heldImage_ = nullptr;
    held_.Clear();
}

bool FilterRunner::SelectFilter(const FilterSetting& setting, bool scaled, bool full, bool workOnResult,
                                const FilterRunImages& images, int blendId, int opacity) {
    bool answer = false;
    if (scaled) answer = FilterScaled(setting, workOnResult, images, blendId, opacity);
    // The full run goes ahead even if the preview answered true.
    if (full && FilterFull(setting, workOnResult, images)) return true;
    return answer;
}
