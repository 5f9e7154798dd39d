/*
 * Gives the parameter controls typed access to one entry of a shared parameter set, found by its
 * index. Each setter writes the set first and then calls Changed, so the dialog finds the new
 * value already stored. The canvas hooks do nothing by default, so a control overrides just those
 * it needs.
 */
#include "window/dgcontrol.h"

#include "common/translation.h"
#include "gfxlib/filterparams.h"
#include "window/dialoginfo.h"

#include <wx/control.h>

ParamTextTranslator LocalParamTextTranslator() {
    return [](const char* text) { return wxString::FromUTF8(Translate(text)); };
}

void DGControl::DrawCanvasOverlay(wxDC&, const wxRect&, const ImageFractionRect&) {}
void DGControl::OnCanvasMouseDown(const ImageFractionPoint&, int) {}
void DGControl::OnCanvasMouseUp(const ImageFractionPoint&) {}
void DGControl::OnCanvasMouseDrag(const ImageFractionPoint&, const ImageFractionPoint&) {}

void DGControl::Enable(bool enable) {
    // Reaches the windows registered with AddWindow; a control that was not added itself is left
    // as it is.
    for (wxControl* window : windows_) window->Enable(enable);
}

int DGControl::GetIntValue() const {
    return params_->GetInt(index_, 0);
}

double DGControl::GetDoubleValue() const {
    return params_->GetDouble(index_, 0.0);
}

wxColour DGControl::GetColourValue() const {
    const u32 v = u32(GetIntValue());
    // 0xFF8000 splits into red 255, green 128 and blue 0.
    return wxColour((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

void DGControl::SetIntValue(int value) {
    params_->SetInt(index_, value);
    Changed();
}

void DGControl::SetBoolValue(bool value) {
    params_->SetInt(index_, value ? 1 : 0);
    Changed();
}

void DGControl::SetDoubleValue(double value) {
    params_->SetDouble(index_, value);
    Changed();
}

void DGControl::SetColourValue(const wxColour& colour) {
    // The reverse of GetColourValue: 255, 128, 0 gives 16711680 + 32768 + 0 = 0xFF8000. Alpha is
    // not stored.
    SetIntValue(colour.Red() * 65536 + colour.Green() * 256 + colour.Blue());
}

void DGControl::SetAspectRatioValue(double ratio) {
    // Reads the whole value first, because the set takes it back as one piece and the other fields
    // must survive.
    AspectRatioValue value = params_->GetAspectRatio(index_);
    value.ratio = ratio;
    params_->SetAspectRatio(index_, value);
    Changed();
}

void DGControl::Changed() {
    // Without a dialog the value is still stored, just not reported.
    if (dialog_) dialog_->ParameterChanged(index_);
}
