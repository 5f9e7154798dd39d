/*
 * Turns mouse events into strokes, pans and clicks for the host, and keeps the window's picture in
 * a back buffer. Handlers remember the pointer in window pixels (last_) and in image pixels
 * (previous_) and collect what changed in dirty_. DrawContents then copies the view, the host's
 * overlay and the brush outline into back_ and forces a repaint, in which OnPaint copies back_ out
 * and adds the hint. A press that starts a line or a pan sets its flag and takes the mouse
 * capture; EndStroke undoes both, for a release as for a lost capture.
 */
#include "window/imagecanvas.h"

#include "common/translation.h"
#include "image/kelrle.h"
#include "image/pixelformats.h"
#include "shell/nyimageapp.h"
#include "window/artprovider.h"
#include "window/canvashost.h"
#include "window/frontendevents.h"
#include "window/imagedraw.h"
#include "window/navigator.h"
#include "window/navigatormodel.h"
#include "window/scrolledcanvas.h"
#include "window/strokedata.h"
#include "window/tabletsupport.h"

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/utils.h>

ImageCanvas::ImageCanvas(wxWindow* parent, ScrolledCanvas* area)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSUNKEN_BORDER | wxTAB_TRAVERSAL,
               "panel"),
      area_(area), back_(PF_BGR24) {
    // Every pixel comes from the back buffer: erasing first would only flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    UpdateCursor();
    Bind(wxEVT_PAINT, &ImageCanvas::OnPaint, this);
    Bind(wxEVT_SIZE, &ImageCanvas::OnSize, this);
    Bind(wxEVT_MOTION, &ImageCanvas::OnMouseMotion, this);
    Bind(wxEVT_LEFT_DOWN, &ImageCanvas::OnLeftDown, this);
    // The toolkit can report the second of two quick presses as a double click, so a fast second
    // dab would be lost without this.
    Bind(wxEVT_LEFT_DCLICK, &ImageCanvas::OnLeftDown, this);
    Bind(wxEVT_MIDDLE_DOWN, &ImageCanvas::OnMiddleDown, this);
    Bind(wxEVT_RIGHT_DOWN, &ImageCanvas::OnRightDown, this);
    Bind(wxEVT_LEFT_UP, &ImageCanvas::OnButtonUp, this);
    Bind(wxEVT_MIDDLE_UP, &ImageCanvas::OnButtonUp, this);
    Bind(wxEVT_RIGHT_UP, &ImageCanvas::OnButtonUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &ImageCanvas::OnCaptureLost, this);
    Bind(wxEVT_LEAVE_WINDOW, &ImageCanvas::OnLeave, this);
    Bind(wxEVT_ENTER_WINDOW, &ImageCanvas::OnEnter, this);
}

ImageCanvas::~ImageCanvas() {
    // The toolkit must not keep a capture for a window that is gone.
    if (HasCapture()) ReleaseMouse();
}

CanvasHost* ImageCanvas::Host() const {
    return area_ ? area_->GetHost() : nullptr;
}

bool ImageCanvas::Ready() const {
    CanvasHost* host = Host();
    return host && host->Events() && host->Document();
}

// An empty text hides the hint and leaves hintClearsOnClick_ as it was. The hint is painted over
// the window and not into back_, so a repaint is enough to remove it.
void ImageCanvas::SetHintText(const wxString& text, bool clearOnClick) {
    if (!text.empty()) {
        hint_ = text;
        hintShown_ = true;
        hintClearsOnClick_ = clearOnClick;
    } else {
        hint_.clear();
        hintShown_ = false;
    }
    Refresh(false);
}

void ImageCanvas::ClearHintText() {
    if (hintClearsOnClick_ && hintShown_) SetHintText(wxString(), hintClearsOnClick_);
}

void ImageCanvas::SetPaintingAllowed(bool allowed) {
    paintingAllowed_ = allowed;
    // outlineShown_ starts false, so no brush outline appears before the first call with true.
    outlineShown_ = allowed;
    if (!allowed) {
        SetCursor(*wxSTANDARD_CURSOR);
        return;
    }
    CanvasHost* host = Host();
    if (const wxCursor* cursor = host && cursorSlot_ >= 0 ? host->GetCursor(cursorSlot_) : nullptr)
        SetCursor(*cursor);
}

void ImageCanvas::UpdateCursor() {
    const int slot = eraserTool_ || erasing_ ? ArtProvider::kEraserCursor : ArtProvider::kBrushCursor;
    if (slot == cursorSlot_) return;
    CanvasHost* host = Host();
    const wxCursor* cursor = host ? host->GetCursor(slot) : nullptr;
    // The slot is recorded only when the host had a cursor for it, so a call that came too early
    // is made good by the next one.
    if (!cursor) return;
    cursorSlot_ = slot;
    if (paintingAllowed_) SetCursor(*cursor);
}

