// The canvas driven as a person drives it: drags become strokes at the right image pixels whatever
// the zoom and scroll position, the painted pixels reach the screen, and no button order or lost
// capture leaves a stroke or a pan running.
#include "canvasfixture.h"
#include "shell/nyimageapp.h"
#include "window/artprovider.h"
#include "window/brushoutline.h"
#include "window/nyscrollbar.h"

#include <gtk/gtk.h>

#include <cmath>

namespace {

wxColour Colour(u32 argb) {
    return wxColour((argb >> 16) & 255, (argb >> 8) & 255, argb & 255);
}

// The screen shows the document at image point p, give or take a pixel of the gradient.
bool ShowsDocumentNear(const wxColour& c, const wxPoint& p) {
    const wxColour e =
        Colour(DocumentPattern(u32(p.x), u32(p.y), CanvasTest::kDocWidth, CanvasTest::kDocHeight));
    return c.Blue() == e.Blue() && std::abs(c.Red() - e.Red()) <= 2 && std::abs(c.Green() - e.Green()) <= 2;
}

TEST_F(CanvasTest, WithoutDocumentTheCanvasShowsTheCheckerboard) {
    const wxImage shown = Grab(canvas);
    SaveScreenshot(Grab(frame), "canvas_no_document");
    // 8 x 8 squares from the corner, dark where the square's column and row agree.
    for (int y = 2; y < 40; ++y)
        for (int x = 2; x < 40; ++x) {
            const int level = ((x >> 3) & 1) == ((y >> 3) & 1) ? 0xB8 : 0xF0;
            ASSERT_EQ(PixelAt(shown, x, y), wxColour(level, level, level)) << x << "," << y;
        }
    // A click without document posts nothing.
    Click(canvas, wxPoint(50, 50));
    Pump();
    EXPECT_TRUE(host.frontend.strokes.empty());
}

struct ViewCase {
    int zoomStep;
    double cx, cy; // view centre asked for
};

TEST_F(CanvasTest, DragsPaintAtTheImagePixelsUnderThePointerAtEachZoomAndScroll) {
    Open();
    const wxSize c = canvas->GetClientSize();
    ASSERT_GT(c.x, 300);
    ASSERT_GT(c.y, 200);
    const ViewCase cases[] = {{6, 0.5, 0.5}, {6, 0.2, 0.8}, {7, 0.7, 0.3}, {9, 0.35, 0.6},
                              {3, 0.5, 0.5}, {4, 0.1, 0.1}, {11, 0.9, 0.9}};
    int n = 0;
    for (const ViewCase& v : cases) {
        SCOPED_TRACE(testing::Message() << "zoom step " << v.zoomStep << " centre " << v.cx << "," << v.cy);
        document.Clean();
        ChooseZoom(v.zoomStep);
        navigator->SetCentre(v.cx, v.cy);
        const NavPoint centre = navigator->GetCentre(NAV_FRACTIONS);
        area->ScrollToCentre(centre.x, centre.y);
        Pump();
        const wxPoint from(c.x / 4, c.y / 3), to(c.x / 2, c.y / 2 + 20);
        const wxPoint a = ExpectedImagePoint(from), b = ExpectedImagePoint(to);
        host.frontend.strokes.clear();
        Drag(canvas, from, to, 6);
        Pump(50);
        const auto& strokes = host.frontend.strokes;
        ASSERT_GE(strokes.size(), 2u);
        EXPECT_EQ(strokes[0].x1, a.x);
        EXPECT_EQ(strokes[0].y1, a.y);
        EXPECT_EQ(strokes[0].x2, a.x);
        EXPECT_EQ(strokes[0].y2, a.y);
        EXPECT_TRUE(strokes[0].startline);
        for (size_t i = 1; i < strokes.size(); ++i) {
            EXPECT_FALSE(strokes[i].startline);
            EXPECT_EQ(strokes[i].x1, strokes[i - 1].x2);
            EXPECT_EQ(strokes[i].y1, strokes[i - 1].y2);
        }
        for (const StrokeData& s : strokes) {
            EXPECT_FALSE(s.invert);
            EXPECT_EQ(s.pressure1, 255);
            EXPECT_EQ(s.pressure2, 255);
        }
        EXPECT_EQ(strokes.back().x2, b.x);
        EXPECT_EQ(strokes.back().y2, b.y);
        // The paint is on the screen under both ends, and the document still shows away from the line.
        const wxImage shown = Grab(canvas);
        if (n++ == 2) SaveScreenshot(Grab(frame), "canvas_painted_zoomed");
        EXPECT_TRUE(IsPaint(PixelAt(shown, from.x, from.y)));
        EXPECT_TRUE(IsPaint(PixelAt(shown, to.x, to.y)));
        const wxPoint away(c.x * 3 / 4, c.y / 6);
        const IntRect image = navigator->GetImageRectInWindow();
        const wxColour there = PixelAt(shown, away.x, away.y);
        if (away.x >= image.x && away.x < image.x + image.w && away.y >= image.y &&
            away.y < image.y + image.h)
            EXPECT_TRUE(ShowsDocumentNear(there, ExpectedImagePoint(away)));
        else // beside the picture
            EXPECT_TRUE(there == wxColour(0xB8, 0xB8, 0xB8) || there == wxColour(0xF0, 0xF0, 0xF0));
        EXPECT_FALSE(canvas->IsPainting());
        EXPECT_FALSE(canvas->HasCapture());
    }
    EXPECT_FALSE(document.unbalanced);
    for (int kind = 0; kind < 8; ++kind) EXPECT_EQ(document.locks[kind], 0) << kind;
}

TEST_F(CanvasTest, AClickPostsOneSegmentAndADoubleClickNoExtraLine) {
    Open();
    Click(canvas, wxPoint(100, 80));
    Pump();
    ASSERT_EQ(host.frontend.strokes.size(), 1u);
    const StrokeData& s = host.frontend.strokes[0];
    EXPECT_EQ(s.x1, s.x2);
    EXPECT_EQ(s.y1, s.y2);
    EXPECT_TRUE(s.startline);
    host.frontend.strokes.clear();
    MoveMouse(canvas, wxPoint(140, 90));
    Pump();
    host.frontend.strokes.clear();
    input.MouseDblClick();
    Pump(60);
    int lines = 0;
    for (const StrokeData& stroke : host.frontend.strokes) lines += stroke.startline;
    // One line per press, whether the toolkit sends the second press, its double-click notice or both.
    EXPECT_EQ(lines, 2);
    EXPECT_FALSE(canvas->IsPainting());
    EXPECT_FALSE(canvas->HasCapture());

    // The notice while the button is still down from its own press starts no second line.
    auto send = [this](wxEventType type, long time) {
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(150, 95));
        event.SetTimestamp(time);
        event.m_leftDown = type != wxEVT_LEFT_UP;
        event.SetEventObject(canvas);
        canvas->ProcessWindowEvent(event);
        Pump(10);
    };
    host.frontend.strokes.clear();
    send(wxEVT_LEFT_DOWN, 5000);
    send(wxEVT_LEFT_DCLICK, 5000);
    send(wxEVT_LEFT_UP, 5001);
    // Nor after the release, carrying the time of the press that started the line.
    send(wxEVT_LEFT_DCLICK, 5000);
    lines = 0;
    for (const StrokeData& stroke : host.frontend.strokes) lines += stroke.startline;
    EXPECT_EQ(lines, 1);
    // A double click with a time of its own is a new press.
    send(wxEVT_LEFT_DCLICK, 6000);
    send(wxEVT_LEFT_UP, 6001);
    lines = 0;
    for (const StrokeData& stroke : host.frontend.strokes) lines += stroke.startline;
    EXPECT_EQ(lines, 2);
    EXPECT_FALSE(canvas->IsPainting());
    EXPECT_FALSE(canvas->HasCapture());
}

