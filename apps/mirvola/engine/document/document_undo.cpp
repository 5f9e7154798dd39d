// Undo and redo over the document's history, and baking the painting into the result.
#include "engine/document/document.h"
#include "engine/document/documenthost.h"
#include "engine/filters/filterrun.h"

bool Document::CanUndo() const {
    // With paint on the newest whole image that no patch has recorded yet, the painting itself is
    // a step to undo.
    return history->CanUndo() || (history->KeepsPatches() && history->Position() == 0 && stroke.HasMask());
}

void Document::StepOntoWholeImage() {
    const KelImage* image = history->GetImage();
    // Back onto the white first step: white pages again rather than a copy of them.
    const PagedImage* paged = dynamic_cast<const PagedImage*>(image);
    if (paged && paged->IsWhite()) {
        WhitenResult();
    } else if (image) {
        OwnResultPages();
        CopyImageRows(*image, result);
    }
    ShowResult();
    stroke.Reset();
}

void Document::StepOntoPatch() {
    stroke.SetMask(history->GetPatch(), history->GetPatchRect());
    ShowResult();
    Recomposite(stroke.DirtyRect());
    stroke.ResetDirty();
}

void Document::Undo() {
    if (!CanUndo()) return;
    // Recorded now so that redo can come back to the painting as it is.
    if (history->Position() == 0) PushMaskPatch();
    if (history->StepBack())
        StepOntoWholeImage();
    else
        StepOntoPatch();
    SendUndoRedoStatus();
    ScaleResult();
}

void Document::Redo() {
    if (!history->CanRedo()) return;
    if (history->StepForward()) {
        StepOntoWholeImage();
    } else {
        StepOntoPatch();
        // The mask now shown is already the newest patch; the next stroke must not record it again.
        history->SetSkipNextPatch();
    }
    SendUndoRedoStatus();
    ScaleResult();
}

void Document::Consolidate() {
    if (!unconsolidated) return;
    unconsolidated = false;
    OwnResultPages();
    CopyImageRows(composited, result);
    KelImage::ScaleImageInto(result, *scaledResult);
    stroke.Reset();
    history->PushImage(result);
    SendUndoRedoStatus();
}

void Document::ClearCanvas() {
    Consolidate();
    OwnCompositedPages();
    composited.Fill(0xFFFFFFFF);
    unconsolidated = true;
    Consolidate();
}
