// What the canvas, the navigator and the canvas area need of the application and the main frame:
// the event queue, the open document, the brush outline, the notifications of the generated
// parameter controls, and the frame's view services. The main frame is one; tests give their own.
// The view services work on the navigator and the canvas area once Link has joined them.
#pragma once

#include "image/rect.h"

#include <memory>

class ArtProvider;
class FrontendAppEvents;
class ImageProxy;
class KelImage;
class KelRleOutline;
class Navigator;
class ScrolledCanvas;
class nyImageApp;
class wxCursor;
class wxString;

class CanvasHost {
public:
    CanvasHost();
    virtual ~CanvasHost();
    CanvasHost(const CanvasHost&) = delete;
    CanvasHost& operator=(const CanvasHost&) = delete;

    // Null once the application is going: the pointer handlers then do nothing.
    virtual FrontendAppEvents* Events() = 0;
    // The open document, or null.
    virtual ImageProxy* Document() = 0;
    // The outline of the current brush, or null when there is none.
    virtual KelRleOutline* GetBrushOutline() { return nullptr; }
    // The application whose tablet state gives the pressure; by default the running one.
    virtual nyImageApp* App();
    virtual const wxCursor* GetCursor(int slot);

    // For the generated parameter controls: down and drag in image pixels, up in window pixels.
    virtual void CanvasMouseDown(IntPoint, int /*button*/) {}
    virtual void CanvasDrag(IntPoint /*from*/, IntPoint /*to*/) {}
    virtual void CanvasMouseUp(IntPoint) {}
    virtual void DrawCanvasOverlay(KelImage&, const IntRect& /*clip*/) {}
    // Shows the eraser (true) or the brush radio button as selected.
    virtual void SelectToolRadio(bool /*eraser*/) {}
    virtual void SetStatusText(const wxString& /*text*/, int /*field*/) {}

    // Joins the navigator, the canvas area and its canvas, and this host.
    void Link(Navigator* navigator, ScrolledCanvas* area);
    Navigator* GetNavigator() const { return navigator_; }
    ScrolledCanvas* GetCanvasArea() const { return area_; }

    IntPoint WindowToImage(IntPoint p) const;
    // Brings the image point into view; answers by how many window pixels the view moved.
    IntPoint EnsureImagePointVisible(IntPoint p);
    // Moves the view by a pointer movement of (dx, dy) window pixels.
    void ScrollView(int dx, int dy);
    void SyncCanvasToNavigator();
    void SyncNavigatorToCanvas(bool horizontal, bool vertical);
    void SetZoom(double scale);
    void FitToScreen();
    void ZoomOriginalSize();

private:
    void AfterZoom();

    Navigator* navigator_ = nullptr;
    ScrolledCanvas* area_ = nullptr;
    std::unique_ptr<ArtProvider> art_;
};