TEST_F(CanvasTest, ASecondButtonDuringADragLeavesNothingRunning) {
    Open();
    MoveMouse(canvas, wxPoint(100, 100));
    input.MouseDown(wxMOUSE_BTN_LEFT);
    Pump();
    MoveMouse(canvas, wxPoint(120, 110));
    EXPECT_TRUE(canvas->IsPainting());
    EXPECT_TRUE(canvas->HasCapture());
    input.MouseDown(wxMOUSE_BTN_RIGHT); // the eraser's button on top: no second capture
    Pump();
    input.MouseUp(wxMOUSE_BTN_RIGHT);
    Pump();
    EXPECT_FALSE(canvas->IsPainting());
    EXPECT_FALSE(canvas->HasCapture());
    const size_t before = host.frontend.strokes.size();
    MoveMouse(canvas, wxPoint(160, 130));
    input.MouseUp(wxMOUSE_BTN_LEFT);
    Pump();
    MoveMouse(canvas, wxPoint(180, 140));
    Pump();
    EXPECT_EQ(host.frontend.strokes.size(), before);
    // The eraser radio button showed while the right button was down, the brush again after.
    ASSERT_GE(host.radios.size(), 2u);
    EXPECT_TRUE(host.radios[host.radios.size() - 2]);
    EXPECT_FALSE(host.radios.back());
    // The middle button during a drag, then the same.
    MoveMouse(canvas, wxPoint(100, 100));
    input.MouseDown(wxMOUSE_BTN_LEFT);
    Pump();
    input.MouseDown(wxMOUSE_BTN_MIDDLE);
    Pump();
    input.MouseUp(wxMOUSE_BTN_MIDDLE);
    input.MouseUp(wxMOUSE_BTN_LEFT);
    Pump();
    EXPECT_FALSE(canvas->IsPainting());
    EXPECT_FALSE(canvas->IsPanning());
    EXPECT_FALSE(canvas->HasCapture());
    // And a new line starts as usual.
    host.frontend.strokes.clear();
    Click(canvas, wxPoint(200, 120));
    Pump();
    ASSERT_EQ(host.frontend.strokes.size(), 1u);
    EXPECT_TRUE(host.frontend.strokes[0].startline);
}

