#include "window/statusbar.h"

#include <wx/gauge.h>

#include <gtk/gtk.h>

#include <cmath>

int GaugeValueFor(double fraction) {
    if (!(fraction > 0)) return 0;
    const double v = std::trunc(fraction * StatusBar::kGaugeRange);
    return v > StatusBar::kGaugeRange ? StatusBar::kGaugeRange : int(v);
}

StatusBar::StatusBar(wxWindow* parent) : wxStatusBar(parent, wxID_ANY, wxSTB_DEFAULT_STYLE, "panel") {
    SetFieldsCount(2);
    gauge_ = new wxGauge(this, wxID_ANY, kGaugeRange, wxDefaultPosition, wxDefaultSize,
                         wxGA_HORIZONTAL | wxGA_SMOOTH, wxDefaultValidator, "gauge");
    Bind(wxEVT_SIZE, &StatusBar::OnSize, this);
    PlaceGauge();
}

void StatusBar::SetGaugeFraction(double fraction) {
    gauge_->SetValue(GaugeValueFor(fraction));
    // Not on the screen, there is nothing to paint yet.
    if (!gauge_->IsShownOnScreen()) return;
    // GTK lays the bar out anew only in its next frame, so a paint forced now would show the value
    // before; the window's pending layout is done first.
    GtkWidget* top = gtk_widget_get_toplevel(gauge_->GetHandle());
    if (top && GTK_IS_CONTAINER(top)) gtk_container_check_resize(GTK_CONTAINER(top));
    gauge_->Update();
}

void StatusBar::ShowGauge(bool show) {
    if (show == gaugeShown_) return;
    gaugeShown_ = show;
    gauge_->Show(show);
    Refresh();
}

void StatusBar::OnSize(wxSizeEvent& event) {
    PlaceGauge();
    event.Skip();
}

void StatusBar::PlaceGauge() {
    wxRect field;
    if (GetFieldRect(1, field)) gauge_->SetSize(field);
}
