/*
 * Keeps a page's controls in one list and, at the same positions in a second, flags asked of each
 * control once when it is added. UpdateAll walks the controls to show stored values again. The
 * canvas calls reach the flagged controls in the order they were added.
 */
#include "window/dialoginfo.h"

#include "gfxlib/filterparams.h"

DialogInfo::~DialogInfo() {
    // Tests the recorded flag and not the control, since one the dialog does not own may already
    // be gone with its parent window.
    for (size_t i = 0; i < controls_.size(); ++i)
        if (flags_[i] & kOwned) delete controls_[i];
}

void DialogInfo::AddControl(DGControl* control) {
    unsigned flags = 0;
    if (control->IsOwnedByDialog()) flags |= kOwned;
    if (control->WantsCanvasEvents()) flags |= kCanvasEvents;
    // Both lists must grow together; the loops use one index for the two.
    controls_.push_back(control);
    flags_.push_back(flags);
}

void DialogInfo::ParameterChanged(int) {}

void DialogInfo::UpdateAll(FilterParams& params) {
    for (DGControl* control : controls_) {
        const int i = control->GetIndex();
        const u32 state = params.GetState(i);
        if (params.GetAttributeInt(i, "animonly", 0) != 0 || state == PARAM_STATE_HIDDEN) continue;
        control->UpdateFromParams();
        control->Enable(state == PARAM_STATE_NORMAL);
    }
}

void DialogInfo::DrawCanvasOverlay(wxDC& dc, const wxRect& drawn, const ImageFractionRect& drawnInImage) {
    ForCanvasControls([&](DGControl& c) { c.DrawCanvasOverlay(dc, drawn, drawnInImage); });
}

void DialogInfo::OnCanvasMouseDown(const ImageFractionPoint& at, int button) {
    ForCanvasControls([&](DGControl& c) { c.OnCanvasMouseDown(at, button); });
}

void DialogInfo::OnCanvasMouseUp(const ImageFractionPoint& at) {
    ForCanvasControls([&](DGControl& c) { c.OnCanvasMouseUp(at); });
}

void DialogInfo::OnCanvasMouseDrag(const ImageFractionPoint& from, const ImageFractionPoint& to) {
    ForCanvasControls([&](DGControl& c) { c.OnCanvasMouseDrag(from, to); });
}
