// The side panel's thumbnail of the whole document with a frame around the part the canvas shows.
// Dragging the frame or clicking beside it moves the view. It owns the view model and connects it to
// the document's images, the canvas area and the front end: every new view buffer posts "canvasdraw".
#pragma once

#include "image/rect.h"
#include "window/navigatormodel.h"

#include <wx/control.h>

class CanvasHost;
class ImageCanvas;
class ImageProxy;
class ScrolledCanvas;

class Navigator : public wxControl, public KelImageNavigator {
public:
    Navigator(wxWindow* parent, wxWindowID id, const wxSize& size);
    ~Navigator() override;

    void SetHost(CanvasHost* host) { host_ = host; }
    void SetCanvasArea(ScrolledCanvas* area) { area_ = area; }
    ScrolledCanvas* GetCanvasArea() const { return area_; }

    void SetImage(ImageProxy* image);
    void SetScale(double s);
    void ZoomOriginal();
    // 0 shows the original, 2 the composited result.
    void SetDisplayMode(int kind);
    int GetDisplayMode() const { return displayKind_; }
    void RefreshAll();
    // r in source pixels.
    void RefreshImageRect(const IntRect& r);
    void OnCanvasResized();
    const KelImage* GetViewImage() const { return viewImage_; }

    IntPoint ImageToWindow(i32 x, i32 y) const;
    IntPoint WindowToImage(i32 x, i32 y) const;
    // The canvas rectangle the image covers.
    IntRect GetImageRectInWindow() const;
    FloatRect WindowRectToNormalized(const IntRect& r) const;

    // The model's hooks.
    void RenderView(const FloatRect& src, const IntRect& dst, bool redraw) override;
    void FinishRender() override {}
    bool IsRendering() const override { return false; }
    void EndRenderJob(void*) override {}
    void Sleep(int milliseconds) override;
    void* CreateRenderJob() override { return nullptr; }
    bool IsJobBusy(void*) const override { return false; }
    void ShowThumbnail(const KelImage& image) override;
    void ViewImageChanged(const KelImage& image) override;
    void LockSource() override;
    void UnlockSource() override;

    int LockCount() const { return lockCount_; }

private:
    ImageCanvas* MainCanvas() const;
    void ScrollCanvasToCentre();
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    CanvasHost* host_ = nullptr;
    ScrolledCanvas* area_ = nullptr;
    ImageProxy* image_ = nullptr;
    int displayKind_ = 0;
    const KelImage* viewImage_ = nullptr;
    const KelImage* thumbnailShown_ = nullptr;
    int lockCount_ = 0;
};
