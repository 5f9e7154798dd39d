// Painting the filtered image into the picture: stroke segments, fill all, and recomposing what the
// user sees.
#include <algorithm>

#include "engine/document/document.h"
#include "engine/document/documenthost.h"
#include "engine/filters/filterrun.h"
#include "engine/paint/brushset.h"
#include "engine/paint/composite.h"

// Beyond what the largest brush that can be made reaches from the image's edge.
static constexpr i64 kMaxSlackReach = i64(1) << 20;

void Document::Recomposite(const IntRect& rect) {
    if (rect.w < 0 || (!preview && !stroke.HasMask())) return;
    unconsolidated = true;
    CompositeSettings settings;
    settings.blendMode = blendId;
    settings.preview = preview;
    settings.opacityPercent = opacity;
    settings.whiteBase = ResultIsWhite();
    RecompositeRect({result, filtered, composited}, stroke, rect, settings);
}

void Document::RecompositeAll() {
    if (preview || stroke.HasMask()) {
        // A composite that covers every pixel needs none of the old ones.
        const IntRect mask = stroke.MaskRect();
        const bool everyPixel =
            preview || (mask.x <= 0 && mask.y <= 0 && i64(mask.x) + mask.w >= original.width &&
                        i64(mask.y) + mask.h >= original.height);
        OwnCompositedPages(!everyPixel);
    }
    Recomposite(WholeImage());
}

void Document::PushMaskPatch() {
    if (!stroke.HasMask()) return;
    KelImage view(PF_GRAY8);
    stroke.ViewLiveMask(view);
    history->PushPatch(view, stroke.MaskRect());
}

IntRect Document::PaintStroke(const StrokeSegment& segment) {
    needsSave = true;
    if (segment.startLine) {
        history->DropRedo();
        PushMaskPatch();
        stroke.Begin();
    }
    // Without a brush (a size beyond the largest) no dab can paint, and the line would only be
    // walked over the whole range a huge size allows.
    if (stroke.Brush().HasPixels())
        AddStrokeSegment(stroke, segment, brushSize, original.width, original.height);
    const IntRect dirty = stroke.DirtyRect();
    if (dirty.w >= 0) Recomposite(dirty);
    stroke.ResetDirty();
    if (segment.startLine) SendUndoRedoStatus();
    return dirty;
}

void Document::FillAll(bool invert, bool makeDirty, bool hard) {
    history->DropRedo();
    PushMaskPatch();
    stroke.Begin();
    if (hard) stroke.Reset();
    stroke.FillRect(0, 0, i32(original.width), i32(original.height), OpacityWeight(opacity), invert);
    RecompositeAll();
    stroke.ResetDirty();
    if (makeDirty) needsSave = true;
    SendUndoRedoStatus();
}

void Document::SetPreview(bool on) {
    preview = on;
    if (!on) ShowResult();
    RecompositeAll();
}

void Document::SetBlendMode(int id) {
    if (id == blendId) return;
    blendId = id;
    RecompositeAll();
}

void Document::SetOpacity(int percent) {
    opacity = percent;
    UpdateBrush();
}

void Document::SetBrushSize(int size) {
    brushSize = size;
    UpdateBrush();
}

void Document::SetBrushType(int type) {
    brushType = type;
    UpdateBrush();
}

void Document::UpdateBrush() {
    if (!host) return;
    stroke.SetBrush(host->GetBrushes().MakeForEngine(brushType, brushSize, opacity));
    // The masks never need slack beyond where a clamped dab of this brush can reach.
    // Kept in 64 bits and capped so that no brush size, however odd, wraps the limit.
    const i64 reach = std::clamp<i64>(2 * i64(brushSize) + 2, 2, kMaxSlackReach);
    stroke.SetSlackLimit(IntRect(i32(-reach), i32(-reach), i32(i64(original.width) + 2 * reach),
                                 i32(i64(original.height) + 2 * reach)));
}

void Document::ResetStroke(bool copy) {
    stroke.Reset();
    if (copy) ShowResult();
}
