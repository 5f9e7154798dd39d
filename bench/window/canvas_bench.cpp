// Prints what a person waits for on the canvas, on a virtual display (run under xvfb-run): one stroke
// segment from the pointer movement to the painted pixels on the screen, and one zoom step or one
// scroll step, with a 12-megapixel document in a 1200 x 800 canvas. The engine is a stand-in that
// paints a square of 9 x 9 pixels per point into the composited image.
#include "../benchutil.h"
#include "image/kelimage.h"
#include "image/pixelformats.h"
#include "window/canvashost.h"
#include "window/frontendevents.h"
#include "window/imagecanvas.h"
#include "window/imageproxy.h"
#include "window/navigator.h"
#include "window/nyscrollbar.h"
#include "window/scrolledcanvas.h"
#include "window/strokedata.h"

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <X11/extensions/XTest.h>
#include <gdk/gdk.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Stands in for the engine's picture store. Both images live as members for as long as the object
// does, so the pointers handed out by LockImage stay valid without any locking or mapping.
class Document : public DocumentImages {
public:
    // Fills both images with the same opaque gradient: red grows with x, green with y. At x = 2000
    // of 4000, red is 2000 * 255 / 4000 = 127. The constant blue of 0x80 keeps the background from
    // matching the pure red that ShowsPaint looks for.
    Document(u32 w, u32 h) : original(w, h, PF_RGB32), composited(w, h, PF_RGB32) {
        for (u32 y = 0; y < h; ++y) {
            auto* a = reinterpret_cast<u32*>(original.Row(i32(y)));
            auto* b = reinterpret_cast<u32*>(composited.Row(i32(y)));
            for (u32 x = 0; x < w; ++x)
                a[x] = b[x] = 0xFF000000u | (x * 255 / w) << 16 | (y * 255 / h) << 8 | 0x80;
        }
    }
    // A kind other than these two gives null.
    KelImage* LockImage(int kind, int, int) override {
        return kind == IMAGE_ORIGINAL ? &original : kind == IMAGE_COMPOSITED ? &composited : nullptr;
    }
    void UnlockImage(int) override {}
    void UnmapImages() override {}
    KelImage original, composited;
};

// Only painting and drawing do anything here.
class Frontend : public FrontendAppEvents {
public:
    void OnOpacityChoice(FAEvent&) override {}
    void OnFilterChoice(FAEvent&) override {}
    void OnBlendModeChoice(FAEvent&) override {}
    void OnPresets(FAEvent&) override {}
    void OnOpenWithName(FAEvent&) override {}
    void OnOpenWithoutName(FAEvent&) override {}
    void OnExamples(FAEvent&) override {}
    void OnFillAll(FAEvent&) override {}
    void OnUndo(FAEvent&) override {}
    void OnRedo(FAEvent&) override {}
    void OnSaveAs(FAEvent&) override {}
    void OnBrushSize(FAEvent&) override {}
    void OnSelectBrush(FAEvent&) override {}
    void OnAbout(FAEvent&) override {}
    void OnSupport(FAEvent&) override {}
    void OnHelp(FAEvent&) override {}
    void OnCheckForUpdate(FAEvent&) override {}
    void OnFilterSettingsNotebook(FAEvent&) override {}
    void OnRestartCurPreset(FAEvent&) override {}
    void OnQuitApp(FAEvent&) override {}
    void OnResetNeedSave(FAEvent&) override {}
    void OnUpdateDialogs(FAEvent&) override {}
    void OnUpdateThumbnails(FAEvent&) override {}
    void OnTabletRadius(FAEvent&) override {}
    void OnTabletOpacity(FAEvent&) override {}
    void OnDelayedStart(FAEvent&) override {}
    void OnSelectPreview(FAEvent&) override {}
    void OnFilteringDone(FAEvent&) override {}
    void OnClearCanvas(FAEvent&) override {}
    void OnAllowPainting(FAEvent&) override {}

