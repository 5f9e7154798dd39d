/*
 * Connects to a GTK widget's generic event signal, turns its presses, releases and motions into
 * samples and delivers them to the installed listener. Install takes a reference on the widget and
 * connects the handler; Shutdown undoes both, and the destructor calls it, so the handler never
 * outlives the object it points to.
 */
#include "tablet/gdktablet.h"

#include <gtk/gtk.h>

namespace {

bool IsPenSource(GdkInputSource source) {
    return source == GDK_SOURCE_PEN || source == GDK_SOURCE_ERASER;
}

class GdkTabletSource : public TabletSource {
public:
    ~GdkTabletSource() override { Shutdown(); }

    bool Install(void* widget, TabletListener* listener) override {
        // A new Install first ends the previous one, even when the new arguments are then refused.
        Shutdown();
        if (!widget || !listener || !GTK_IS_WIDGET(widget)) return false;
        widget_ = GTK_WIDGET(widget);
        listener_ = listener;
        g_object_ref(widget_);
        // The generic signal runs before the toolkit's own press and motion handlers, whatever they
        // answer; answering FALSE leaves the event to them.
        handler_ = g_signal_connect(widget_, "event", G_CALLBACK(&GdkTabletSource::OnEvent), this);
        return handler_ != 0;
    }

    void Shutdown() override {
        if (!widget_) return;
        // Disconnecting must come before the unref, which may drop the last reference and destroy
        // the widget.
        if (handler_) g_signal_handler_disconnect(widget_, handler_);
        g_object_unref(widget_);
        widget_ = nullptr;
        handler_ = 0;
        listener_ = nullptr;
    }

    bool StylusPresent() const override {
        GdkDisplay* display = gdk_display_get_default();
        if (!display) return false;
        GdkSeat* seat = gdk_display_get_default_seat(display);
        if (!seat) return false;
        GList* devices = gdk_seat_get_slaves(seat, GDK_SEAT_CAPABILITY_ALL);
        bool found = false;
        for (GList* d = devices; d && !found; d = d->next)
            found = IsPenSource(gdk_device_get_source(GDK_DEVICE(d->data)));
        // The caller owns the list but not the devices in it, so only the list is freed.
        g_list_free(devices);
        return found;
    }

private:
    static gboolean OnEvent(GtkWidget*, GdkEvent* event, gpointer self) {
        auto* source = static_cast<GdkTabletSource*>(self);
        if (source->listener_)
            if (std::optional<TabletSample> sample = SampleFromGdkEvent(event))
                DeliverSample(*sample, *source->listener_);
        return FALSE;
    }

    GtkWidget* widget_ = nullptr;
    gulong handler_ = 0;
    TabletListener* listener_ = nullptr;
};

} // namespace

std::optional<TabletSample> SampleFromGdkEvent(const GdkEvent* event) {
    if (!event) return std::nullopt;
    const GdkEventType type = gdk_event_get_event_type(event);
    if (type != GDK_MOTION_NOTIFY && type != GDK_BUTTON_PRESS && type != GDK_BUTTON_RELEASE)
        return std::nullopt;
    TabletSample sample;
    // The source device is the physical one; the event's plain device can be the master pointer,
    // which would hide a pen.
    if (GdkDevice* device = gdk_event_get_source_device(event))
        sample.fromPen = IsPenSource(gdk_device_get_source(device));
    double pressure = 0;
    // Without a pressure axis hasPressure stays false, which tells a missing reading from a real
    // pressure of 0.
    if (gdk_event_get_axis(event, GDK_AXIS_PRESSURE, &pressure)) {
        sample.hasPressure = true;
        sample.pressure = pressure;
    }
    return sample;
}

std::unique_ptr<TabletSource> MakeGdkTabletSource() {
    return std::make_unique<GdkTabletSource>();
}
