/*
 * Checks the link between a tablet source and the application's pressure fields. Simulated mouse
 * input reaches an installed canvas through GTK, a scripted source hands samples straight to its
 * listener, and hand-made GDK events are turned into samples. The first two tests read their
 * results from App(), so the fixture sets those fields before each test and shuts the glue down
 * afterwards.
 */
#include "tablet/gdktablet.h"
#include "window/tabletsupport.h"
#include "windowharness.h"

#include <gtk/gtk.h>

namespace {

// Answers from a script, so the presence answer can be seen taken over.
class ScriptedSource : public TabletSource {
public:
    explicit ScriptedSource(bool present) : present_(present) {}
    bool Install(void* widget, TabletListener* listener) override {
        installedOn = widget;
        this->listener = listener;
        return true;
    }
    void Shutdown() override { listener = nullptr; }
    bool StylusPresent() const override { return present_; }
    void* installedOn = nullptr;
    TabletListener* listener = nullptr;

private:
    bool present_;
};

class TabletGlueTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A fresh application has this same count and pressure. The maximum is tiny but above
        // zero, so the first ordinary pen sample becomes the strongest so far.
        App().mouseEventsSinceTablet = 1000000;
        App().pressure = 1.0;
        App().maxPressure = 1e-10;
    }
    void TearDown() override {
        // This comes before the base class's part, which destroys the frames whose widgets the
        // source was installed on.
        TabletSupport::Shutdown();
        WindowTest::TearDown();
    }
};

TEST_F(TabletGlueTest, MouseEventsOnTheWindowAreCountedAndCarryNoPenPressure) {
    wxFrame* frame = MakeFrame(wxSize(200, 150), "tablet");
    auto* canvas = new wxWindow(frame, wxID_ANY, wxPoint(0, 0), wxSize(200, 150));
    Settle(50);
    // The test server has no pen.
    EXPECT_FALSE(TabletSupport::Install(canvas, App()));
    MoveMouse(canvas, wxPoint(10, 10));
    // Read after a first move, with the pointer already over the canvas. The two moves, the press
    // and the release must add at least four; extra motion events do no harm.
    const std::uint32_t before = App().mouseEventsSinceTablet;
    MoveMouse(canvas, wxPoint(50, 40));
    MoveMouse(canvas, wxPoint(90, 70));
    Click(canvas, wxPoint(90, 70)); // a press and a release
    EXPECT_GE(App().mouseEventsSinceTablet, before + 4);
    EXPECT_EQ(App().pressure, 1.0);
    EXPECT_EQ(StrokePressure(App()), 255);
    // After the shutdown nothing is counted.
    TabletSupport::Shutdown();
    const std::uint32_t after = App().mouseEventsSinceTablet;
    MoveMouse(canvas, wxPoint(20, 20));
    MoveMouse(canvas, wxPoint(120, 100));
    EXPECT_EQ(App().mouseEventsSinceTablet, after);
}

TEST_F(TabletGlueTest, AGivenSourceDecidesPresenceAndFeedsTheApplication) {
    wxFrame* frame = MakeFrame(wxSize(100, 100), "tablet source");
    auto source = std::make_unique<ScriptedSource>(true);
    // The unique_ptr is moved away in the next call, so this raw pointer is the way to look at the
    // source while it is installed.
    ScriptedSource* seen = source.get();
    EXPECT_TRUE(TabletSupport::Install(frame, App(), std::move(source)));
    EXPECT_EQ(seen->installedOn, frame->GetConnectWidget());
    ASSERT_NE(seen->listener, nullptr);
    DeliverSample(TabletSample{true, true, 0.5}, *seen->listener);
    // The 0.5 before it set the maximum, so 0.25 counts as 0.25 / 0.5 = 0.5. With the lowest tenth
    // cut off, that gives 0.4 / 0.9, about 0.444.
    DeliverSample(TabletSample{true, true, 0.25}, *seen->listener);
    EXPECT_NEAR(App().pressure, (0.5 - 0.1) / 0.9, 1e-12);
    EXPECT_EQ(App().mouseEventsSinceTablet, 0u);
}

TEST_F(TabletGlueTest, GdkEventsBecomeSamples) {
    GdkEvent* motion = gdk_event_new(GDK_MOTION_NOTIFY);
    // A hand-made event has no device yet. The seat's pointer is set as both device and source
    // device, so the sample comes out as a mouse's.
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
    gdk_event_set_device(motion, pointer);
    gdk_event_set_source_device(motion, pointer);
    std::optional<TabletSample> sample = SampleFromGdkEvent(motion);
    ASSERT_TRUE(sample.has_value());
    EXPECT_FALSE(sample->fromPen);
    EXPECT_FALSE(sample->hasPressure);
    gdk_event_free(motion);

    for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
        GdkEvent* button = gdk_event_new(type);
        // No device is set here: a button event must give a sample even then.
        EXPECT_TRUE(SampleFromGdkEvent(button).has_value()) << type;
        gdk_event_free(button);
    }
    GdkEvent* key = gdk_event_new(GDK_KEY_PRESS);
    EXPECT_FALSE(SampleFromGdkEvent(key).has_value());
    gdk_event_free(key);
}

} // namespace