TEST_F(CanvasTest, ALostCaptureEndsTheStrokeAsARelease) {
    Open();
    MoveMouse(canvas, wxPoint(100, 100));
    input.MouseDown(wxMOUSE_BTN_LEFT);
    Pump();
    MoveMouse(canvas, wxPoint(130, 100));
    ASSERT_TRUE(canvas->HasCapture());
    // Another window takes the pointer, as a popup or another program's grab would.
    GdkWindow* other = gtk_widget_get_window(navigator->GetHandle());
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    ASSERT_EQ(gdk_seat_grab(seat, other, GDK_SEAT_CAPABILITY_ALL_POINTING, TRUE, nullptr, nullptr, nullptr,
                            nullptr),
              GDK_GRAB_SUCCESS);
    Pump(50);
    gdk_seat_ungrab(seat);
    Pump(20);
    EXPECT_FALSE(canvas->IsPainting());
    EXPECT_FALSE(canvas->HasCapture());
    const size_t before = host.frontend.strokes.size();
    MoveMouse(canvas, wxPoint(150, 120));
    input.MouseUp(wxMOUSE_BTN_LEFT);
    Pump();
    EXPECT_EQ(host.frontend.strokes.size(), before);
    Click(canvas, wxPoint(160, 130));
    Pump();
    ASSERT_EQ(host.frontend.strokes.size(), before + 1);
    EXPECT_TRUE(host.frontend.strokes.back().startline);
}

