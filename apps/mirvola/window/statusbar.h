// The main window's status bar: a text field and a field covered by a progress gauge.
#pragma once

#include <wx/statusbr.h>

class wxGauge;
class wxSizeEvent;

class StatusBar : public wxStatusBar {
public:
    static constexpr int kGaugeRange = 1000;

    explicit StatusBar(wxWindow* parent);

    // The fraction of the gauge's range, truncated and kept to 0..1000, shown at once.
    void SetGaugeFraction(double fraction);
    // Shows or hides the gauge; nothing happens when it already is so.
    void ShowGauge(bool show);
    bool IsGaugeShown() const { return gaugeShown_; }
    wxGauge* Gauge() const { return gauge_; }

private:
    void OnSize(wxSizeEvent& event);
    void PlaceGauge();

    wxGauge* gauge_ = nullptr;
    bool gaugeShown_ = true;
};

// The gauge's value for a fraction.
int GaugeValueFor(double fraction);
