/*
 * Maps a fractional parameter onto an integer slider by a factor of 100. The position is kept in
 * value_, which feeds the label and tells a real move from a repeated event. Updates multiply and
 * round; user moves divide by 100 and go to the parameter set.
 */
#include "window/dgdoubleslider.h"

#include "gfxlib/filterparams.h"

#include <wx/stattext.h>

#include <cmath>

namespace {

// Rounded, not truncated: 0.29 x 100 is 28.999..., and a slider left at 29 must show 29 again.
int Hundredths(double v) {
    return TruncToInt(std::round(v * 100));
}

} // namespace

// The wxSlider base is built before the DGControl base, so the start value and range are read from
// params directly and not through the DGControl getters. With the default limits 0.0 and 1.0 the
// slider runs from 0 to 100.
DGDoubleSlider::DGDoubleSlider(wxWindow* parent, FilterParams* params, int index, DialogInfo* dialog,
                               wxStaticText* valueLabel)
    : wxSlider(parent, wxID_ANY, Hundredths(params->GetDouble(index, 0.0)),
               Hundredths(params->GetAttributeDouble(index, "min", 0.0)),
               Hundredths(params->GetAttributeDouble(index, "max", 1.0)), wxDefaultPosition, wxDefaultSize,
               wxSL_HORIZONTAL, wxDefaultValidator, "slider"),
      DGControl(params, index, dialog), valueLabel_(valueLabel) {
    // Thumb tracking is in the list, which is what makes a drag write while it is still going on.
    for (const wxEventTypeTag<wxScrollEvent>& type :
         {wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN,
          wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE,
          wxEVT_SCROLL_CHANGED})
        Bind(type, &DGDoubleSlider::OnScroll, this);
    UpdateFromParams();
}

void DGDoubleSlider::UpdateFromParams() {
    // Reads the parameter back into hundredths: a stored 1.5 becomes 150 and the label shows 1.50.
    value_ = Hundredths(GetDoubleValue());
    ShowValueText();
    SetValue(value_);
}

void DGDoubleSlider::ShowValueText() {
    if (valueLabel_) valueLabel_->SetLabel(wxString::Format("%3.2f", value_ / 100.0));
}

void DGDoubleSlider::OnScroll(wxScrollEvent& event) {
    event.Skip();
    const int position = event.GetPosition();
    // One move can raise several of the bound events; those that repeat the position stop here, so
    // the dialog is told once.
    if (position == value_) return;
    value_ = position;
    ShowValueText();
    SetDoubleValue(position / 100.0);
}