void ImageCanvas::InvalidateRect(const IntRect& r) {
    if (r.w < 1 || r.h < 1) return;
    // dirtyValid_ tells whether dirty_ holds anything yet: the first rectangle replaces it, later
    // ones are joined to it.
    if (dirtyValid_)
        dirty_.Union(r);
    else
        dirty_ = r;
    dirtyValid_ = true;
}

void ImageCanvas::InvalidateAll() {
    const wxSize size = GetClientSize();
    InvalidateRect(IntRect(0, 0, size.x, size.y));
}

void ImageCanvas::EndDrawHold() {
    if (drawHold_ > 0) --drawHold_;
    if (drawHold_ == 0)
        if (CanvasHost* host = Host())
            if (FrontendAppEvents* events = host->Events())
                events->PostEvent("canvasdraw", 0, false, nullptr, -1);
}

// Marks two places: where the outline was last painted, and where it belongs around last_. At
// scale 2 a 21 x 21 outline is 42 wide, so with last_.x at 100 the box starts at 100 - 21 - 1 = 78
// and is 44 wide, one spare pixel on each side.
void ImageCanvas::InvalidateOutline() {
    InvalidateRect(outlineDrawn_);
    CanvasHost* host = Host();
    if (!outlineShown_ || !host) return;
    const KelRleOutline* outline = host->GetBrushOutline();
    if (!outline || !outline->width || !outline->height) return;
    const double s = navigator_ ? navigator_->GetScale() : 1.0;
    const double w = outline->width * s, h = outline->height * s;
    InvalidateRect(IntRect(last_.x - i32(w * 0.5) - 1, last_.y - i32(h * 0.5) - 1, i32(w) + 2, i32(h) + 2));
}

void ImageCanvas::DrawOutline() {
    CanvasHost* host = Host();
    if (!outlineShown_ || !host || !navigator_ || !(pointerInside_ || HasCapture())) return;
    KelRleOutline* outline = host->GetBrushOutline();
    if (!outline || !outline->width || !outline->height) return;
    const double s = outlineScale_ = navigator_->GetScale();
    const i32 w = i32(outline->width), h = i32(outline->height);
    // Going to image coordinates and back makes the outline step by whole image pixels when zoomed
    // in.
    const IntPoint q = host->WindowToImage(IntPoint(last_.x, last_.y));
    const IntPoint corner = navigator_->ImageToWindow(q.x - w / 2, q.y - h / 2);
    // The inset grows with the zoom: scale 1 gives 1.5 / 3, cut to 0, and scale 4 gives 4.5 / 3,
    // cut to 1, so a 5 pixel wide brush is then drawn 4 * 5 - 1 = 19 wide.
    const i32 r = i32((0.5 + s) / 3.0);
    const IntRect box(corner.x + r, corner.y + r, i32(s * w - r), i32(s * h - r));
    outline->DrawOutline(&back_, kOutlineColour, &box);
    outlineDrawn_ = IntRect(box.x - 1, box.y - 1, box.w + 2, box.h + 2);
}

void ImageCanvas::DrawContents() {
    if (!dirtyValid_ || drawHold_ != 0) return;
    const KelImage* view = navigator_ ? navigator_->GetViewImage() : nullptr;
    const IntRect all(0, 0, i32(back_.width), i32(back_.height));
    const IntRect clip = IntRect::Intersection(dirty_, all);
    if (!view || !view->HasPixels()) {
        back_.Fill(kNoViewColour, DM_COPY);
    } else if (clip.w > 0 && clip.h > 0) {
        // The view can be smaller than the canvas, so only the shared part is copied, while the
        // overlay gets the whole clip. The outline comes last to lie on top of both.
        const IntRect part = IntRect::Intersection(clip, IntRect(0, 0, i32(view->width), i32(view->height)));
        if (part.w > 0 && part.h > 0) view->BlitRect(part, back_, part.x, part.y, DM_COPY);
        if (CanvasHost* host = Host()) host->DrawCanvasOverlay(back_, clip);
        // Copied over where it was drawn: nothing of the old outline is left to wipe.
        if (IntRect::Intersection(clip, outlineDrawn_) == outlineDrawn_) outlineDrawn_ = IntRect(0, 0, 0, 0);
        DrawOutline();
    }
    // Through the toolkit's own repaint: a device context made outside a paint event draws nothing
    // on some GTK back ends.
    if (clip.w > 0 && clip.h > 0) {
        RefreshRect(wxRect(clip.x, clip.y, clip.w, clip.h), false);
        Update();
    }
    dirtyValid_ = false;
    dirty_ = IntRect(0, 0, 0, 0);
}

