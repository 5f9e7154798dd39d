/*
 * Draws the view and the thumbnail from a small shared state: a centre in fractions of the image,
 * a scale, and the source, image, view and navigator sizes. New values are stored first and then
 * drawn by Update, which refreshes the thumbnail if its layout is stale, clamps the centre, draws
 * the frame and renders the visible part, in that order. Drags and EnsureVisible move the view
 * through SetCentre and so share that path. Update first waits for a running render job, and the
 * two renderers hold the source lock while they read pixels.
 */
#include "window/navigatormodel.h"

#include "image/pixelformats.h"

#include <algorithm>
#include <cmath>

u32 DisplayPixelFormat = PF_BGR24;

namespace {

constexpr u32 kCheckerDark = 0xB8B8B8;
constexpr u32 kCheckerLight = 0xF0F0F0;
constexpr u32 kFrameBlack = 0x000000;
constexpr u32 kFrameWhite = 0xFFFFFF;
constexpr i32 kMinFrame = 5;

// The cast truncates, so this rounds to nearest only from zero up: 2.5 gives 3, but -1.7 gives -1.
i32 Round(double v) {
    return i32(v + 0.5);
}

// Stores raw into a pixel of a 24- or 32-bit row.
inline void PutPixel(u8* p, u32 bytes, u32 raw) {
    p[0] = u8(raw);
    p[1] = u8(raw >> 8);
    p[2] = u8(raw >> 16);
    if (bytes == 4) p[3] = u8(raw >> 24);
}

// Makes the image w x h in its own format, or empties it for a zero size.
void Recreate(KelImage& image, u32 w, u32 h) {
    if (w == 0 || h == 0) {
        image.Free();
        return;
    }
    // At an unchanged size the old pixels stay, so the caller must paint over them.
    if (image.width != w || image.height != h || !image.HasPixels()) image.Create(w, h, image.format);
}

} // namespace

// Width and height are rounded apart from the position, so the far edge can shift: x 0.5 with w
// 0.5 becomes x 1, w 1, ending at 2 instead of 1.
IntRect RoundNavRect(const NavRect& r) {
    return IntRect(Round(r.x), Round(r.y), Round(r.w), Round(r.h));
}

void FillChecker(KelImage& image, const IntRect& r) {
    const u32 bpp = image.BitsPerPixel();
    if (!image.HasPixels() || (bpp != 24 && bpp != 32)) return;
    const IntRect clip = IntRect::Intersection(r, IntRect(0, 0, i32(image.width), i32(image.height)));
    if (clip.w <= 0 || clip.h <= 0) return;
    const u32 bytes = bpp / 8;
    for (i32 y = clip.y; y < clip.y + clip.h; ++y) {
        // y stays below the height, so d is at most 47 and the subtraction never borrows between
        // colour channels. Row 240 of 480 gives 24, turning 0xB8 into 0xA0. The product is 64-bit
        // so that tall images don't overflow it.
        const u32 d = bpp == 32 ? u32((u64(y) * 48) / image.height) : 0;
        const u32 darken = d * 0x010101;
        const u32 same = ARGBToPixel(kCheckerDark - darken, image.format);
        const u32 other = ARGBToPixel(kCheckerLight - darken, image.format);
        // The squares are counted from the image's corner, not from r, so areas filled separately
        // join without a seam.
        const u32 ybit = u32(y) & 8;
        u8* p = image.Row(y) + i64(clip.x) * bytes;
        for (i32 x = clip.x; x < clip.x + clip.w; ++x, p += bytes)
            PutPixel(p, bytes, (u32(x) & 8) == ybit ? same : other);
    }
}

void FillCheckerAll(KelImage& image) {
    FillChecker(image, IntRect(0, 0, i32(image.width), i32(image.height)));
}

// The top and bottom bands take the full width, the side bands only the height of r. Bands that
// come out empty or reach past the image are cut by FillChecker.
void FillCheckerAround(KelImage& image, const IntRect& r) {
    const i32 w = i32(image.width), h = i32(image.height);
    FillChecker(image, IntRect(0, 0, w, r.y));
    FillChecker(image, IntRect(0, r.y, r.x, r.h));
    FillChecker(image, IntRect(r.x + r.w, r.y, w - (r.x + r.w), r.h));
    FillChecker(image, IntRect(0, r.y + r.h, w, h - (r.y + r.h)));
}

