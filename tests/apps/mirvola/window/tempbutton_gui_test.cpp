/*
 * Presses a hold-to-show button with simulated mouse input and records when its two callbacks run.
 * The fixture's callbacks append to one list with times from one stop watch, and the tests compare
 * the order as a string and the gaps in milliseconds. The cases are a quick click, a long hold, a
 * double click and a release outside the window.
 */
#include "window/tempbutton.h"
#include "windowharness.h"

#include <wx/panel.h>
#include <wx/stopwatch.h>

namespace {

// What the button did and when, in milliseconds from the test's start.
struct Action {
    char what; // 'p' press, 'r' release
    long at;
};

class TempButtonTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        frame = MakeFrame(wxSize(260, 80), "hold");
        panel = new wxPanel(frame);
        frame->SendSizeEvent(); // the panel fills the frame shown before it
        // Started before the button exists, so both callbacks read a running clock.
        clock.Start();
        button = new TempShowButton(
            panel, wxID_ANY, "View Original",
            [this] {
                actions.push_back({'p', clock.Time()});
            },
            [this] {
                actions.push_back({'r', clock.Time()});
            });
        button->Move(20, 20);
        Settle(50);
    }
    // Joins the actions in order: "pr" is one press with its release, and a repeated callback
    // would show up as an extra letter.
    std::string Sequence() const {
        std::string s;
        for (const Action& a : actions) s += a.what;
        return s;
    }
    wxPoint Middle() const { return wxPoint(button->GetSize().x / 2, button->GetSize().y / 2); }

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    TempShowButton* button = nullptr;
    wxStopWatch clock;
    std::vector<Action> actions;
};

TEST_F(TempButtonTest, AQuickClickStillHoldsForTheMinimumTime) {
    SaveScreenshot(Grab(frame), "tempbutton");
    MoveMouse(button, Middle());
    // Only one yield lies between press and release, so the 100 ms checked below must come from
    // the button and not from the mouse.
    input.MouseDown();
    wxYield();
    input.MouseUp();
    Settle(100);
    ASSERT_EQ(Sequence(), "pr");
    EXPECT_GE(actions[1].at - actions[0].at, 100);
    EXPECT_LT(actions[1].at - actions[0].at, 600) << "not held on much longer";
    EXPECT_FALSE(button->IsPressed());
    EXPECT_FALSE(button->IsTimerRunning());
}

TEST_F(TempButtonTest, HeldItStaysPressedWithOneActionUntilLetGo) {
    MoveMouse(button, Middle());
    input.MouseDown();
    Settle(450); // several timer periods
    EXPECT_EQ(Sequence(), "p");
    EXPECT_TRUE(button->IsPressed());
    EXPECT_TRUE(button->IsTimerRunning());
    // Grab settles for at least 20 ms more with the mouse still down, which lengthens the hold
    // past the 450 ms checked below.
    const wxImage held = Grab(button);
    SaveScreenshot(held, "tempbutton_held");
    input.MouseUp();
    Settle(50);
    EXPECT_EQ(Sequence(), "pr");
    EXPECT_GE(actions[1].at - actions[0].at, 450);
    EXPECT_FALSE(button->IsPressed());
}

TEST_F(TempButtonTest, ADoubleClickActsOncePerPress) {
    MoveMouse(button, Middle());
    // Two presses in quick succession: the second must run both callbacks again, not be swallowed
    // as a double click.
    input.MouseDblClick();
    Settle(400);
    EXPECT_EQ(Sequence(), "prpr");
    EXPECT_FALSE(button->IsPressed());
}

TEST_F(TempButtonTest, LettingGoOutsideEndsThePressSoonAfter) {
    MoveMouse(button, Middle());
    input.MouseDown();
    Settle(30);
    // First to the panel's far corner, then beyond the 260 x 80 client area, so the release
    // happens away from the button.
    MoveMouse(panel, wxPoint(250, 75));
    input.MouseMove(frame->ClientToScreen(wxPoint(500, 300)));
    Settle(10);
    // Taken just before the release, so the 400 ms limit measures the delay after letting go and
    // not the whole hold.
    const long letGo = clock.Time();
    input.MouseUp();
    Settle(350);
    ASSERT_EQ(Sequence(), "pr");
    EXPECT_GE(actions[1].at - actions[0].at, 100);
    EXPECT_LE(actions[1].at - letGo, 400) << "within the hold and a timer period or two";
    EXPECT_FALSE(button->IsPressed());
    EXPECT_FALSE(button->IsTimerRunning());
}

} // namespace