TEST_F(CanvasTest, RightDragErasesAndPaintingDisallowedOnlyPans) {
    Open();
    ChooseZoom(7);
    Drag(canvas, wxPoint(100, 100), wxPoint(140, 120), 4);
    Pump();
    ASSERT_FALSE(host.frontend.strokes.empty());
    host.frontend.strokes.clear();
    MoveMouse(canvas, wxPoint(100, 100));
    input.MouseDown(wxMOUSE_BTN_RIGHT);
    Pump();
    EXPECT_EQ(canvas->CursorSlot(), ArtProvider::kEraserCursor);
    MoveMouse(canvas, wxPoint(130, 110));
    input.MouseUp(wxMOUSE_BTN_RIGHT);
    Pump();
    ASSERT_FALSE(host.frontend.strokes.empty());
    for (const StrokeData& s : host.frontend.strokes) EXPECT_TRUE(s.invert);
    EXPECT_EQ(canvas->CursorSlot(), ArtProvider::kBrushCursor);

    canvas->SetPaintingAllowed(false);
    host.frontend.strokes.clear();
    Click(canvas, wxPoint(150, 150));
    const NavPoint before = navigator->GetCentre(NAV_FRACTIONS);
    MoveMouse(canvas, wxPoint(200, 150));
    input.MouseDown(wxMOUSE_BTN_MIDDLE);
    Pump();
    for (int x = 190; x >= 150; x -= 10) MoveMouse(canvas, wxPoint(x, 140));
    input.MouseUp(wxMOUSE_BTN_MIDDLE);
    Pump();
    EXPECT_TRUE(host.frontend.strokes.empty());
    // Dragging the picture left by 50 window pixels at 200 % moves the centre right by 25 image pixels.
    const NavPoint after = navigator->GetCentre(NAV_FRACTIONS);
    EXPECT_NEAR((after.x - before.x) * kDocWidth, 25.0, 0.01);
    EXPECT_NEAR((after.y - before.y) * kDocHeight, 5.0, 0.01);
    EXPECT_FALSE(canvas->IsPanning());
    EXPECT_FALSE(canvas->HasCapture());
}

TEST_F(CanvasTest, NavigatorFrameFollowsScrollingAndANavigatorDragScrollsTheCanvas) {
    Open();
    ChooseZoom(7); // 200 %: 2000 x 1400 in the canvas
    nyScrollBar* hbar = area->GetHorizontalBar();
    const wxSize c = canvas->GetClientSize();
    ASSERT_TRUE(hbar->IsEnabled());
    EXPECT_EQ(hbar->GetRange(), 2000);
    EXPECT_EQ(hbar->GetThumbSize(), c.x);
    const IntRect frameBefore = RoundNavRect(navigator->GetVisibleRect(NAV_NAVIGATOR));
    // A click in the bar's trough, right of the thumb.
    const wxSize bar = hbar->GetClientSize();
    Click(hbar, wxPoint(bar.x - 6, bar.y / 2));
    Pump(50);
    const int position = hbar->GetThumbPosition();
    ASSERT_GT(position, 2000 / 2 - c.x / 2);
    const NavPoint centre = navigator->GetCentre(NAV_FRACTIONS);
    EXPECT_NEAR(centre.x, double(position + c.x / 2) / 2000, 1e-9);
    const IntRect frameAfter = RoundNavRect(navigator->GetVisibleRect(NAV_NAVIGATOR));
    EXPECT_GT(frameAfter.x, frameBefore.x);
    const wxImage thumb = Grab(navigator);
    SaveScreenshot(Grab(frame), "canvas_scrolled");
    // The white frame and its black border stand where the visible part is.
    EXPECT_EQ(PixelAt(thumb, frameAfter.x, frameAfter.y + frameAfter.h / 2), *wxWHITE);
    EXPECT_EQ(PixelAt(thumb, frameAfter.x - 1, frameAfter.y + frameAfter.h / 2), *wxBLACK);
    EXPECT_NE(PixelAt(thumb, frameBefore.x, frameBefore.y + frameBefore.h / 2), *wxWHITE);
    // The canvas shows the part the bar says.
    const wxImage shown = Grab(canvas);
    const wxPoint middle(c.x / 2, c.y / 2);
    EXPECT_TRUE(ShowsDocumentNear(PixelAt(shown, middle.x, middle.y), ExpectedImagePoint(middle)));
    EXPECT_EQ(ExpectedImagePoint(wxPoint(0, 0)).x, position / 2);

    // Grab the frame in the navigator and move it 10 pixels left and 6 down.
    const NavPoint start = navigator->GetCentre(NAV_FRACTIONS);
    const IntRect f = RoundNavRect(navigator->GetVisibleRect(NAV_NAVIGATOR));
    const wxPoint grip(f.x + f.w / 2, f.y + f.h / 2);
    Drag(navigator, grip, grip + wxPoint(-10, 6), 5);
    Pump(50);
    const NavPoint moved = navigator->GetCentre(NAV_FRACTIONS);
    EXPECT_NEAR(moved.x, start.x - 10.0 / navigator->thumb.w, 1e-9);
    EXPECT_NEAR(moved.y, start.y + 6.0 / navigator->thumb.h, 1e-9);
    EXPECT_EQ(hbar->GetThumbPosition(), int(2000 * moved.x - c.x * 0.5));
    EXPECT_EQ(area->GetVerticalBar()->GetThumbPosition(), std::max(0, int(1400 * moved.y - c.y * 0.5)));
    const wxImage after = Grab(canvas);
    EXPECT_TRUE(ShowsDocumentNear(PixelAt(after, middle.x, middle.y), ExpectedImagePoint(middle)));
    // A click beside the frame centres the view there.
    Click(navigator, wxPoint(navigator->thumb.x + 5, navigator->thumb.y + navigator->thumb.h / 2));
    Pump(50);
    EXPECT_EQ(hbar->GetThumbPosition(), 0);
    EXPECT_FALSE(navigator->HasCapture());
}

