/*
 * Edits an integer parameter with a slider and shows the value in an optional label, formatted by
 * mode. Positions from the bound events pass through OnScroll, which drops repeats, updates the
 * label and then stores the value. Thumb tracking is not bound, so the label too stands still
 * during a drag.
 */
#include "window/dgslider.h"

#include "common/translation.h"
#include "gfxlib/filterparams.h"

#include <wx/stattext.h>

wxString AngleValueText(int value, CharsetConverter convert) {
    // The first sign that the converter accepts ends the search. If it refuses both, 45 is shown
    // as "45 deg.".
    for (const char* sign : {"\xC2\xB0", "\xC2\xBA"}) {
        bool ok = false;
        const std::string shown = convert(sign, &ok);
        if (ok) return wxString::Format("%d%s", value, wxString::FromUTF8(shown));
    }
    return wxString::Format("%d deg.", value);
}

// The wxSlider base is built before the DGControl base, so its start value and limits come
// straight from params.
DGSlider::DGSlider(wxWindow* parent, FilterParams* params, int index, DialogInfo* dialog,
                   wxStaticText* valueLabel, DGSliderMode mode)
    : wxSlider(parent, wxID_ANY, params->GetInt(index, 0), params->GetAttributeInt(index, "min", 0),
               params->GetMax(index), wxDefaultPosition, wxDefaultSize, wxSL_HORIZONTAL, wxDefaultValidator,
               "slider"),
      DGControl(params, index, dialog), valueLabel_(valueLabel), mode_(mode) {
    // The changed notification is the only one a wheel step gives on GTK; a drag gives it only
    // after the release notification, whose value is then already stored.
    for (const wxEventTypeTag<wxScrollEvent>& type :
         {wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN,
          wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED})
        Bind(type, &DGSlider::OnScroll, this);
    UpdateFromParams();
}

void DGSlider::UpdateFromParams() {
    // value_ is set before the slider moves, so an event carrying this same position would write
    // nothing.
    value_ = GetIntValue();
    ShowValueText();
    SetValue(value_);
}

void DGSlider::ShowValueText() {
    if (!valueLabel_) return;
    switch (mode_) {
    case DGSLIDER_PLAIN:
        valueLabel_->SetLabel(wxString::Format("%d", value_));
        break;
    case DGSLIDER_PERCENT:
        // The doubled percent sign prints one, so 50 shows as "50%".
        valueLabel_->SetLabel(wxString::Format("%d%%", value_));
        break;
    case DGSLIDER_ANGLE:
        valueLabel_->SetLabel(AngleValueText(value_, ConvertToLanguageCharset));
        break;
    }
}

void DGSlider::OnScroll(wxScrollEvent& event) {
    event.Skip();
    const int position = event.GetPosition();
    // After a drag from 30 to 50 the release event finds 30 here and stores 50; the changed event
    // that follows finds 50 and returns.
    if (position == value_) return;
    value_ = position;
    ShowValueText();
    SetIntValue(position);
}
