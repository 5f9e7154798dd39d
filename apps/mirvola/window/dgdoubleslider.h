// DGDoubleSlider: the slider of a double parameter, in hundredths of its value. It writes at every
// step of a drag, so the preview follows the thumb.
#pragma once

#include "window/dgcontrol.h"

#include <wx/slider.h>

class wxStaticText;

class DGDoubleSlider : public wxSlider, public DGControl {
public:
    DGDoubleSlider(wxWindow* parent, FilterParams* params, int index, DialogInfo* dialog,
                   wxStaticText* valueLabel);

    void UpdateFromParams() override;

private:
    void OnScroll(wxScrollEvent& event);
    void ShowValueText();

    int value_ = 0; // hundredths
    wxStaticText* valueLabel_;
};