TEST_F(CanvasTest, ZoomStepsKeepTheImagePointAtTheViewCentre) {
    Open();
    navigator->SetCentre(0.45, 0.55);
    const NavPoint c0 = navigator->GetCentre(NAV_FRACTIONS);
    area->ScrollToCentre(c0.x, c0.y);
    Pump();
    const wxSize c = canvas->GetClientSize();
    const wxPoint middle(c.x / 2, c.y / 2);
    const wxPoint kept = ExpectedImagePoint(middle);
    for (int step : {7, 8, 9, 10, 11, 10, 8, 7, 6}) {
        SCOPED_TRACE(testing::Message() << "zoom step " << step);
        ChooseZoom(step);
        const double s = ScrolledCanvas::ZoomStepScale(step);
        EXPECT_DOUBLE_EQ(navigator->GetScale(), s);
        const wxPoint now = ExpectedImagePoint(middle);
        EXPECT_LE(std::abs(now.x - kept.x), 1);
        EXPECT_LE(std::abs(now.y - kept.y), 1);
        EXPECT_EQ(area->GetHorizontalBar()->GetRange(), int(kDocWidth * s));
        EXPECT_EQ(area->GetHorizontalBar()->GetThumbPosition(),
                  std::max(0, int(kDocWidth * s * c0.x - c.x * 0.5)));
        EXPECT_TRUE(ShowsDocumentNear(PixelAt(Grab(canvas), middle.x, middle.y), kept));
    }
    // At 50 % the whole width fits: the picture is centred between equal checkerboard margins.
    ChooseZoom(4);
    EXPECT_FALSE(area->GetHorizontalBar()->IsEnabled());
    const wxImage shown = Grab(canvas);
    SaveScreenshot(Grab(frame), "canvas_zoom_50");
    const IntRect dst = RoundNavRect(navigator->GetVisibleRect(NAV_VIEW));
    EXPECT_NEAR(dst.x, c.x - (dst.x + dst.w), 1);
    EXPECT_TRUE(ShowsDocumentNear(PixelAt(shown, dst.x + 1, c.y / 2),
                                  ExpectedImagePoint(wxPoint(dst.x + 1, c.y / 2))));
    const wxColour margin = PixelAt(shown, dst.x - 2, c.y / 2);
    EXPECT_TRUE(margin == wxColour(0xB8, 0xB8, 0xB8) || margin == wxColour(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(ScrolledCanvas::ZoomStepScale(0), 1.0 / 6);
    EXPECT_EQ(ScrolledCanvas::ZoomStepScale(3), 1.0 / 3);
    EXPECT_EQ(ScrolledCanvas::ZoomStepScale(11), 6.0);
    // Fit to screen shows the whole picture.
    ChooseZoom(ScrolledCanvas::kFitToScreen);
    EXPECT_DOUBLE_EQ(navigator->GetScale(), std::min(double(c.x) / kDocWidth, double(c.y) / kDocHeight));
}

TEST_F(CanvasTest, TheBrushOutlineFollowsThePointerAndTheHintGoesAtAClick) {
    KelImage brush(9, 9, PF_GRAY8);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) brush.Row(y)[x] = (x - 4) * (x - 4) + (y - 4) * (y - 4) <= 16 ? 255 : 0;
    host.outline = MakeBrushOutline(brush);
    Open();
    canvas->SetPaintingAllowed(true);
    canvas->SetHintText(wxString::FromUTF8(Translate("Paint here.")), true);
    Pump();
    const wxSize c = canvas->GetClientSize();
    const wxImage hinted = Grab(canvas);
    int dark = 0;
    for (int x = c.x / 2 - 30; x < c.x / 2 + 30; ++x)
        for (int y = c.y / 2 - 6; y < c.y / 2 + 6; ++y) dark += PixelAt(hinted, x, y).Red() < 80;
    EXPECT_GT(dark, 10); // the black text
    const wxPoint at(120, 90);
    MoveMouse(canvas, at);
    MoveMouse(canvas, at + wxPoint(1, 0));
    Pump();
    const wxImage shown = Grab(canvas);
    SaveScreenshot(Grab(frame), "canvas_outline_and_hint");
    // The outline is 11 pixels wide at 100 %: its grey ring lies about 5 pixels from the pointer.
    int grey = 0;
    for (int y = at.y - 8; y <= at.y + 8; ++y)
        for (int x = at.x - 8; x <= at.x + 9; ++x) grey += PixelAt(shown, x, y) == wxColour(0x88, 0x88, 0x88);
    EXPECT_GT(grey, 20);
    EXPECT_NE(PixelAt(shown, at.x + 1, at.y), wxColour(0x88, 0x88, 0x88));
    Click(canvas, at);
    Pump();
    EXPECT_FALSE(canvas->HintShown());
    // Moving away takes the ring along.
    MoveMouse(canvas, wxPoint(300, 200));
    Pump();
    const wxImage moved = Grab(canvas);
    int left = 0;
    for (int y = 20; y <= 60; ++y)
        for (int x = 20; x <= 60; ++x) left += PixelAt(moved, x, y) == wxColour(0x88, 0x88, 0x88);
    EXPECT_EQ(left, 0);
}

TEST_F(CanvasTest, AResizeRebuildsTheBackBufferAtTheNewSize) {
    Open();
    frame->SetClientSize(700, 460);
    Pump(80);
    const wxSize c = canvas->GetClientSize();
    EXPECT_EQ(canvas->BackBuffer().width, u32(c.x));
    EXPECT_EQ(canvas->BackBuffer().height, u32(c.y));
    EXPECT_FALSE(canvas->IsDirty());
    const wxImage shown = Grab(canvas);
    const wxPoint p(c.x - 5, c.y - 5);
    EXPECT_TRUE(ShowsDocumentNear(PixelAt(shown, p.x, p.y), ExpectedImagePoint(p)));
    canvas->InvalidateRect(IntRect(5, 5, 0, 10));
    EXPECT_FALSE(canvas->IsDirty());
}

} // namespace

