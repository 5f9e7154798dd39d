/*
 * Shows a thumbnail of the image and moves the main canvas when the user drags in it. The base
 * model keeps scale, centre and coordinate conversion; this class ties it to the windows. Mouse
 * input changes the centre, and ScrollCanvasToCentre passes it on to the scrolled area. In the
 * other direction RenderView composes the canvas picture in viewBuffer_ and posts "canvasdraw",
 * while ShowThumbnail repaints the control itself. Image pixels are used between Map and Unmap,
 * which must stay paired.
 */
#include "window/navigator.h"

#include "window/canvashost.h"
#include "window/frontendevents.h"
#include "window/imagecanvas.h"
#include "window/imagedraw.h"
#include "window/imageproxy.h"
#include "window/scrolledcanvas.h"

#include <wx/dcclient.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>

Navigator::Navigator(wxWindow* parent, wxWindowID id, const wxSize& size)
    : wxControl(parent, id, wxDefaultPosition, size, wxSUNKEN_BORDER | wxTAB_TRAVERSAL, wxDefaultValidator,
                "control") {
    // OnPaint does all the drawing; the toolkit does not erase the background first, which avoids
    // flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_SIZE, &Navigator::OnSize, this);
    Bind(wxEVT_PAINT, &Navigator::OnPaint, this);
    for (const wxEventTypeTag<wxMouseEvent>& type :
         {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_RIGHT_DOWN,
          wxEVT_RIGHT_UP, wxEVT_MOTION, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DCLICK, wxEVT_RIGHT_DCLICK,
          wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW, wxEVT_MOUSEWHEEL})
        Bind(type, &Navigator::OnMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &Navigator::OnCaptureLost, this);
    // A small starting size, replaced by the client size in OnSize.
    SetNavigatorSize(10, 10);
}

Navigator::~Navigator() {
    // A window must not be destroyed while it still holds the mouse capture.
    if (HasCapture()) ReleaseMouse();
}

ImageCanvas* Navigator::MainCanvas() const {
    return area_ ? area_->GetCanvas() : nullptr;
}

void Navigator::ScrollCanvasToCentre() {
    if (!area_) return;
    // The centre is asked for as fractions of the image, so it holds at any scale.
    const NavPoint c = GetCentre(NAV_FRACTIONS);
    area_->ScrollToCentre(c.x, c.y);
}

void Navigator::SetImage(ImageProxy* image) {
    image_ = image;
    if (image_) {
        const KelImage* original = image_->Map(0);
        KelImageNavigator::SetImage(original, -1, -1, true, true);
        // The scroll area is the image at the current scale: 800 pixels at 0.5 give 400. The scale
        // is read after the model has taken the new image.
        if (area_ && original)
            area_->SetScrollArea(int(original->width * GetScale()), int(original->height * GetScale()));
        image_->Unmap();
    } else {
        ClearSource();
    }
    KelImageNavigator::Update(true);
}

void Navigator::SetScale(double s) {
    // Qualified, as a plain SetScale would call this method again. The scroll area is resized
    // before centring, so that the scroll position is set against the new range.
    KelImageNavigator::SetScale(s);
    if (area_ && image_) area_->SetScrollArea(int(imageWidth * GetScale()), int(imageHeight * GetScale()));
    ScrollCanvasToCentre();
}

void Navigator::ZoomOriginal() {
    SetScaleOne();
    if (area_ && image_) area_->SetScrollArea(int(imageWidth * GetScale()), int(imageHeight * GetScale()));
    ScrollCanvasToCentre();
}

void Navigator::SetDisplayMode(int kind) {
    displayKind_ = kind;
    RefreshAll();
}

void Navigator::RefreshAll() {
    if (ImageCanvas* canvas = MainCanvas()) canvas->InvalidateAll();
    KelImageNavigator::Update(false);
}

