// The undo history of one document: whole images taken when the painting is baked, and on top of the
// newest one the mask patches taken before each stroke line or fill. Steps are counted back from the
// newest state, through the patches first and then through the whole images.
#pragma once

#include "engine/history/kelimagecache.h"
#include "image/kelimage.h"
#include "image/rect.h"
#include "image/types.h"

// An undo patch: a copy of a stroke mask and where it lies.
class Mask : public KelImage {
public:
    IntRect rect;

    Mask(const KelImage& image, const IntRect& rect_) : KelImage(image, true), rect(rect_) {}
};

class UndoImageHistory {
public:
    // A patch budget of 0 keeps no patches.
    UndoImageHistory(u64 imageBudget, u64 patchBudget, u32 imageMinimum, u32 patchMinimum);
    ~UndoImageHistory();
    UndoImageHistory(const UndoImageHistory&) = delete;
    UndoImageHistory& operator=(const UndoImageHistory&) = delete;

    void Clear();
    // A patch budget of 0 drops the patch tier; any other makes it when there was none.
    void SetLimits(u64 imageBudget, u32 imageMinimum, u64 patchBudget, u32 patchMinimum);

    bool CanUndo() const { return position + 1 < i64(images->Count()) + PatchCount(); }
    bool CanRedo() const { return position > 0; }

    // Forgets the steps above the current position.
    void DropRedo();
    // Records mask as it is before a change, unless it was marked as already the newest patch.
    void PushPatch(const KelImage& mask, const IntRect& rect);
    // Records a whole image, which ends the patches recorded on top of the previous one.
    void PushImage(const KelImage& image);
    // The same for an image made for the history, which takes it over (and deletes it when it
    // cannot be kept).
    void PushOwnedImage(KelImage* image);

    // The whole image the position lies on (or above, while on a patch); null when there is none.
    const KelImage* GetImage() const;
    // The patch at the position, or an empty 8-bit grey image and an all-zero rectangle.
    const KelImage& GetPatch() const;
    IntRect GetPatchRect() const;

    // Each moves one step and answers whether it landed on a whole image. StepForward at the newest
    // state does nothing and answers false. Callers check CanUndo and CanRedo first.
    bool StepBack();
    bool StepForward();

    // Set after a redo onto a patch: the mask now shown is already the newest patch.
    void SetSkipNextPatch() { skipNextPatch = true; }
    bool SkipsNextPatch() const { return skipNextPatch; }

    i32 Position() const { return position; }
    u32 ImageCount() const { return images->Count(); }
    u32 PatchCount() const { return patches ? patches->Count() : 0; }
    bool KeepsPatches() const { return patches != nullptr; }
    const KelImageCache& Images() const { return *images; }
    const KelImageCache* Patches() const { return patches; }

private:
    i32 position = 0;
    KelImageCache* images;
    KelImageCache* patches; // null: no patches kept
    IntRect emptyRect{0, 0, 0, 0};
    KelImage emptyImage{PF_GRAY8};
    bool skipNextPatch = false;

    bool OnWholeImage() const { return position >= i32(PatchCount()); }
    void PushImage(KelImage* image, bool copy);
};