KelImageNavigator::KelImageNavigator()
    : thumbnail_(DisplayPixelFormat), overlay_(DisplayPixelFormat), viewBuffer_(DisplayPixelFormat) {}

KelImageNavigator::~KelImageNavigator() = default;

// The navigator's size is left out on purpose of this test: the canvas view can be drawn while the
// navigator has no area. Code that needs the thumbnail checks for it separately.
bool KelImageNavigator::AnySizeZero() const {
    return !sourceWidth || !sourceHeight || !imageWidth || !imageHeight || !viewWidth || !viewHeight;
}

NavPoint KelImageNavigator::ToFractions(NavPoint p, int space) const {
    switch (space) {
    case NAV_SOURCE:
        return {p.x / sourceWidth, p.y / sourceHeight};
    case NAV_IMAGE:
        return {p.x / imageWidth, p.y / imageHeight};
    case NAV_NAVIGATOR:
        return {(p.x - thumb.x) / thumb.w, (p.y - thumb.y) / thumb.h};
    case NAV_VIEW:
        // The middle of the view lies on the centre. With a view 400 wide, an image 1000 wide,
        // scale 0.5 and centre 0.5, x = 0 gives -200 / 500 + 0.5 = 0.1.
        return {(p.x - (viewWidth >> 1)) / (imageWidth * scale) + centreX,
                (p.y - (viewHeight >> 1)) / (imageHeight * scale) + centreY};
    default:
        return p;
    }
}

NavPoint KelImageNavigator::FromFractions(NavPoint p, int space) const {
    switch (space) {
    case NAV_SOURCE:
        return {p.x * sourceWidth, p.y * sourceHeight};
    case NAV_IMAGE:
        return {p.x * imageWidth, p.y * imageHeight};
    case NAV_NAVIGATOR:
        return {p.x * thumb.w + thumb.x, p.y * thumb.h + thumb.y};
    case NAV_VIEW:
        return {(p.x - centreX) * scale * imageWidth + (viewWidth >> 1),
                (p.y - centreY) * scale * imageHeight + (viewHeight >> 1)};
    default:
        return p;
    }
}

NavPoint KelImageNavigator::ConvertPoint(NavPoint p, int from, int to) const {
    // The sizes are divisors in ToFractions, so this test has to come first; even a conversion
    // within one space answers -1, -1 then.
    if (AnySizeZero()) return {-1, -1};
    if (from == to) return p;
    return FromFractions(ToFractions(p, from), to);
}

