/*
 * Exercises the GUI test harness itself: synthetic mouse input, window grabs, canned dialog
 * answers and the trap for toolkit asserts. The drag test sends a press, moves and a release
 * through a small canvas, which draws into its own image, asks for a repaint and posts an event
 * for each segment. The same drag is then checked twice, in the recorded events and in the pixels
 * grabbed from the window. Other tests set an answer first, call the dialog function and read back
 * the recorded request.
 */
#include "image/kelimage.h"
#include "recordingfrontend.h"
#include "window/imagedraw.h"
#include "windowharness.h"

#include <gtest/gtest-spi.h>
#include <wx/dcclient.h>
#include <wx/window.h>

namespace {

constexpr u32 kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;

// A small drawing surface as the canvas will be: a pressed and dragged mouse draws black lines into
// an image and posts one "stroke" per point (data x * 1000 + y); painting goes through DrawImageToDC.
class TestCanvas : public wxWindow {
public:
    // The image has exactly the window's size, so mouse positions index it directly, with no
    // scaling or offset.
    TestCanvas(wxWindow* parent, FrontendAppEvents& app, const wxSize& size)
        : wxWindow(parent, wxID_ANY, wxPoint(0, 0), size), app_(app),
          image_(u32(size.x), u32(size.y), PF_BGR24) {
        image_.Fill(kWhite);
        // Tells wxWidgets not to erase the background before a paint, since the handler covers the
        // area with the image itself.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &TestCanvas::OnPaint, this);
        Bind(wxEVT_LEFT_DOWN, &TestCanvas::OnDown, this);
        Bind(wxEVT_MOTION, &TestCanvas::OnMotion, this);
        Bind(wxEVT_LEFT_UP, &TestCanvas::OnUp, this);
        // wxWidgets requires a window that captures the mouse to handle losing it. The drag simply
        // ends here, without a last segment.
        Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { down_ = false; });
    }

private:
    void OnPaint(wxPaintEvent&) {
        wxPaintDC dc(this);
        // The bounding box of the damaged area is enough, as the image holds the whole picture and
        // can be redrawn from any part.
        const wxRect r = GetUpdateRegion().GetBox();
        DrawImageToDC(image_, dc, IntRect(r.x, r.y, r.width, r.height));
    }
    void StrokeTo(const wxPoint& p) {
        image_.DrawLine(last_.x, last_.y, p.x, p.y, kBlack, 0);
        // Must be computed before last_ moves on. The margin of 2 pixels keeps the ends of the
        // line inside the repainted area.
        const wxRect dirty = wxRect(last_, p).Inflate(2);
        last_ = p;
        RefreshRect(dirty, false);
        // Packs the point into one integer, (20, 30) giving 20030. It can be read back only while
        // y stays in 0 to 999.
        app_.PostEvent("stroke", p.x * 1000 + p.y);
    }
    void OnDown(wxMouseEvent& event) {
        // With the capture, moves and the release still arrive when the pointer leaves the canvas.
        if (!HasCapture()) CaptureMouse();
        down_ = true;
        last_ = event.GetPosition();
        // last_ already equals the point, so the press draws a segment of no length and posts the
        // start of the drag.
        StrokeTo(last_);
    }
    void OnMotion(wxMouseEvent& event) {
        if (down_ && event.LeftIsDown()) StrokeTo(event.GetPosition());
    }
    void OnUp(wxMouseEvent& event) {
        // Drawn before down_ is cleared, so the last event posted is the release point.
        if (down_) StrokeTo(event.GetPosition());
        down_ = false;
        if (HasCapture()) ReleaseMouse();
    }

    FrontendAppEvents& app_;
    KelImage image_;
    wxPoint last_;
    bool down_ = false;
};

using HarnessTest = WindowTest;

