// What the window needs of the platform's tablet: a notice of every pointer event in a window, the
// pressure of each pen sample, and whether a pen is attached at all. The GDK glue turns its events
// into samples; tests feed samples through DeliverSample, as no pen can be driven here.
#pragma once

#include <memory>

class TabletListener {
public:
    virtual ~TabletListener() = default;
    // Every pointer press, release and motion in the window, pen or not.
    virtual void OnPointerEvent() = 0;
    // A pen sample's raw pressure (0..1 from GDK), after its OnPointerEvent.
    virtual void OnTabletPoint(double raw) = 0;
};

struct TabletSample {
    bool fromPen = false; // the source device is a pen or an eraser
    bool hasPressure = false;
    double pressure = 0;
};

// One pointer event: always a notice, and the pressure when a pen gave one.
void DeliverSample(const TabletSample& sample, TabletListener& listener);

class TabletSource {
public:
    virtual ~TabletSource() = default;
    // Listens to the pointer events of a native widget (a GtkWidget*); false when it cannot.
    virtual bool Install(void* widget, TabletListener* listener) = 0;
    // Stops listening.
    virtual void Shutdown() = 0;
    // A device with a pen is attached to the display's seat.
    virtual bool StylusPresent() const = 0;
};

// The source of GDK 3.
std::unique_ptr<TabletSource> MakeGdkTabletSource();
