#include "wholewindowgrab.h"
#include "window/statusbar.h"
#include "windowharness.h"

#include <wx/gauge.h>

#include <array>
#include <string>

namespace {

using StatusBarTest = WindowTest;

// How far from the left the gauge's bar reaches: the columns in which some pixel is clearly blue.
int BarLength(const wxImage& image) {
    int columns = 0;
    for (int x = 0; x < image.GetWidth(); ++x)
        for (int y = 0; y < image.GetHeight(); ++y)
            if (image.GetBlue(x, y) > image.GetRed(x, y) + 80) {
                ++columns;
                break;
            }
    return columns;
}

TEST_F(StatusBarTest, TheGaugeCoversTheSecondFieldAndShowsTheProgressAtOnce) {
    wxFrame* frame = MakeFrame(wxSize(600, 200), "status");
    auto* status = new StatusBar(frame);
    frame->SetStatusBar(status);
    status->SetStatusWidths(2, std::array<int, 2>{-1, 200}.data());
    frame->SendSizeEvent();
    Settle(100);
    EXPECT_EQ(status->GetName(), "panel");
    EXPECT_EQ(status->GetFieldsCount(), 2);
    wxGauge* gauge = status->Gauge();
    EXPECT_EQ(gauge->GetName(), "gauge");
    EXPECT_EQ(gauge->GetRange(), 1000);
    wxRect field;
    ASSERT_TRUE(status->GetFieldRect(1, field));
    EXPECT_EQ(gauge->GetRect(), field);
    EXPECT_TRUE(status->IsGaugeShown());
    status->SetStatusText("Rendering", 0);
    Settle(50);

    // A long filter run keeps the event loop waiting: what the screen shows right after the call,
    // before the loop runs again, must already be the new value.
    const wxRect onScreen = gauge->GetScreenRect();
    for (const auto& [fraction, value] : std::initializer_list<std::pair<double, int>>{
             {0.0, 0}, {0.5, 500}, {0.25, 250}, {0.75, 750}, {1.2, 1000}, {-0.1, 0}}) {
        status->SetGaugeFraction(fraction);
        EXPECT_EQ(gauge->GetValue(), value) << fraction;
        const wxImage now = GrabScreenNow(onScreen);
        SaveScreenshot(now, "statusbar_gauge_" + std::to_string(value));
        EXPECT_NEAR(BarLength(now), value * field.width / 1000, 8) << fraction;
        Settle(50);
        EXPECT_NEAR(BarLength(GrabScreenNow(onScreen)), value * field.width / 1000, 8) << fraction;
        EXPECT_EQ(BarLength(Grab(status).GetSubImage(wxRect(0, 0, field.x - 2, field.height))), 0)
            << "nothing on the text field";
    }

    // Hidden, the field shows nothing of it; a second hide changes nothing.
    status->SetGaugeFraction(1.0);
    status->ShowGauge(false);
    status->ShowGauge(false);
    EXPECT_FALSE(status->IsGaugeShown());
    EXPECT_FALSE(gauge->IsShown());
    Settle(80);
    EXPECT_EQ(BarLength(GrabScreenNow(onScreen)), 0);
    status->ShowGauge(true);
    EXPECT_TRUE(gauge->IsShown());
    Settle(80);
    EXPECT_NEAR(BarLength(GrabScreenNow(onScreen)), field.width, 8);

    // It follows its field when the frame is resized.
    frame->SetClientSize(wxSize(800, 200));
    Settle(100);
    ASSERT_TRUE(status->GetFieldRect(1, field));
    EXPECT_EQ(gauge->GetRect(), field);
    EXPECT_GT(field.x, 500);
}

} // namespace