namespace {

TEST_F(CanvasTest, PenPressureAndTheEraserToolReachTheStrokes) {
    Open();
    auto* app = dynamic_cast<nyImageApp*>(wxTheApp);
    ASSERT_NE(app, nullptr);
    const double pressure = app->pressure;
    const auto count = app->mouseEventsSinceTablet;
    // A pen sample just came: its pressure counts for the next strokes.
    app->pressure = 0.5;
    app->mouseEventsSinceTablet = 0;
    Drag(canvas, wxPoint(100, 100), wxPoint(120, 100), 2);
    Click(canvas, wxPoint(150, 100));
    Pump();
    ASSERT_FALSE(host.frontend.strokes.empty());
    for (const StrokeData& s : host.frontend.strokes) {
        EXPECT_EQ(s.pressure1, 127);
        EXPECT_EQ(s.pressure2, 127);
    }
    ASSERT_EQ(host.status.size(), 1u); // once per run
    EXPECT_EQ(host.status[0].first, wxString::FromUTF8(Translate("Detected a tablet.")));
    EXPECT_EQ(host.status[0].second, 0);
    // Three mouse events without a pen sample: full pressure again.
    app->mouseEventsSinceTablet = 3;
    host.frontend.strokes.clear();
    Click(canvas, wxPoint(180, 100));
    Pump();
    ASSERT_EQ(host.frontend.strokes.size(), 1u);
    EXPECT_EQ(host.frontend.strokes[0].pressure2, 255);
    app->pressure = pressure;
    app->mouseEventsSinceTablet = count;

    // With the eraser tool the left button erases, and no radio button is switched for it.
    canvas->SetEraserTool(true);
    canvas->UpdateCursor();
    EXPECT_EQ(canvas->CursorSlot(), ArtProvider::kEraserCursor);
    host.frontend.strokes.clear();
    host.radios.clear();
    Drag(canvas, wxPoint(100, 150), wxPoint(130, 160), 3);
    Pump();
    ASSERT_FALSE(host.frontend.strokes.empty());
    for (const StrokeData& s : host.frontend.strokes) EXPECT_TRUE(s.invert);
    EXPECT_TRUE(host.radios.empty());
}

TEST_F(CanvasTest, SpaceWithTheLeftButtonPansInsteadOfPainting) {
    Open();
    ChooseZoom(7);
    const NavPoint before = navigator->GetCentre(NAV_FRACTIONS);
    MoveMouse(canvas, wxPoint(300, 200));
    input.KeyDown(WXK_SPACE);
    Pump();
    input.MouseDown(wxMOUSE_BTN_LEFT);
    Pump();
    for (int x = 290; x >= 260; x -= 10) MoveMouse(canvas, wxPoint(x, 200));
    input.MouseUp(wxMOUSE_BTN_LEFT);
    input.KeyUp(WXK_SPACE);
    Pump();
    EXPECT_TRUE(host.frontend.strokes.empty());
    const NavPoint after = navigator->GetCentre(NAV_FRACTIONS);
    EXPECT_NEAR((after.x - before.x) * kDocWidth, 20.0, 0.01); // 40 window pixels at 200 %
    EXPECT_FALSE(canvas->IsPanning());
    EXPECT_FALSE(canvas->HasCapture());
}

} // namespace

