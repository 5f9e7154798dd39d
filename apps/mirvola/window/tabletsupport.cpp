/*
 * Holds one tablet source and its listener for the whole process. The source reports to the
 * listener, which counts pointer events and passes pressure on to the app; StrokePressure then
 * turns that state into a brush pressure.
 */
#include "window/tabletsupport.h"

#include "shell/nyimageapp.h"

#include <wx/window.h>

namespace {

struct Installed {
    std::unique_ptr<TabletSource> source;
    std::unique_ptr<AppTabletListener> listener;
};

Installed& Current() {
    static Installed installed;
    return installed;
}

} // namespace

void AppTabletListener::OnPointerEvent() {
    ++app_.mouseEventsSinceTablet;
}

void AppTabletListener::OnTabletPoint(double raw) {
    UpdateTabletPressure(app_, raw, -1, -1);
}

bool TabletSupport::Install(wxWindow* window, nyImageApp& app, std::unique_ptr<TabletSource> source) {
    Shutdown();
    Installed& installed = Current();
    installed.source = source ? std::move(source) : MakeGdkTabletSource();
    installed.listener = std::make_unique<AppTabletListener>(app);
    void* widget = nullptr;
#ifdef __WXGTK__
    // The widget the toolkit takes the window's mouse events from.
    if (window) widget = window->GetConnectWidget();
#else
    (void)window;
#endif
    installed.source->Install(widget, installed.listener.get());
    return installed.source->StylusPresent();
}

void TabletSupport::Shutdown() {
    Installed& installed = Current();
    // The source was given a raw pointer to the listener, so it is shut down and freed first.
    if (installed.source) installed.source->Shutdown();
    installed.source.reset();
    installed.listener.reset();
}

// Three or more pointer events on the counter mean full pressure; otherwise the fraction is scaled
// and truncated, so 0.5 gives 127.
int StrokePressure(const nyImageApp& app) {
    if (app.mouseEventsSinceTablet >= 3) return 255;
    return int(app.pressure * 255);
}
