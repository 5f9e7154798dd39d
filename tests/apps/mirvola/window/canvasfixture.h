// A canvas area, a navigator and a small stand-in for the engine, joined as the main window joins
// them: the document's original and composited images live here, a "stroke" paints a red square of
// the brush's size into the composited image along the segment, and "canvasdraw" redraws the canvas.
#pragma once

#include "image/kelimage.h"
#include "image/kelrle.h"
#include "image/pixelformats.h"
#include "recordingfrontend.h"
#include "window/canvashost.h"
#include "window/imagecanvas.h"
#include "window/imageproxy.h"
#include "window/navigator.h"
#include "window/scrolledcanvas.h"
#include "window/strokedata.h"
#include "windowharness.h"

#include <wx/choice.h>
#include <wx/sizer.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

// Colour of the document at a pixel: red across, green down, blue fixed, so that no pixel is the paint.
inline u32 DocumentPattern(u32 x, u32 y, u32 w, u32 h) {
    return 0xFF000000u | (x * 255 / w) << 16 | (y * 255 / h) << 8 | 0x80u;
}
constexpr u32 kPaint = 0xFFFF0000u;

class FakeDocument : public DocumentImages {
public:
    FakeDocument(u32 w, u32 h) : original(w, h, PF_RGB32), composited(w, h, PF_RGB32) {
        for (u32 y = 0; y < h; ++y) {
            auto* a = reinterpret_cast<u32*>(original.Row(i32(y)));
            auto* b = reinterpret_cast<u32*>(composited.Row(i32(y)));
            for (u32 x = 0; x < w; ++x) a[x] = b[x] = DocumentPattern(x, y, w, h);
        }
    }
    // Back to the unpainted document.
    void Clean() { original.Blit(composited, 0, 0, DM_COPY); }
    KelImage* LockImage(int kind, int, int) override {
        ++locks[kind];
        return kind == IMAGE_ORIGINAL ? &original : kind == IMAGE_COMPOSITED ? &composited : nullptr;
    }
    void UnlockImage(int kind) override {
        if (--locks[kind] < 0) unbalanced = true;
    }
    void UnmapImages() override {}

    // Paints squares of radius r along the segment; answers the changed rectangle.
    IntRect Paint(const StrokeData& s, int r) {
        const int steps = std::max({std::abs(s.x2 - s.x1), std::abs(s.y2 - s.y1), 1});
        IntRect changed;
        for (int i = 0; i <= steps; ++i) {
            const int x = s.x1 + (s.x2 - s.x1) * i / steps, y = s.y1 + (s.y2 - s.y1) * i / steps;
            const IntRect square =
                IntRect::Intersection(IntRect(x - r, y - r, 2 * r + 1, 2 * r + 1),
                                      IntRect(0, 0, i32(composited.width), i32(composited.height)));
            if (square.w <= 0 || square.h <= 0) continue;
            for (int yy = square.y; yy < square.y + square.h; ++yy) {
                auto* row = reinterpret_cast<u32*>(composited.Row(yy));
                std::fill(row + square.x, row + square.x + square.w, kPaint);
            }
            if (changed.IsUnset())
                changed = square;
            else
                changed.Union(square);
        }
        return changed;
    }

    KelImage original, composited;
    int locks[8] = {};
    bool unbalanced = false;
};

class CanvasFrontend : public RecordingFrontend {
public:
    void OnStroke(FAEvent& e) override {
        const auto* s = dynamic_cast<const StrokeData*>(e.payload.get());
        if (!s) return;
        strokes.push_back(*s);
        if (document && navigator) {
            const IntRect changed = document->Paint(*s, brushRadius);
            if (!changed.IsUnset()) navigator->RefreshImageRect(changed);
        }
    }
    void OnCanvasDraw(FAEvent&) override {
        ++draws;
        if (canvas) canvas->DrawContents();
    }

    std::vector<StrokeData> strokes;
    FakeDocument* document = nullptr;
    Navigator* navigator = nullptr;
    ImageCanvas* canvas = nullptr;
    int brushRadius = 4;
    int draws = 0;
};