void Navigator::RefreshImageRect(const IntRect& r) {
    // Both corners are converted, the far one just past the rectangle, so the size follows from
    // the rounded window positions. With the image origin at the window's corner and scale 2, a
    // rectangle at 10 with width 5 becomes 20 to 30.
    const IntPoint a = ImageToWindow(r.x, r.y);
    const IntPoint b = ImageToWindow(r.x + r.w, r.y + r.h);
    if (ImageCanvas* canvas = MainCanvas()) canvas->InvalidateRect(IntRect(a.x, a.y, b.x - a.x, b.y - a.y));
    KelImageNavigator::Update(false);
}

void Navigator::OnCanvasResized() {
    if (ImageCanvas* canvas = MainCanvas()) {
        const wxSize size = canvas->GetClientSize();
        // Clamped before the cast, since a negative size would turn into a huge unsigned one.
        SetViewSize(u32(std::max(size.x, 0)), u32(std::max(size.y, 0)));
    }
    KelImageNavigator::Update(true);
}

namespace {

// Truncated toward zero; a value a rounding error away from a whole number is that number, so that
// the window pixel showing image pixel n at scale 1 maps back to n and not to n - 1.
i32 ToPixel(double v) {
    // 41.99999995 gives 42, while 41.9 is cut to 41.
    const double whole = std::round(v);
    return i32(std::fabs(v - whole) < 1e-6 ? whole : v);
}

} // namespace

IntPoint Navigator::ImageToWindow(i32 x, i32 y) const {
    const NavPoint p = ConvertPoint({double(x), double(y)}, NAV_SOURCE, NAV_VIEW);
    return IntPoint(ToPixel(p.x), ToPixel(p.y));
}

IntPoint Navigator::WindowToImage(i32 x, i32 y) const {
    const NavPoint p = ConvertPoint({double(x), double(y)}, NAV_VIEW, NAV_SOURCE);
    return IntPoint(ToPixel(p.x), ToPixel(p.y));
}

IntRect Navigator::GetImageRectInWindow() const {
    ImageCanvas* canvas = MainCanvas();
    if (!canvas) return IntRect(0, 0, 0, 0);
    const wxSize size = canvas->GetClientSize();
    IntPoint a = ImageToWindow(0, 0);
    IntPoint b = ImageToWindow(i32(sourceWidth) - 1, i32(sourceHeight) - 1);
    // The corners are kept inside the window: with 400 pixels of width, an image reaching from -50
    // to 600 gives 0 and 399. Both ends count as part of the image, hence the + 1 in the width,
    // here 400.
    a.x = std::clamp(a.x, 0, std::max(size.x - 1, 0));
    b.x = std::clamp(b.x, 0, std::max(size.x - 1, 0));
    a.y = std::clamp(a.y, 0, std::max(size.y - 1, 0));
    b.y = std::clamp(b.y, 0, std::max(size.y - 1, 0));
    return IntRect(a.x, a.y, b.x - a.x + 1, b.y - a.y + 1);
}

FloatRect Navigator::WindowRectToNormalized(const IntRect& r) const {
    // A source without width or height would lead to a division by zero below.
    if (!area_ || !sourceWidth || !sourceHeight) return FloatRect(0, 0, 0, 0);
    const IntPoint a = WindowToImage(r.x, r.y);
    const IntPoint b = WindowToImage(r.x + r.w, r.y + r.h);
    const float w = float(sourceWidth), h = float(sourceHeight);
    return FloatRect(a.x / w, a.y / h, (b.x - a.x + 1) / w, (b.y - a.y + 1) / h);
}