    // Paints the segment into the composited image only and then asks the navigator for one
    // refresh. The count goes up even if the whole segment lies off the picture, because main
    // waits for it to change.
    void OnStroke(FAEvent& e) override {
        const auto* s = dynamic_cast<const StrokeData*>(e.payload.get());
        ++strokes;
        // One step per pixel along the longer axis, so the squares leave no gaps. From (0,0) to
        // (12,6) there are 12 steps and 13 squares, the last one exactly on the end point. The
        // minimum of 1 keeps the divisions below defined when both points are the same.
        const int steps = std::max({std::abs(s->x2 - s->x1), std::abs(s->y2 - s->y1), 1});
        IntRect changed;
        for (int i = 0; i <= steps; ++i) {
            // Starting 4 before the point centres the 9 x 9 square on it. The clipping keeps the
            // row writes inside the image: at x = 2 the square would cover -2 to 6 and is cut to 0
            // to 6.
            const IntRect r = IntRect::Intersection(
                IntRect(s->x1 + (s->x2 - s->x1) * i / steps - 4, s->y1 + (s->y2 - s->y1) * i / steps - 4, 9,
                        9),
                IntRect(0, 0, i32(document->composited.width), i32(document->composited.height)));
            if (r.w <= 0 || r.h <= 0) continue;
            for (int y = r.y; y < r.y + r.h; ++y) {
                auto* row = reinterpret_cast<u32*>(document->composited.Row(y));
                std::fill(row + r.x, row + r.x + r.w, 0xFFFF0000u);
            }
            if (changed.IsUnset())
                changed = r;
            else
                changed.Union(r);
        }
        // One refresh with the box around all squares, sent after the pixels are written; a
        // segment wholly outside the picture asks for none.
        if (!changed.IsUnset()) navigator->RefreshImageRect(changed);
    }
    void OnCanvasDraw(FAEvent&) override {
        if (canvas) canvas->DrawContents();
    }
    // The three pointers are borrowed. main sets them before it first drains events, so the
    // handlers find their targets.
    Document* document = nullptr;
    Navigator* navigator = nullptr;
    ImageCanvas* canvas = nullptr;
    int strokes = 0;
};

// Document() gives null until main makes the proxy, so the window is laid out before there is a
// picture.
class Host : public CanvasHost {
public:
    FrontendAppEvents* Events() override { return &frontend; }
    ImageProxy* Document() override { return proxy.get(); }
    Frontend frontend;
    std::unique_ptr<ImageProxy> proxy;
};

// Runs the toolkit's and the front end's events until both are idle and the X server is done.
void Drain(Host& host) {
    // Handling the toolkit's pending events or the front end's queue can create new work for the
    // main loop, such as a repaint, which a later round picks up. The iterations do not block.
    for (int round = 0; round < 3; ++round) {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        wxTheApp->ProcessPendingEvents();
        host.frontend.ProcessPendingEvents();
    }
    // Waits until the X server has carried out the requests sent so far, so timings include its
    // work and a screen grab afterwards sees the result.
    gdk_display_sync(gdk_display_get_default());
}

// The screen pixel at a screen point is the paint colour.
bool ShowsPaint(const wxPoint& at) {
    // Reads the root window and not the canvas's own buffers, so it tests what has really reached
    // the screen. A failed grab counts as no paint.
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), at.x, at.y, 1, 1);
    if (!pixbuf) return false;
    const guchar* p = gdk_pixbuf_get_pixels(pixbuf);
    const bool red = p[0] == 255 && p[1] == 0 && p[2] == 0;
    g_object_unref(pixbuf);
    return red;
}

struct Figures {
    std::vector<double> ms;
    // Sorts the values in place, so their measured order is lost. With 60 runs the median is
    // element 30, the upper of the two middle values.
    void Print(const char* what) {
        std::sort(ms.begin(), ms.end());
        std::printf("  %-34s median %6.2f ms, worst %6.2f ms (%zu runs)\n", what, ms[ms.size() / 2],
                    ms.back(), ms.size());
    }
};

} // namespace

