#include "tablet/gdktablet.h"
#include "window/tabletsupport.h"

#include "shell/nyimageapp.h"

#include <gtest/gtest.h>

namespace {

class TabletApp : public nyImageApp {
public:
    bool InitApplication() override { return true; }
    int GetProductId() const override { return 9; }
    void OpenFile(const wxString&, bool) override {}
};

TabletSample Pen(double pressure) {
    return TabletSample{true, true, pressure};
}

// The application's tablet state as the canvas reads it, fed through the seam as GDK would.
class TabletLogic : public ::testing::Test {
protected:
    void TearDown() override { wxApp::SetInstance(nullptr); }
    TabletApp app;
    AppTabletListener listener{app};
};

TEST_F(TabletLogic, BeforeAnyPenSampleStrokesUseFullPressure) {
    EXPECT_EQ(app.mouseEventsSinceTablet, 1000000u);
    EXPECT_EQ(app.pressure, 1.0);
    EXPECT_EQ(StrokePressure(app), 255);
    DeliverSample(TabletSample{}, listener); // a mouse
    EXPECT_EQ(app.mouseEventsSinceTablet, 1000001u);
    EXPECT_EQ(app.pressure, 1.0);
}

TEST_F(TabletLogic, PenPressureIsNormalisedByTheStrongestSoFar) {
    // Raw 10, 20 and 10 (over 1023 in the old scale) give 1.0, 1.0 and (0.5 - 0.1) / 0.9.
    const std::pair<double, int> steps[] = {{10 / 1023.0, 255}, {20 / 1023.0, 255}, {10 / 1023.0, 113}};
    for (const auto& [raw, canvas] : steps) {
        DeliverSample(Pen(raw), listener);
        EXPECT_EQ(app.mouseEventsSinceTablet, 0u);
        EXPECT_EQ(StrokePressure(app), canvas) << raw;
    }
    EXPECT_NEAR(app.pressure, (0.5 - 0.1) / 0.9, 1e-12);
    // The lowest tenth is 0; a negative raw value too.
    for (double raw : {0.05 * 20 / 1023.0, 0.1 * 20 / 1023.0, -1.0}) {
        DeliverSample(Pen(raw), listener);
        EXPECT_NEAR(app.pressure, 0.0, 1e-12) << raw;
        EXPECT_EQ(StrokePressure(app), 0);
    }
}

TEST_F(TabletLogic, ThreeMouseEventsAfterAPenSampleBringFullPressureBack) {
    DeliverSample(Pen(0.8), listener);
    DeliverSample(Pen(0.4), listener);
    const int pen = StrokePressure(app);
    EXPECT_EQ(pen, int(((0.5 - 0.1) / 0.9) * 255));
    DeliverSample(TabletSample{}, listener);
    DeliverSample(TabletSample{false, true, 0.9}, listener); // pressure from a mouse is not a pen's
    EXPECT_EQ(StrokePressure(app), pen);
    DeliverSample(TabletSample{true, false, 0}, listener); // a pen event without pressure counts too
    EXPECT_EQ(app.mouseEventsSinceTablet, 3u);
    EXPECT_EQ(StrokePressure(app), 255);
    DeliverSample(Pen(0.4), listener);
    EXPECT_EQ(StrokePressure(app), pen);
}

TEST(GdkTabletSample, OnlyPointerEventsGiveSamples) {
    EXPECT_FALSE(SampleFromGdkEvent(nullptr).has_value());
}

} // namespace
