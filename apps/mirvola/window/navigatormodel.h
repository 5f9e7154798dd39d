// What part of the document the canvas shows and at which scale. The model keeps the view centre as
// fractions of the image and the scale, converts between five coordinate spaces, renders the
// canvas's view buffer (the visible part, scaled, on a checkerboard) and the navigator's thumbnail
// with a frame around the visible part, and turns drags on the thumbnail into centre changes. It has
// no window: the navigator control derives from it and supplies the hooks.
#pragma once

#include "image/kelimage.h"
#include "image/rect.h"
#include "image/types.h"
#include "window/navsource.h"

#include <memory>

// The pixel format of every picture put on the screen: bytes red, green, blue.
extern u32 DisplayPixelFormat;

enum NavSpace : int { NAV_FRACTIONS = 0, NAV_SOURCE = 1, NAV_IMAGE = 2, NAV_NAVIGATOR = 3, NAV_VIEW = 4 };

struct NavPoint {
    double x = 0, y = 0;
    bool operator==(const NavPoint&) const = default;
};

struct NavRect {
    double x = 0, y = 0, w = 0, h = 0;
};

// Each of x, y, w and h plus 0.5, truncated toward zero.
IntRect RoundNavRect(const NavRect& r);

// 8 x 8 squares of 0xB8B8B8 and 0xF0F0F0 on 24- and 32-bit images (others are left alone); 32-bit
// rows darken towards the bottom by (y * 48) / height levels.
void FillChecker(KelImage& image, const IntRect& r);
void FillCheckerAll(KelImage& image);
// The four bands of the image outside r.
void FillCheckerAround(KelImage& image, const IntRect& r);

class ImageNavigatorBase {
public:
    virtual ~ImageNavigatorBase() = default;

    void* renderJob = nullptr;
    bool layoutDirty = true;
    u32 sourceWidth = 0, sourceHeight = 0;
    u32 imageWidth = 0, imageHeight = 0;
    u32 navigatorWidth = 0, navigatorHeight = 0;
    u32 viewWidth = 0, viewHeight = 0;
    double marginX = 0, marginY = 0;
    IntRect thumb{0, 0, 0, 0};
    u32 layoutCache[4] = {0, 0, 0, 0};
    double centreX = 0.5, centreY = 0.5;
    double scale = 1.0;
    bool dragging = false, moved = false, relative = false;
    i32 pressX = 0, pressY = 0;
    double startCentreX = 0, startCentreY = 0;
};

class KelImageNavigator : public ImageNavigatorBase {
public:
    static constexpr double kMinScale = 0.00001;
    static constexpr double kMaxScale = 100000;

    KelImageNavigator();
    ~KelImageNavigator() override;

    NavPoint ConvertPoint(NavPoint p, int from, int to) const;
    NavRect ConvertRect(const NavRect& r, int from, int to) const;
    NavPoint GetCentre(int space) const;
    double GetScale() const { return scale; }
    NavRect GetVisibleRect(int space) const;

    // -1 keeps that axis.
    void SetCentre(double x, double y);
    void SetScale(double s);
    void SetScaleOne();
    void ResetView();
    // A width or height of -1 takes the image's own.
    void SetImage(const KelImage* image, i32 width = -1, i32 height = -1, bool resetView = true,
                  bool redraw = true);
    void SetSourceSize(u32 width, u32 height);
    void SetViewSize(u32 width, u32 height);
    void SetNavigatorSize(u32 width, u32 height);
    void SetShowTransparency(bool show);
    void Update(bool redraw);

    void BeginDrag(i32 x, i32 y);
    void DragTo(i32 x, i32 y);
    void EndDrag();

    void SetScrollMargin(double x, double y, int space);
    // Moves the view so that the point lies inside the visible part less the margins; answers by how
    // many view pixels the view moved.
    IntPoint EnsureVisible(double x, double y, int space);

    bool ShowsTransparency() const { return showTransparency_; }
    const omNavSourceImage* Source() const { return source_.get(); }
    const KelImage& Thumbnail() const { return thumbnail_; }
    const KelImage& Overlay() const { return overlay_; }
    const KelImage& ViewBuffer() const { return viewBuffer_; }

    virtual void RenderThumbnail(const IntRect& thumbRect);
    virtual void DrawViewFrame(const IntRect& r);
    virtual void RenderView(const FloatRect& src, const IntRect& dst, bool redraw);
    virtual void ViewUpdated() {}
    // The render-job hooks, for a subclass that renders in the background.
    virtual void StartRender();
    virtual void FinishRender();
    virtual bool IsRendering() const = 0;
    virtual void EndRenderJob(void* job) = 0;
    virtual void ClearSource();
    virtual void ShowThumbnail(const KelImage&) {}
    virtual void ViewImageChanged(const KelImage&) {}
    virtual void Sleep(int milliseconds) = 0;
    virtual void* CreateRenderJob() = 0;
    virtual bool IsJobBusy(void* job) const = 0;
    virtual void LockSource() {}
    virtual void UnlockSource() {}

protected:
    void DrawSourceRect(const FloatRect& src, const IntRect& dst, bool showTransparency);
    bool AnySizeZero() const;
    void ClampCentre(double& x, double& y) const;
    NavPoint ToFractions(NavPoint p, int space) const;
    NavPoint FromFractions(NavPoint p, int space) const;
    bool SourceHasAlpha() const;

    std::unique_ptr<omNavSourceImage> source_;
    KelImage thumbnail_;
    KelImage overlay_;
    KelImage viewBuffer_;
    bool showTransparency_ = true;
};