int main(int argc, char** argv) {
    // Line buffering shows each result as soon as it is printed, even through a pipe; it has to be
    // set before the first output.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) {
        std::printf("canvas: no display, not measured (run under xvfb-run)\n");
        return 0;
    }
    {
        // The inner block ends before wxEntryCleanup, so the host and the document are gone by
        // then. The document is declared first and therefore outlives the host and its proxy.
        Document document(4000, 3000);
        Host host;
        host.frontend.RegisterEventHandlers();
        host.frontend.Queue().hold = 0;
        auto* frame = new wxFrame(nullptr, wxID_ANY, "canvas", wxPoint(0, 0));
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        auto* navigator = new Navigator(frame, wxID_ANY, wxSize(150, 100));
        auto* area = new ScrolledCanvas(frame, &host, false);
        row->Add(navigator, 0, wxALL, 5);
        row->Add(area, 1, wxEXPAND);
        frame->SetSizer(row);
        area->SetSplitView(0);
        navigator->SetShowTransparency(false);
        host.Link(navigator, area);
        ImageCanvas* canvas = area->GetCanvas();
        host.frontend.document = &document;
        host.frontend.navigator = navigator;
        host.frontend.canvas = canvas;
        frame->SetClientSize(1400, 900);
        frame->Show();
        Drain(host);
        // The window system answers the showing of a window with events of its own; the pause lets
        // them arrive for the second drain.
        wxMilliSleep(100);
        Drain(host);
        // Grow or shrink the frame until the canvas is 1200 x 800.
        for (int i = 0; i < 4; ++i) {
            // Adds what the canvas lacks to the frame: a canvas of 1185 x 780 makes the frame 15
            // wider and 20 higher. Once the size fits, the difference is zero and further rounds
            // change nothing.
            const wxSize c = canvas->GetClientSize();
            frame->SetClientSize(frame->GetClientSize() + wxSize(1200, 800) - c);
            wxMilliSleep(50);
            Drain(host);
        }
        host.proxy = std::make_unique<ImageProxy>(document, "photo.jpg");
        navigator->SetImage(host.proxy.get());
        host.ZoomOriginalSize();
        // Strokes change only the composited image, so the canvas must show that one for the paint
        // to be seen.
        navigator->SetDisplayMode(IMAGE_COMPOSITED);
        Drain(host);
        const wxSize c = canvas->GetClientSize();
        std::printf("canvas %d x %d, document 4000 x 3000 (12 Mpx)\n", c.x, c.y);

        wxUIActionSimulator input;
        Display* x11 = gdk_x11_display_get_xdisplay(gdk_display_get_default());
        bench::Clock::time_point motionAt;
        // Bound last, so called first: the moment the toolkit hands the movement to the canvas.
        canvas->Bind(wxEVT_MOTION, [&](wxMouseEvent& event) {
            motionAt = bench::Clock::now();
            // Passes the movement on to the canvas's own handlers; without this it would end here
            // and no stroke would follow.
            event.Skip();
        });
        for (int step : {6, 7, 3}) {
            area->ChooseZoomStep(step);
            Drain(host);
            // Two clocks for the same segment: figures starts when the movement is sent, inside
            // when the canvas receives it, so the difference is the delivery time.
            Figures figures, inside;
            int lost = 0, unpainted = 0;
            const wxPoint start = canvas->ClientToScreen(wxPoint(200, 200));
            input.MouseMove(start);
            wxMilliSleep(20);
            Drain(host);
            input.MouseDown();
            // The capture shows that the press has reached the canvas. The sleeps add up to at
            // most 200 * 5 ms = 1 s.
            for (int i = 0; i < 200 && !canvas->HasCapture(); ++i) {
                wxMilliSleep(5);
                Drain(host);
            }
            for (int i = 1; i <= 60; ++i) {
                const int before = host.frontend.strokes;
                const auto t0 = bench::Clock::now();
                // Straight to the X server's test extension: the toolkit's simulator waits on its own.
                const wxPoint to = start + wxPoint(i * 12, (i % 10) * 6);
                // The targets zigzag to the right and stay inside the canvas: the last is 720
                // right of the start, at x = 920 of 1200, and y never passes 254.
                XTestFakeMotionEvent(x11, -1, to.x, to.y, 0);
                // Xlib buffers requests; unsent, the movement could wait there while the clock
                // runs.
                XFlush(x11);
                // Until the segment is painted, drawn and on the screen.
                while (host.frontend.strokes == before || host.frontend.Queue().Count() > 0) {
                    g_main_context_iteration(nullptr, FALSE);
                    host.frontend.ProcessPendingEvents();
                    if (bench::SecondsSince(t0) > 2) break;
                }
                gdk_display_sync(gdk_display_get_default());
                // A movement without a stroke enters neither list, so the printed number of runs
                // is 60 less the lost ones.
                if (host.frontend.strokes == before) {
                    ++lost;
                    continue;
                }
                // Both times are stored before ShowsPaint runs, which keeps the cost of the screen
                // grab out of them. A segment not yet visible stays in the lists and is only
                // counted.
                figures.ms.push_back(bench::SecondsSince(t0) * 1e3);
                inside.ms.push_back(bench::SecondsSince(motionAt) * 1e3);
                // The timing counts only when the paint is there by then.
                if (!ShowsPaint(to)) ++unpainted;
            }
            input.MouseUp();
            // The stroke should be over before the next zoom step is chosen.
            for (int i = 0; i < 200 && canvas->HasCapture(); ++i) {
                wxMilliSleep(5);
                Drain(host);
            }
            char what[64];
            std::snprintf(what, sizeof what,
                          "stroke segment at %s:", area->GetZoomChoice()->GetString(step).utf8_str().data());
            figures.Print(what);
            inside.Print("  of it from the canvas's event on:");
            if (unpainted) std::printf("  %d segments not yet on the screen when timed\n", unpainted);
            if (lost) std::printf("  %d movements gave no event within 2 s\n", lost);
        }

        Figures zoom;
        // Up from 6 to 11, down to 0 and back to 6: 22 steps, which over three rounds make 66
        // runs.
        const int steps[] = {6, 7, 8, 9, 10, 11, 10, 9, 8, 7, 6, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};
        for (int round = 0; round < 3; ++round)
            for (int step : steps) {
                const auto t0 = bench::Clock::now();
                area->ChooseZoomStep(step);
                Drain(host);
                zoom.ms.push_back(bench::SecondsSince(t0) * 1e3);
            }
        zoom.Print("zoom step:");

        // The labels printed below are fixed to these two step numbers, so both must be changed
        // together.
        for (int step : {6, 8}) {
            area->ChooseZoomStep(step);
            Drain(host);
            Figures scroll;
            nyScrollBar* bar = area->GetHorizontalBar();
            for (int i = 0; i < 60; ++i) {
                const auto t0 = bench::Clock::now();
                // Thirty steps ask for 40 units forward each, 1200 in all, and thirty go back.
                bar->SetThumbPosition(bar->GetThumbPosition() + (i < 30 ? 40 : -40));
                // Tells the bar's listeners of the move as dragging the thumb would. It carries
                // the position read back from the bar, not the one asked for.
                wxScrollEvent event(wxEVT_SCROLL_THUMBTRACK, bar->GetId(), bar->GetThumbPosition(),
                                    wxHORIZONTAL);
                event.SetEventObject(bar);
                bar->ProcessWindowEvent(event);
                Drain(host);
                scroll.ms.push_back(bench::SecondsSince(t0) * 1e3);
            }
            scroll.Print(step == 6 ? "scroll step at 100%:" : "scroll step at 300%:");
        }
        // Emptied while the windows still exist, since the handlers use plain pointers to the
        // navigator and the canvas.
        host.frontend.Queue().Clear(true);
        frame->Destroy();
        // Destroy only schedules the frame for deletion; draining carries it out while the host,
        // to which the canvas area was given a pointer, is still alive.
        Drain(host);
    }
    wxEntryCleanup();
    return 0;
}
