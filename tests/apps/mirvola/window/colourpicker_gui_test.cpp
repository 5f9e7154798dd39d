/*
 * Drives a colour swatch as a user would and checks both the pixels it shows and the changes it
 * reports. The fixture puts a recording subclass on a panel and gives it a start colour; the tests
 * then click it with a prepared dialog answer, or with none for a cancelled dialog. A change made
 * by the program must repaint the swatch without being reported.
 */
#include "window/colourpicker.h"
#include "windowharness.h"

#include <wx/panel.h>

namespace {

class Picker : public ColourPicker {
public:
    using ColourPicker::ColourPicker;
    // Reads the colour back at the moment of the call, so the list also shows that the new colour
    // is in place before the hook runs.
    void OnColourChanged() override { changes.push_back(GetColour()); }
    std::vector<wxColour> changes;
};

class ColourPickerTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        frame = MakeFrame(wxSize(120, 60), "colour");
        auto* panel = new wxPanel(frame);
        frame->SendSizeEvent(); // the panel fills the frame shown before it
        picker = new Picker(panel, wxID_ANY, wxPoint(20, 15), wxSize(40, 24));
        picker->SetColour(wxColour(200, 30, 40));
        Settle(50);
    }
    wxColour Centre() {
        const wxImage shown = Grab(picker);
        return PixelAt(shown, shown.GetWidth() / 2, shown.GetHeight() / 2);
    }

    wxFrame* frame = nullptr;
    Picker* picker = nullptr;
};

TEST_F(ColourPickerTest, ShowsItsColourAndAClickChangesItThroughTheDialog) {
    const wxImage shown = Grab(picker);
    SaveScreenshot(Grab(frame), "colourpicker");
    // The whole swatch is the colour, up to the theme's thin rounded frame drawn over its edge.
    const int w = shown.GetWidth(), h = shown.GetHeight();
    for (const wxPoint at :
         {wxPoint(3, 3), wxPoint(w - 4, h - 4), wxPoint(w / 2, 1), wxPoint(1, h / 2), wxPoint(w / 2, h / 2)})
        EXPECT_EQ(PixelAt(shown, at.x, at.y), wxColour(200, 30, 40)) << at.x << "," << at.y;
    // The answer has to be in place before the click, which opens the dialog.
    colourAnswer = wxColour(20, 120, 220);
    Click(picker, wxPoint(10, 10));
    ASSERT_EQ(colourDialogs.size(), 1u);
    EXPECT_EQ(colourDialogs[0], wxColour(200, 30, 40)) << "the dialog starts from the current colour";
    EXPECT_EQ(picker->GetColour(), wxColour(20, 120, 220));
    // Comparing the whole list also proves that SetColour in SetUp reported nothing and that the
    // click reported once.
    EXPECT_EQ(picker->changes, std::vector<wxColour>{wxColour(20, 120, 220)});
    EXPECT_EQ(Centre(), wxColour(20, 120, 220));
}

TEST_F(ColourPickerTest, ACancelledDialogChangesNothing) {
    // An empty answer stands for the cancelled dialog.
    colourAnswer.reset();
    Click(picker, wxPoint(10, 10));
    EXPECT_EQ(colourDialogs.size(), 1u);
    EXPECT_EQ(picker->GetColour(), wxColour(200, 30, 40));
    EXPECT_TRUE(picker->changes.empty());
    EXPECT_EQ(Centre(), wxColour(200, 30, 40));
    // Set by the program it shows the new colour but is no user change.
    picker->SetColour(wxColour(0, 0, 0));
    EXPECT_EQ(Centre(), wxColour(0, 0, 0));
    EXPECT_TRUE(picker->changes.empty());
}

} // namespace