void Navigator::RenderView(const FloatRect& src, const IntRect& dst, bool redraw) {
    // The buffer follows the view size and is freed when the view has no area; the drawing below
    // tests HasPixels for that reason.
    if (viewBuffer_.width != viewWidth || viewBuffer_.height != viewHeight || !viewBuffer_.HasPixels()) {
        if (viewWidth && viewHeight)
            viewBuffer_.Create(viewWidth, viewHeight, viewBuffer_.format);
        else
            viewBuffer_.Free();
    }
    const bool drawable = dst.w > 0 && dst.h > 0 && image_;
    // An opaque image will cover dst, so the checker is needed just around it. With transparency
    // on display, or nothing to draw, it fills the whole buffer.
    if (!ShowsTransparency() && drawable)
        FillCheckerAround(viewBuffer_, dst);
    else
        FillCheckerAll(viewBuffer_);
    if (image_) {
        if (redraw)
            if (ImageCanvas* canvas = MainCanvas()) canvas->InvalidateAll();
        const KelImage* shown = image_->Map(displayKind_);
        if (shown && shown->HasPixels() && drawable && viewBuffer_.HasPixels()) {
            // The model draws from its source; here the source is the image of the kind on display.
            std::unique_ptr<omNavSourceImage> kept = std::move(source_);
            source_ = std::make_unique<omNavSourceImage>(shown);
            DrawSourceRect(src, dst, ShowsTransparency());
            // Put back before Unmap, so that the temporary source is gone before the pixels it
            // refers to are released.
            source_ = std::move(kept);
        }
        image_->Unmap();
    }
    // Reported without an image too, so that the canvas then shows the bare checker.
    if (viewBuffer_.HasPixels()) ViewImageChanged(viewBuffer_);
}

void Navigator::Sleep(int milliseconds) {
    wxMilliSleep(unsigned(milliseconds));
}

void Navigator::ShowThumbnail(const KelImage& image) {
    // Only the address is kept for OnPaint, so the image must stay alive until another one
    // replaces it.
    thumbnailShown_ = &image;
    Refresh(false);
    // Paints now instead of at the next idle moment. Qualified because the model base has an
    // Update of its own.
    if (IsShownOnScreen()) wxWindow::Update();
}

void Navigator::ViewImageChanged(const KelImage& image) {
    // The address is kept and the drawing is left to the event's handler, so the buffer has to
    // stay in place after this call.
    viewImage_ = &image;
    if (host_)
        if (FrontendAppEvents* events = host_->Events())
            events->PostEvent("canvasdraw", 0, false, nullptr, -1);
}

void Navigator::LockSource() {
    // Locks nest: the first one maps and the last unlock unmaps, so two locks and two unlocks make
    // one Map and one Unmap. Without an image nothing is counted.
    if (image_ && lockCount_++ == 0) image_->Map(displayKind_);
}

void Navigator::UnlockSource() {
    if (image_ && lockCount_ > 0 && --lockCount_ == 0) image_->Unmap();
}

void Navigator::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (thumbnailShown_ && thumbnailShown_->HasPixels()) {
        DrawImageToDC(*thumbnailShown_, dc,
                      IntRect(0, 0, i32(thumbnailShown_->width), i32(thumbnailShown_->height)));
    } else {
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
    }
}

void Navigator::OnSize(wxSizeEvent& event) {
    const wxSize size = GetClientSize();
    // A collapsed control keeps its last navigator size; the model is not given a zero one.
    if (size.x >= 1 && size.y >= 1) {
        SetNavigatorSize(u32(size.x), u32(size.y));
        KelImageNavigator::Update(true);
    }
    event.Skip();
}

void Navigator::OnMouse(wxMouseEvent& event) {
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN) {
        if (!HasCapture()) CaptureMouse();
        BeginDrag(event.GetX(), event.GetY());
    } else if (type == wxEVT_LEFT_UP) {
        if (HasCapture()) ReleaseMouse();
        EndDrag();
    } else if (type == wxEVT_MOTION && event.ButtonIsDown(wxMOUSE_BTN_ANY)) {
        // A drag has to start with a left press in this control; motion with a button pressed
        // elsewhere is ignored.
        if (!HasCapture()) return;
        DragTo(event.GetX(), event.GetY());
    } else {
        event.Skip();
        return;
    }
    // Reached after a press, a drag step or a release, so the canvas follows the thumbnail during
    // the whole drag.
    ScrollCanvasToCentre();
    event.Skip();
}

void Navigator::OnCaptureLost(wxMouseCaptureLostEvent&) {
    // The capture is already gone, so the drag is ended without ReleaseMouse. wxWidgets expects
    // every window that captures the mouse to handle this event.
    EndDrag();
}