NavRect KelImageNavigator::ConvertRect(const NavRect& r, int from, int to) const {
    const NavPoint a = ConvertPoint({r.x, r.y}, from, to);
    const NavPoint b = ConvertPoint({r.x + r.w, r.y + r.h}, from, to);
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

NavPoint KelImageNavigator::GetCentre(int space) const {
    return ConvertPoint({centreX, centreY}, NAV_FRACTIONS, space);
}

NavRect KelImageNavigator::GetVisibleRect(int space) const {
    if (AnySizeZero()) return {};
    NavRect r = ConvertRect({0, 0, double(viewWidth), double(viewHeight)}, NAV_VIEW, NAV_FRACTIONS);
    // Moving x to 0 leaves w as it is, which relies on a clamped centre: x is then negative only
    // if the image is narrower than the view. An image half as wide as the view gives x -0.5, w 2,
    // and ends as 0 and 1.
    if (r.x < 0) r.x = 0;
    if (r.y < 0) r.y = 0;
    if (r.x + r.w > 1) r.w = 1 - r.x;
    if (r.y + r.h > 1) r.h = 1 - r.y;
    return space == NAV_FRACTIONS ? r : ConvertRect(r, NAV_FRACTIONS, space);
}

void KelImageNavigator::ClampCentre(double& x, double& y) const {
    auto axis = [this](double& v, u32 image, u32 view) {
        // -1 means "keep this axis" and must reach SetCentre unchanged.
        if (v == -1) return;
        const double scaled = image * scale;
        if (scaled > view) {
            v = std::max(v, (view >> 1) / scaled);
            // An odd view has a larger right half, matching the >> 1 in the conversions. For 1000
            // scaled pixels and a view of 401 the centre stays between 0.2 and 0.799.
            v = std::min(v, 1 - (view - (view >> 1)) / scaled);
        } else {
            v = 0.5;
        }
    };
    axis(x, imageWidth, viewWidth);
    axis(y, imageHeight, viewHeight);
}

void KelImageNavigator::SetCentre(double x, double y) {
    ClampCentre(x, y);
    // Compared after clamping, so pushing against an edge of the image causes no new rendering.
    if ((x != -1 && x != centreX) || (y != -1 && y != centreY)) {
        FinishRender();
        if (x != -1) centreX = x;
        if (y != -1) centreY = y;
        Update(true);
    }
}

void KelImageNavigator::SetScale(double s) {
    FinishRender();
    scale = std::clamp(s, kMinScale, kMaxScale);
    Update(true);
}

void KelImageNavigator::SetScaleOne() {
    scale = 1.0;
    Update(true);
}

// SetCentre draws only if the centre moves. A change of scale alone waits for the next Update,
// which SetImage makes for a new image and ClearSource for none.
void KelImageNavigator::ResetView() {
    FinishRender();
    scale = 1.0;
    SetCentre(0.5, 0.5);
}

void KelImageNavigator::SetImage(const KelImage* image, i32 width, i32 height, bool resetView, bool redraw) {
    FinishRender();
    if (!image) {
        source_.reset();
        sourceWidth = sourceHeight = imageWidth = imageHeight = 0;
        layoutDirty = true;
        ResetView();
        return;
    }
    imageWidth = width == -1 ? image->width : u32(width);
    imageHeight = height == -1 ? image->height : u32(height);
    // The layout cache compares sizes only; without this flag a new image of the same size would
    // keep the old thumbnail.
    layoutDirty = true;
    source_ = std::make_unique<omNavSourceImage>(image);
    // Update locks again inside this pair, so an override of the lock hooks has to cope with
    // nested calls.
    LockSource();
    if (source_->IsValid()) {
        sourceWidth = source_->Width();
        sourceHeight = source_->Height();
    } else {
        sourceWidth = imageWidth;
        sourceHeight = imageHeight;
    }
    if (resetView) ResetView();
    Update(redraw);
    UnlockSource();
}

void KelImageNavigator::ClearSource() {
    SetImage(nullptr, -1, -1, true, true);
    // Without a source the centre may already be where a reset puts it; the pictures must still go.
    Update(true);
}

void KelImageNavigator::SetSourceSize(u32 width, u32 height) {
    sourceWidth = width;
    sourceHeight = height;
    Update(false);
}

void KelImageNavigator::SetViewSize(u32 width, u32 height) {
    viewWidth = width;
    viewHeight = height;
    // A zero size is stored but not drawn, so the last view buffer stays until there is an area
    // again.
    if (width && height) Update(true);
}

void KelImageNavigator::SetNavigatorSize(u32 width, u32 height) {
    navigatorWidth = width;
    navigatorHeight = height;
    Update(false);
}

void KelImageNavigator::SetShowTransparency(bool show) {
    showTransparency_ = show;
    Update(true);
}

void KelImageNavigator::Update(bool redraw) {
    FinishRender();
    if (layoutDirty || layoutCache[0] != sourceWidth || layoutCache[1] != sourceHeight ||
        layoutCache[2] != navigatorWidth || layoutCache[3] != navigatorHeight) {
        layoutCache[0] = sourceWidth;
        layoutCache[1] = sourceHeight;
        layoutCache[2] = navigatorWidth;
        layoutCache[3] = navigatorHeight;
        const u32 sw = sourceWidth, sh = sourceHeight, nw = navigatorWidth, nh = navigatorHeight;
        if (!sw || !sh || !nw || !nh) {
            thumb = IntRect(0, 0, 0, 0);
        } else {
            u32 w = sw, h = sh;
            // The thumbnail shrinks to fit but is never enlarged. A 4000 x 3000 source in a 200 x
            // 200 navigator gets h = 150 and sits at 0, 25; a 100 x 50 one keeps its size at 50,
            // 75. A very flat source can end with a height of 0.
            if (nw < sw || nh < sh) {
                h = nw * sh / sw;
                if (h > nh) {
                    w = sw * nh / sh;
                    h = nh;
                } else {
                    w = nw;
                }
            }
            thumb = IntRect(i32((nw - w) >> 1), i32((nh - h) >> 1), i32(w), i32(h));
        }
        RenderThumbnail(thumb);
        layoutDirty = false;
    }
    // The hooks still run, with empty rectangles, so that a removed source also disappears from
    // the screen.
    if (AnySizeZero()) {
        DrawViewFrame(IntRect(0, 0, 0, 0));
        RenderView(FloatRect(0, 0, 0, 0), IntRect(0, 0, 0, 0), redraw);
        ViewUpdated();
        return;
    }
    // The scale or a size may have changed since the centre was set, and GetVisibleRect needs a
    // clamped centre.
    ClampCentre(centreX, centreY);
    DrawViewFrame(RoundNavRect(GetVisibleRect(NAV_NAVIGATOR)));
    const NavRect src = GetVisibleRect(NAV_SOURCE);
    RenderView(FloatRect(float(src.x), float(src.y), float(src.w), float(src.h)),
               RoundNavRect(GetVisibleRect(NAV_VIEW)), redraw);
    ViewUpdated();
}

void KelImageNavigator::RenderThumbnail(const IntRect& r) {
    Recreate(thumbnail_, navigatorWidth, navigatorHeight);
    Recreate(overlay_, navigatorWidth, navigatorHeight);
    FillCheckerAll(thumbnail_);
    LockSource();
    if (source_ && navigatorWidth && navigatorHeight && r.w > 0 && r.h > 0 && sourceWidth && sourceHeight) {
        if (u32(r.w) == sourceWidth && u32(r.h) == sourceHeight)
            source_->Blit(thumbnail_, r.x, r.y, DM_COPY);
        else
            source_->StretchBlit(thumbnail_, r.x, r.y, u32(r.w), u32(r.h), DM_SRC_ALPHA);
    }
    UnlockSource();
}

void KelImageNavigator::DrawViewFrame(const IntRect& r) {
    if (!source_ || !source_->IsValid()) {
        ShowThumbnail(thumbnail_);
        return;
    }
    // The frame goes on a copy, so moving it needs no new scaling of the source and the copy wipes
    // the previous frame.
    thumbnail_.Blit(overlay_, 0, 0, DM_COPY);
    // At high zoom the frame would shrink to almost nothing; it grows to the right and down to at
    // least 5 x 5, plus the black rectangle one pixel further out.
    const i32 w = std::max(r.w, kMinFrame), h = std::max(r.h, kMinFrame);
    overlay_.FillRect(r.x - 1, r.y - 1, u32(w + 2), u32(h + 2), kFrameBlack, DM_COPY);
    overlay_.FillRect(r.x, r.y, u32(w), u32(h), kFrameWhite, DM_COPY);
    ShowThumbnail(overlay_);
}

bool KelImageNavigator::SourceHasAlpha() const {
    return source_ && PixelFormatInfo(source_->Format()).hasAlpha;
}

void KelImageNavigator::RenderView(const FloatRect& src, const IntRect& dst, bool redraw) {
    Recreate(viewBuffer_, viewWidth, viewHeight);
    LockSource();
    if (dst.w <= 0 || dst.h <= 0 || !source_ || !source_->IsValid()) {
        FillCheckerAll(viewBuffer_);
    } else {
        // A see-through picture needs the pattern beneath it, while an opaque one covers its own
        // area.
        if (showTransparency_ && SourceHasAlpha())
            FillCheckerAll(viewBuffer_);
        else
            FillCheckerAround(viewBuffer_, dst);
        if (redraw) DrawSourceRect(src, dst, showTransparency_);
    }
    UnlockSource();
    // A buffer freed for a zero view size is not announced.
    if (viewBuffer_.HasPixels()) ViewImageChanged(viewBuffer_);
}

void KelImageNavigator::DrawSourceRect(const FloatRect& src, const IntRect& dst, bool showTransparency) {
    const DrawMode mode = showTransparency && SourceHasAlpha() ? DM_SRC_ALPHA : DM_COPY;
    const i32 rx = Round(src.x), ry = Round(src.y);
    // Plain copying needs equal sizes and a source position on whole pixels. At scale 1 a source x
    // of 299.5 is still resampled.
    if (std::fabs(src.w - dst.w) < 1e-6 && std::fabs(src.h - dst.h) < 1e-6 && std::fabs(src.x - rx) < 1e-6 &&
        std::fabs(src.y - ry) < 1e-6)
        source_->BlitRect(IntRect(rx, ry, dst.w, dst.h), viewBuffer_, dst.x, dst.y, mode);
    else
        source_->ResampleBlitRect(src, viewBuffer_, dst.x, dst.y, u32(dst.w), u32(dst.h), mode);
}

// An earlier job is ended first, so renderJob holds one job at a time.
void KelImageNavigator::StartRender() {
    FinishRender();
    renderJob = CreateRenderJob();
}

// Blocks until the job is no longer busy, asking every 50 ms. Without a job it returns at once, so
// callers need not check.
void KelImageNavigator::FinishRender() {
    if (!renderJob) return;
    while (IsJobBusy(renderJob)) Sleep(50);
    EndRenderJob(renderJob);
    renderJob = nullptr;
}

void KelImageNavigator::BeginDrag(i32 x, i32 y) {
    if (AnySizeZero() || !navigatorWidth || !navigatorHeight) return;
    dragging = true;
    moved = false;
    relative = true;
    pressX = x;
    pressY = y;
    startCentreX = centreX;
    startCentreY = centreY;
    const IntRect f = RoundNavRect(GetVisibleRect(NAV_NAVIGATOR));
    // A press inside the frame drags it from where it was gripped; one outside centres the view
    // there at once, and the centre then follows the pointer.
    if (x < f.x || x >= f.x + f.w || y < f.y || y >= f.y + f.h) {
        relative = false;
        DragTo(x, y);
    }
}

void KelImageNavigator::DragTo(i32 x, i32 y) {
    if (!dragging || thumb.w <= 0 || thumb.h <= 0) return;
    // Holds only until the first movement: later, a return to the press point must put the view
    // back.
    if (relative && !moved && x == pressX && y == pressY) return;
    moved = true;
    // Relative drags count from the centre at the press, so clamping and rounding don't add up. On
    // a thumbnail 200 wide, 20 pixels move the centre by 0.1.
    if (!relative)
        SetCentre(double(x - thumb.x) / thumb.w, double(y - thumb.y) / thumb.h);
    else
        SetCentre(startCentreX + double(x - pressX) / thumb.w, startCentreY + double(y - pressY) / thumb.h);
}

void KelImageNavigator::EndDrag() {
    dragging = false;
}

void KelImageNavigator::SetScrollMargin(double x, double y, int space) {
    if (AnySizeZero()) return;
    const NavPoint p = ConvertPoint({x, y}, space, NAV_FRACTIONS);
    const NavRect v = GetVisibleRect(NAV_FRACTIONS);
    // At most a quarter per side, so half the visible part remains between the margins at the
    // current scale.
    marginX = std::min(v.w * 0.25, p.x);
    marginY = std::min(v.h * 0.25, p.y);
}

IntPoint KelImageNavigator::EnsureVisible(double x, double y, int space) {
    if (AnySizeZero()) return IntPoint(0, 0);
    const NavPoint p = ConvertPoint({x, y}, space, NAV_FRACTIONS);
    const NavRect v = GetVisibleRect(NAV_FRACTIONS);
    const double left = v.x + marginX, top = v.y + marginY;
    const double right = left + (v.w - 2 * marginX), bottom = top + (v.h - 2 * marginY);
    if (p.x >= left && p.x <= right && p.y >= top && p.y <= bottom) return IntPoint(0, 0);
    // Moves by just the overshoot. With 0.2 to 0.6 visible, a margin of 0.1 and centre 0.4, a
    // point at 0.55 is 0.05 past the inner edge and the centre goes to 0.45. An axis already
    // inside passes -1.
    const double nx = p.x < left ? centreX - (left - p.x) : p.x > right ? centreX + (p.x - right) : -1;
    const double ny = p.y < top ? centreY - (top - p.y) : p.y > bottom ? centreY + (p.y - bottom) : -1;
    // Measured around SetCentre because clamping may shorten the move.
    const NavPoint before = GetCentre(NAV_IMAGE);
    SetCentre(nx, ny);
    const NavPoint after = GetCentre(NAV_IMAGE);
    return IntPoint(i32((after.x - before.x) * scale), i32((after.y - before.y) * scale));
}
