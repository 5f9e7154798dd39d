// Pen pressure for the brush: the tablet source's samples go into the application's tablet state.
#pragma once

#include "tablet/tabletsource.h"

#include <memory>

class nyImageApp;
class wxWindow;

// Counts every pointer event and hands each pen sample's pressure to the application.
class AppTabletListener : public TabletListener {
public:
    explicit AppTabletListener(nyImageApp& app) : app_(app) {}
    void OnPointerEvent() override;
    void OnTabletPoint(double raw) override;

private:
    nyImageApp& app_;
};

class TabletSupport {
public:
    // Listens to the window's pointer events and answers whether a pen is attached. A source may be
    // given in place of the platform's (tests).
    static bool Install(wxWindow* window, nyImageApp& app, std::unique_ptr<TabletSource> source = nullptr);
    // Nothing to do here: GDK delivers the pressure with every event.
    static void Poll() {}
    static void Shutdown();
};

// The brush pressure of a stroke segment, 0..255: full while no pen sample came within the last
// three pointer events.
int StrokePressure(const nyImageApp& app);
