#include "engine/history/undohistory.h"

#include <new>

UndoImageHistory::UndoImageHistory(u64 imageBudget, u64 patchBudget, u32 imageMinimum, u32 patchMinimum)
    : images(new KelImageCache(imageBudget, imageMinimum)),
      patches(patchBudget ? new KelImageCache(patchBudget, patchMinimum) : nullptr) {}

UndoImageHistory::~UndoImageHistory() {
    delete images;
    delete patches;
}

void UndoImageHistory::Clear() {
    position = 0;
    images->Clear();
    if (patches) patches->Clear();
    // An emptied history has no newest patch to protect.
    skipNextPatch = false;
}

void UndoImageHistory::SetLimits(u64 imageBudget, u32 imageMinimum, u64 patchBudget, u32 patchMinimum) {
    images->SetLimits(imageBudget, imageMinimum);
    if (!patchBudget) {
        delete patches;
        patches = nullptr;
    } else if (patches) {
        patches->SetLimits(patchBudget, patchMinimum);
    } else {
        patches = new KelImageCache(patchBudget, patchMinimum);
    }
}

void UndoImageHistory::DropRedo() {
    if (position == 0) return;
    u32 remaining = u32(position);
    if (patches) {
        if (remaining < patches->Count()) {
            for (; remaining; --remaining) delete patches->PopTop();
        } else {
            remaining -= patches->Count();
            patches->Clear();
        }
    }
    for (; remaining && images->Count(); --remaining) delete images->PopTop();
    position = 0;
}

void UndoImageHistory::PushPatch(const KelImage& mask, const IntRect& rect) {
    if (skipNextPatch) {
        skipNextPatch = false;
        return;
    }
    DropRedo();
    if (!patches) return;
    Mask* patch = new (std::nothrow) Mask(mask, rect);
    // A mask with pixels whose copy came out empty ran out of memory; the step is lost, not the run.
    if (patch && mask.HasPixels() && !patch->HasPixels()) {
        delete patch;
        return;
    }
    if (patch) patches->Add(patch, false, nullptr);
}

void UndoImageHistory::PushImage(const KelImage& image) {
    // Added as a copy, so the cache never takes the caller's image over.
    PushImage(const_cast<KelImage*>(&image), true);
}

void UndoImageHistory::PushOwnedImage(KelImage* image) {
    PushImage(image, false);
}

void UndoImageHistory::PushImage(KelImage* image, bool copy) {
    DropRedo();
    images->Add(image, copy, nullptr);
    if (patches) patches->Clear();
    // The patches are gone, so a mark that the shown mask is the newest patch no longer holds: the
    // next stroke line must record its mask, or one undo would take two lines away.
    skipNextPatch = false;
}

const KelImage* UndoImageHistory::GetImage() const {
    const i32 fromTop = position - i32(PatchCount());
    return images->GetFromTop(u32(fromTop > 0 ? fromTop : 0));
}

const KelImage& UndoImageHistory::GetPatch() const {
    if (patches && position < i32(patches->Count())) return *patches->GetFromTop(u32(position));
    return emptyImage;
}

IntRect UndoImageHistory::GetPatchRect() const {
    if (patches && position < i32(patches->Count()))
        return static_cast<const Mask*>(patches->GetFromTop(u32(position)))->rect;
    return emptyRect;
}

bool UndoImageHistory::StepBack() {
    ++position;
    return OnWholeImage();
}

bool UndoImageHistory::StepForward() {
    if (position == 0) return false;
    --position;
    return OnWholeImage();
}
