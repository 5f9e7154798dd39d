// DGSlider: the slider of an int, pct or angle parameter. While the thumb is dragged nothing is
// written; the value is taken when it is let go, or at once for a key, a page click or a wheel step.
#pragma once

#include "window/dgcontrol.h"

#include <wx/slider.h>

#include <string>

class wxStaticText;

enum DGSliderMode { DGSLIDER_PLAIN = 0, DGSLIDER_ANGLE = 1, DGSLIDER_PERCENT = 2 };

// Converts UTF-8 into the display character set, telling whether it could.
using CharsetConverter = std::string (*)(const char* utf8, bool* ok);
// The value with a degree sign, else the masculine ordinal sign, else " deg.", whichever the
// converter can show first.
wxString AngleValueText(int value, CharsetConverter convert);

class DGSlider : public wxSlider, public DGControl {
public:
    // valueLabel may be null.
    DGSlider(wxWindow* parent, FilterParams* params, int index, DialogInfo* dialog, wxStaticText* valueLabel,
             DGSliderMode mode);

    void UpdateFromParams() override;

private:
    void OnScroll(wxScrollEvent& event);
    void ShowValueText();

    int value_ = 0; // the value last shown, so a repeated position writes nothing
    wxStaticText* valueLabel_;
    DGSliderMode mode_;
};