namespace {

TEST_F(CanvasTest, PaintingNearTheEdgeScrollsAndKeepsThePointOnThePointer) {
    KelImage brush(9, 9, PF_GRAY8);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) brush.Row(y)[x] = 255;
    host.outline = MakeBrushOutline(brush); // 11 x 11: a margin of 5.5 image pixels
    Open();
    ChooseZoom(7);
    const wxSize c = canvas->GetClientSize();
    const NavPoint before = navigator->GetCentre(NAV_FRACTIONS);
    MoveMouse(canvas, wxPoint(c.x - 60, c.y / 2));
    input.MouseDown();
    Pump();
    for (int x = c.x - 38; x <= c.x - 2; x += 6) MoveMouse(canvas, wxPoint(x, c.y / 2));
    Pump();
    const wxPoint pointer = canvas->ScreenToClient(wxGetMousePosition());
    input.MouseUp();
    Pump();
    const NavPoint after = navigator->GetCentre(NAV_FRACTIONS);
    EXPECT_GT(after.x, before.x);
    // The pointer was moved back with the view, and it is still over the last painted point.
    EXPECT_LT(pointer.x, c.x - 2);
    ASSERT_FALSE(host.frontend.strokes.empty());
    const wxPoint expected = ExpectedImagePoint(pointer);
    EXPECT_LE(std::abs(host.frontend.strokes.back().x2 - expected.x), 1);
    EXPECT_EQ(host.frontend.strokes.back().y2, expected.y);
    EXPECT_TRUE(IsPaint(PixelAt(Grab(canvas), pointer.x, pointer.y)));
    EXPECT_EQ(area->GetHorizontalBar()->GetThumbPosition(), int(2000 * after.x - c.x * 0.5));
}

} // namespace