class TestCanvasHost : public CanvasHost {
public:
    FrontendAppEvents* Events() override { return &frontend; }
    ImageProxy* Document() override { return proxy.get(); }
    KelRleOutline* GetBrushOutline() override { return outline.get(); }
    void SelectToolRadio(bool eraser) override { radios.push_back(eraser); }
    void SetStatusText(const wxString& text, int field) override { status.push_back({text, field}); }
    void CanvasMouseDown(IntPoint p, int button) override { downs.push_back({p.x, p.y, button}); }

    CanvasFrontend frontend;
    std::unique_ptr<ImageProxy> proxy;
    std::unique_ptr<KelRleOutline> outline;
    std::vector<bool> radios;
    std::vector<std::pair<wxString, int>> status;
    struct Down {
        int x, y, button;
    };
    std::vector<Down> downs;
};

class CanvasTest : public WindowTest {
public:
    static constexpr u32 kDocWidth = 1000, kDocHeight = 700;

protected:
    void SetUp() override {
        WindowTest::SetUp();
        host.frontend.RegisterEventHandlers();
        host.frontend.Queue().hold = 0;
        frame = MakeFrame(wxSize(820, 520), "canvas");
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        navigator = new Navigator(frame, wxID_ANY, wxSize(150, 100));
        area = new ScrolledCanvas(frame, &host, false);
        row->Add(navigator, 0, wxALL, 5);
        row->Add(area, 1, wxEXPAND);
        frame->SetSizer(row);
        area->SetSplitView(0);
        navigator->SetShowTransparency(false);
        host.Link(navigator, area);
        canvas = area->GetCanvas();
        host.frontend.navigator = navigator;
        host.frontend.canvas = canvas;
        // The application runs its queue whenever the toolkit is idle.
        frame->Bind(wxEVT_IDLE, [this](wxIdleEvent&) { host.frontend.ProcessPendingEvents(); });
        frame->Layout();
        Pump(100);
    }
    void TearDown() override {
        host.frontend.Queue().Clear(true);
        WindowTest::TearDown();
    }

    void Pump(int milliseconds = 30) {
        Settle(milliseconds);
        host.frontend.ProcessPendingEvents();
        Settle(10);
    }

    // Opens the document as the application does after a successful open.
    void Open() {
        host.proxy = std::make_unique<ImageProxy>(document, "test.png");
        host.frontend.document = &document;
        navigator->SetImage(host.proxy.get());
        host.ZoomOriginalSize();
        area->SelectOriginalSize();
        navigator->SetDisplayMode(IMAGE_COMPOSITED);
        Pump(50);
    }

    // The user's choice of a zoom step.
    void ChooseZoom(int index) {
        wxChoice* choice = area->GetZoomChoice();
        choice->SetSelection(index);
        wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
        event.SetInt(index);
        event.SetEventObject(choice);
        choice->ProcessWindowEvent(event);
        Pump(30);
    }

    // The image pixel under a canvas point: the canvas centre shows the view centre, and every
    // window pixel away from it is 1 / scale image pixels.
    wxPoint ExpectedImagePoint(const wxPoint& window) const {
        const wxSize c = canvas->GetClientSize();
        const NavPoint centre = navigator->GetCentre(NAV_FRACTIONS);
        const double s = navigator->GetScale();
        auto pixel = [](double v) { return int(std::floor(v + 1e-6)); };
        return wxPoint(pixel((window.x - c.x / 2) / s + centre.x * kDocWidth),
                       pixel((window.y - c.y / 2) / s + centre.y * kDocHeight));
    }

    FakeDocument document{kDocWidth, kDocHeight};
    TestCanvasHost host;
    wxFrame* frame = nullptr;
    Navigator* navigator = nullptr;
    ScrolledCanvas* area = nullptr;
    ImageCanvas* canvas = nullptr;
};

inline bool IsPaint(const wxColour& c) {
    return c.Red() == 255 && c.Green() == 0 && c.Blue() == 0;
}
