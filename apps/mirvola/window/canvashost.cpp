/*
 * Keeps two views of one position in step: the navigator, which holds scale and centre, and the
 * scrolled area, which shows the canvas. Link stores both pointers without owning them, and the
 * other methods check for null, so they may be called before it. Centres travel between the two as
 * fractions of the image, and zoom changes go to the navigator first and then through AfterZoom.
 */
#include "window/canvashost.h"

#include "image/kelrle.h"
#include "shell/nyimageapp.h"
#include "window/artprovider.h"
#include "window/imagecanvas.h"
#include "window/imageproxy.h"
#include "window/navigator.h"
#include "window/scrolledcanvas.h"

#include <wx/app.h>

#include <algorithm>

CanvasHost::CanvasHost() = default;
CanvasHost::~CanvasHost() = default;

nyImageApp* CanvasHost::App() {
    // Gives null when the running application is of another class, or when there is none.
    return dynamic_cast<nyImageApp*>(wxTheApp);
}

const wxCursor* CanvasHost::GetCursor(int slot) {
    // Created at the first request and kept, so the cursor pointers handed out come from one
    // provider that lives as long as the host.
    if (!art_) art_ = std::make_unique<ArtProvider>();
    return art_->GetCursor(slot);
}

void CanvasHost::Link(Navigator* navigator, ScrolledCanvas* area) {
    navigator_ = navigator;
    area_ = area;
    if (navigator_) {
        navigator_->SetHost(this);
        navigator_->SetCanvasArea(area_);
    }
    if (area_) area_->GetCanvas()->SetNavigator(navigator_);
    // Comes last: the navigator must know its host and area, and the canvas its navigator, before
    // the view is placed.
    SyncCanvasToNavigator();
}

IntPoint CanvasHost::WindowToImage(IntPoint p) const {
    return navigator_ ? navigator_->WindowToImage(p.x, p.y) : p;
}

IntPoint CanvasHost::EnsureImagePointVisible(IntPoint p) {
    if (!navigator_) return IntPoint(0, 0);
    return navigator_->EnsureVisible(p.x, p.y, NAV_SOURCE);
}

void CanvasHost::ScrollView(int dx, int dy) {
    ImageProxy* document = Document();
    if (!document || !navigator_ || !area_) return;
    const double s = navigator_->GetScale();
    const NavPoint c = navigator_->GetCentre(NAV_FRACTIONS);
    const double w = document->GetWidth(), h = document->GetHeight();
    if (w <= 0 || h <= 0) return;
    // The centre moves against the pointer, so the image follows it. With an image 1000 pixels
    // wide at scale 2, a drag of 100 to the right takes 100 / 2000 = 0.05 off the centre's x.
    navigator_->SetCentre(c.x - dx / (w * s), c.y - dy / (h * s));
    // Read back rather than reused, so the area scrolls to the centre that the navigator really
    // holds.
    const NavPoint moved = navigator_->GetCentre(NAV_FRACTIONS);
    area_->ScrollToCentre(moved.x, moved.y);
}

void CanvasHost::SyncCanvasToNavigator() {
    if (!navigator_ || !area_) return;
    // The navigator takes in the canvas size before its centre is read.
    navigator_->OnCanvasResized();
    const NavPoint c = navigator_->GetCentre(NAV_FRACTIONS);
    area_->ScrollToCentre(c.x, c.y);
}

void CanvasHost::SyncNavigatorToCanvas(bool horizontal, bool vertical) {
    if (!navigator_ || !area_) return;
    // An axis that is not asked for gets a null pointer below and reaches SetCentre as -1.
    double x = -1, y = -1;
    area_->GetViewCentre(horizontal ? &x : nullptr, vertical ? &y : nullptr);
    navigator_->SetCentre(x, y);
    const NavPoint c = navigator_->GetCentre(NAV_FRACTIONS);
    area_->ScrollToCentre(c.x, c.y);
}

void CanvasHost::AfterZoom() {
    if (!navigator_) return;
    if (area_) area_->GetCanvas()->InvalidateAll();
    navigator_->Refresh(false);
    // The view keeps the painted point at least half a brush away from the window edge.
    if (const KelRleOutline* outline = GetBrushOutline())
        navigator_->SetScrollMargin(outline->width / 2.0, outline->height / 2.0, NAV_SOURCE);
}

void CanvasHost::SetZoom(double scale) {
    if (!navigator_) return;
    navigator_->SetScale(scale);
    AfterZoom();
}

void CanvasHost::FitToScreen() {
    ImageProxy* document = Document();
    if (!navigator_ || !area_ || !document) return;
    const wxSize c = area_->GetCanvas()->GetClientSize();
    const int w = document->GetWidth(), h = document->GetHeight();
    if (w <= 0 || h <= 0) return;
    // The smaller ratio lets both sides fit. A 1600 x 900 image in an 800 x 600 canvas gives 0.5
    // and 0.67; 0.5 is taken and the image shows as 800 x 450.
    navigator_->SetScale(std::min(double(c.x) / w, double(c.y) / h));
    AfterZoom();
}

void CanvasHost::ZoomOriginalSize() {
    if (!navigator_) return;
    navigator_->ZoomOriginal();
    AfterZoom();
}