void ImageCanvas::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    dc.SetPen(*wxBLACK_PEN);
    const wxRect box = GetUpdateRegion().GetBox();
    DrawImageToDC(back_, dc, IntRect(box.x, box.y, box.width, box.height));
    if (!hintShown_) return;
    const wxSize size = GetClientSize();
    const wxSize text = dc.GetTextExtent(hint_);
    const int x = size.x / 2 - text.x / 2, y = size.y / 2 - text.y / 2;
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRoundedRectangle(x - 2, y - 2, text.x + 4, text.y + 4, 3);
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText(hint_, x, y);
}

void ImageCanvas::OnSize(wxSizeEvent& event) {
    // The hold joins whatever the host invalidates while syncing with the full invalidation below,
    // so drawing waits until back_ has its new size.
    HoldDraw();
    CanvasHost* host = Host();
    const bool main = area_ && area_->GetCanvas() == this;
    if (host && main) host->SyncCanvasToNavigator();
    const wxSize size = GetClientSize();
    if (size.x > 0 && size.y > 0) {
        back_.Create(u32(size.x), u32(size.y), back_.format);
        // New image memory is not cleared: show the empty checkerboard until the view is copied in.
        FillCheckerAll(back_);
    } else {
        back_.Free();
    }
    InvalidateAll();
    EndDrawHold();
    if (navigator_ && main) navigator_->Refresh(false);
    event.Skip();
}

// Polls the tablet, then scales the application's pressure by 255, so 0.5 gives 127. Anything
// below 255 counts as a sign of a tablet and is announced once per canvas; without an application
// the answer is full pressure.
int ImageCanvas::GetPressure() {
    TabletSupport::Poll();
    CanvasHost* host = Host();
    nyImageApp* app = host ? host->App() : nullptr;
    if (!app) return 255;
    const int p = int(app->pressure * 255);
    if (p <= 254 && !tabletDetected_) {
        tabletDetected_ = true;
        host->SetStatusText(wxString::FromUTF8(Translate("Detected a tablet.")), 0);
    }
    return p;
}

int ImageCanvas::StrokeInputPressure() {
    const int p = GetPressure();
    CanvasHost* host = Host();
    nyImageApp* app = host ? host->App() : nullptr;
    // A plain mouse paints at full pressure.
    return !app || app->mouseEventsSinceTablet >= 3 ? 255 : p;
}

// Captures nest in the toolkit while EndStroke releases once, so a second button pressed during a
// line must not capture again.
void ImageCanvas::Capture() {
    if (!HasCapture()) CaptureMouse();
}

void ImageCanvas::OnMouseMotion(wxMouseEvent& event) {
    event.Skip();
    if (!Ready()) return;
    CanvasHost* host = Host();
    const wxPoint pointer = event.GetPosition();
    // Scrolls before the conversion, so that p is taken from the view as it stands after the pan.
    if (panning_) host->ScrollView(pointer.x - last_.x, pointer.y - last_.y);
    const IntPoint p = host->WindowToImage(IntPoint(pointer.x, pointer.y));
    HoldDraw();
    host->CanvasDrag(previous_, p);
    IntPoint shift(0, 0);
    if (painting_ || erasing_) {
        const int pressure = StrokeInputPressure();
        // p is an image point and stays right when the view scrolls; only window positions need
        // the shift. A pointer at x 300 with a shift of 20 is moved to 280, and last_ becomes 280
        // as well.
        shift = host->EnsureImagePointVisible(p);
        if (shift.x != 0 || shift.y != 0) {
            // The view moved under the pointer: move the pointer with it.
            WarpPointer(pointer.x - shift.x, pointer.y - shift.y);
            if (area_ && navigator_) {
                const NavPoint c = navigator_->GetCentre(NAV_FRACTIONS);
                area_->ScrollToCentre(c.x, c.y);
            }
        }
        host->Events()->PostEvent("stroke", 0, false,
                                  new StrokeData(previous_.x, previous_.y, p.x, p.y, erasing_, startLine_,
                                                 previousPressure_, pressure),
                                  -1);
        // Only the first segment of a line is marked as its start; later ones begin at previous_
        // with the pressure the last one ended on.
        startLine_ = false;
        previousPressure_ = pressure;
    }
    // Called before and after last_ moves, so that both the old and the new place are redrawn.
    InvalidateOutline();
    last_ = wxPoint(pointer.x - shift.x, pointer.y - shift.y);
    InvalidateOutline();
    EndDrawHold();
    previous_ = p;
}

