// The application's side of canvas input for the parameter controls: the canvas hands its points over
// in image pixels, the controls take them as fractions of the document's size.
#include "window/canvasoverlay.h"
#include "window/dialoginfo.h"
#include "window/frontendapp.h"
#include "window/mainframe.h"
#include "window/navigator.h"
#include "window/photodialoginfo.h"

#include <wx/gdicmn.h>

#include <optional>

namespace {

std::optional<ImageFractionPoint> ToFractions(ImageProxy& document, IntPoint p) {
    const int width = document.GetWidth(), height = document.GetHeight();
    if (width <= 0 || height <= 0) return std::nullopt;
    return ImageFractionPoint{float(p.x) / float(width), float(p.y) / float(height)};
}

bool AnyWantsCanvas(const DialogInfo& info) {
    for (int i = 0; i < info.GetControlCount(); ++i)
        if (info.GetControl(i)->WantsCanvasEvents()) return true;
    return false;
}

} // namespace

DialogInfo* FrontendApp::CanvasControls() const {
    if (!frame_ || !document_) return nullptr;
    return frame_->GetPhotoDialogInfo();
}

void FrontendApp::CanvasMouseDown(IntPoint at, int button) {
    DialogInfo* info = CanvasControls();
    if (!info) return;
    if (const auto p = ToFractions(*document_, at)) info->OnCanvasMouseDown(*p, button);
}

void FrontendApp::CanvasDrag(IntPoint from, IntPoint to) {
    DialogInfo* info = CanvasControls();
    if (!info) return;
    const auto a = ToFractions(*document_, from), b = ToFractions(*document_, to);
    if (a && b) info->OnCanvasMouseDrag(*a, *b);
}

void FrontendApp::CanvasMouseUp(IntPoint at) {
    DialogInfo* info = CanvasControls();
    if (!info) return;
    if (const auto p = ToFractions(*document_, at)) info->OnCanvasMouseUp(*p);
}

void FrontendApp::DrawCanvasOverlay(KelImage& back, const IntRect& clip) {
    DialogInfo* info = CanvasControls();
    // Copying the back buffer through a bitmap costs; only a control that draws is worth it.
    if (!info || !AnyWantsCanvas(*info)) return;
    Navigator* navigator = frame_->GetNavigator();
    if (!navigator) return;
    const FloatRect inImage = navigator->WindowRectToNormalized(clip);
    const wxRect drawn(clip.x, clip.y, clip.w, clip.h);
    DrawOnImagePart(back, clip, [&](wxDC& dc) {
        info->DrawCanvasOverlay(dc, drawn, ImageFractionRect{inImage.x, inImage.y, inImage.w, inImage.h});
    });
}