TEST_F(HarnessTest, DragAcrossACanvasPostsStrokesAndDrawsTheLine) {
    RecordingFrontend app;
    app.RegisterEventHandlers();
    // Lets posted events run, which the comparison of ran with posted below depends on.
    app.Queue().hold = 0;
    wxFrame* frame = MakeFrame(wxSize(240, 160), "canvas");
    auto* canvas = new TestCanvas(frame, app, wxSize(240, 160));
    Settle(100);
    Drag(canvas, wxPoint(20, 30), wxPoint(200, 120), 6);

    ASSERT_GE(posted.size(), 3u);
    for (const PostedEvent& e : posted) {
        EXPECT_EQ(e.name, "stroke");
        EXPECT_EQ(e.delay, -1);
        EXPECT_FALSE(e.hasPayload);
    }
    EXPECT_EQ(posted.front().data, 20 * 1000 + 30);
    EXPECT_EQ(posted.back().data, 200 * 1000 + 120);
    EXPECT_EQ(app.ran.size(), posted.size()) << "every stroke ran, none was coalesced";

    const wxImage shown = Grab(canvas);
    SaveScreenshot(shown, "harness_canvas_drag");
    ASSERT_EQ(shown.GetSize(), wxSize(240, 160));
    // The line runs from (20, 30) to (200, 120): slope 1/2.
    for (int x : {20, 60, 110, 160, 200}) EXPECT_EQ(PixelAt(shown, x, 30 + (x - 20) / 2), *wxBLACK) << x;
    // Background samples away from the line. The nearest is (110, 90), where the line passes at y
    // = 75.
    for (const wxPoint& p : {wxPoint(5, 5), wxPoint(200, 20), wxPoint(20, 140), wxPoint(110, 90)})
        EXPECT_EQ(PixelAt(shown, p.x, p.y), *wxWHITE) << p.x << "," << p.y;
}

TEST_F(HarnessTest, DialogsAreAnsweredByTheTest) {
    fileAnswer = wxString("/tmp/picked.jpg");
    FileDialogRequest request;
    request.message = "Open";
    request.wildcard = "*.jpg";
    EXPECT_EQ(ShowFileDialog(request), std::optional<wxString>("/tmp/picked.jpg"));
    // An answer without a value stands for a cancelled dialog. The request is still recorded,
    // hence two entries below.
    fileAnswer.reset();
    EXPECT_FALSE(ShowFileDialog(request).has_value());
    ASSERT_EQ(fileDialogs.size(), 2u);
    EXPECT_EQ(fileDialogs[0].wildcard, "*.jpg");

    colourAnswer = *wxRED;
    EXPECT_EQ(ShowColourDialog(nullptr, *wxBLUE), std::optional<wxColour>(*wxRED));
    ASSERT_EQ(colourDialogs.size(), 1u);
    EXPECT_EQ(colourDialogs[0], *wxBLUE);

    answer = wxNO;
    EXPECT_EQ(ShowMessageBox("Save changes?", "Mirelle", wxYES_NO | wxCANCEL), wxNO);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, "Save changes?");
}

TEST_F(HarnessTest, ToolkitAssertFailsTheTest) {
    // The macro swallows the expected failure and passes only if exactly one was raised with this
    // text.
    EXPECT_NONFATAL_FAILURE(wxFAIL_MSG("broken on purpose"), "broken on purpose");
}

TEST_F(HarnessTest, GrabSeesWhatAWindowPaints) {
    wxFrame* frame = MakeFrame(wxSize(64, 48), "grab");
    auto* panel = new wxWindow(frame, wxID_ANY, wxPoint(0, 0), wxSize(64, 48));
    panel->SetBackgroundColour(wxColour(10, 200, 30));
    panel->Refresh();
    Settle(100);
    const wxImage shown = Grab(panel);
    ASSERT_EQ(shown.GetSize(), wxSize(64, 48));
    EXPECT_EQ(PixelAt(shown, 0, 0), wxColour(10, 200, 30));
    // Opposite corners, so a grab that is shifted or one pixel short is noticed.
    EXPECT_EQ(PixelAt(shown, 63, 47), wxColour(10, 200, 30));
}

} // namespace