void ImageCanvas::OnLeftDown(wxMouseEvent& event) {
    if (event.GetEventType() == wxEVT_LEFT_DCLICK &&
        (painting_ || erasing_ || panning_ || event.GetTimestamp() == lineStartTime_))
        return;
    ClearHintText();
    if (!Ready()) return;
    // Tested before the host hears of the press, so that a pan reaches it as button 2 and not as
    // button 1.
    if (wxGetKeyState(WXK_SPACE)) {
        OnMiddleDown(event);
        return;
    }
    CanvasHost* host = Host();
    const IntPoint p = host->WindowToImage(IntPoint(event.GetX(), event.GetY()));
    host->CanvasMouseDown(p, 1);
    // The host has been told by now: a press reaches it even while painting is off.
    if (!paintingAllowed_) return;
    if (eraserTool_) {
        OnRightDown(event);
        return;
    }
    lineStartTime_ = event.GetTimestamp();
    startLine_ = true;
    painting_ = true;
    previous_ = p;
    previousPressure_ = StrokeInputPressure();
    // previous_ is the pressed point itself, so this posts a first segment of no length and a
    // click without movement still makes a stroke.
    OnMouseMotion(event);
    Capture();
}

// Erases for a right press, or for a left one handed over while the eraser is the tool. erasing_
// must be set before UpdateCursor, which chooses by it. The tool radio is switched only when the
// eraser is not the tool already, and EndStroke switches it back on the same condition.
void ImageCanvas::OnRightDown(wxMouseEvent& event) {
    ClearHintText();
    if (!Ready()) return;
    if (wxGetKeyState(WXK_SPACE)) {
        OnMiddleDown(event);
        return;
    }
    CanvasHost* host = Host();
    const IntPoint p = host->WindowToImage(IntPoint(event.GetX(), event.GetY()));
    host->CanvasMouseDown(p, 3);
    if (!paintingAllowed_) return;
    lineStartTime_ = event.GetTimestamp();
    startLine_ = true;
    erasing_ = true;
    UpdateCursor();
    if (!eraserTool_) host->SelectToolRadio(true);
    previousPressure_ = StrokeInputPressure();
    previous_ = p;
    OnMouseMotion(event);
    Capture();
}

void ImageCanvas::OnMiddleDown(wxMouseEvent& event) {
    event.Skip();
    ClearHintText();
    if (!Ready()) return;
    CanvasHost* host = Host();
    const IntPoint p = host->WindowToImage(IntPoint(event.GetX(), event.GetY()));
    host->CanvasMouseDown(p, 2);
    last_ = event.GetPosition();
    Capture();
    panning_ = true;
}

// The release of any button ends whatever is running, so letting go of the right button also ends
// a left-button line. The point is in window pixels and goes to the host unconverted, unlike the
// image points given to CanvasMouseDown.
void ImageCanvas::EndStroke(const wxPoint& at) {
    CanvasHost* host = Host();
    if (host && host->Events() && host->Document()) host->CanvasMouseUp(IntPoint(at.x, at.y));
    if (HasCapture()) ReleaseMouse();
    // Needs erasing_ as it was during the stroke, so the flags are reset after this line, yet
    // before UpdateCursor, which reads them.
    if (erasing_ && !eraserTool_ && host) host->SelectToolRadio(false);
    panning_ = erasing_ = painting_ = false;
    UpdateCursor();
}

void ImageCanvas::OnButtonUp(wxMouseEvent& event) {
    event.Skip();
    EndStroke(event.GetPosition());
}

void ImageCanvas::OnCaptureLost(wxMouseCaptureLostEvent&) {
    // The capture is already gone; end the line or the pan as a release would.
    EndStroke(ScreenToClient(wxGetMousePosition()));
}

void ImageCanvas::OnLeave(wxMouseEvent& event) {
    event.Skip();
    // Cleared before the redraw so that DrawOutline leaves the outline out, unless the capture is
    // held.
    pointerInside_ = false;
    HoldDraw();
    InvalidateOutline();
    EndDrawHold();
    if (navigator_) navigator_->Refresh(false);
}

void ImageCanvas::OnEnter(wxMouseEvent& event) {
    event.Skip();
    pointerInside_ = true;
    // The window can appear under a resting pointer: no move has said where it is yet.
    last_ = event.GetPosition();
    InvalidateOutline();
}
