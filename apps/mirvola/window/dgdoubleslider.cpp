#include "window/dgdoubleslider.h"

#include "gfxlib/filterparams.h"

#include <wx/stattext.h>

DGDoubleSlider::DGDoubleSlider(wxWindow* parent, FilterParams* params, int index, DialogInfo* dialog,
                               wxStaticText* valueLabel)
    : wxSlider(parent, wxID_ANY, TruncToInt(params->GetDouble(index, 0.0) * 100),
               TruncToInt(params->GetAttributeDouble(index, "min", 0.0) * 100),
               TruncToInt(params->GetAttributeDouble(index, "max", 1.0) * 100), wxDefaultPosition,
               wxDefaultSize, wxSL_HORIZONTAL, wxDefaultValidator, "slider"),
      DGControl(params, index, dialog), valueLabel_(valueLabel) {
    for (const wxEventTypeTag<wxScrollEvent>& type :
         {wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN,
          wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE,
          wxEVT_SCROLL_CHANGED})
        Bind(type, &DGDoubleSlider::OnScroll, this);
    UpdateFromParams();
}

void DGDoubleSlider::UpdateFromParams() {
    value_ = TruncToInt(GetDoubleValue() * 100);
    ShowValueText();
    SetValue(value_);
}

void DGDoubleSlider::ShowValueText() {
    if (valueLabel_) valueLabel_->SetLabel(wxString::Format("%3.2f", value_ / 100.0));
}

void DGDoubleSlider::OnScroll(wxScrollEvent& event) {
    event.Skip();
    const int position = event.GetPosition();
    if (position == value_) return;
    value_ = position;
    ShowValueText();
    SetDoubleValue(position / 100.0);
}
