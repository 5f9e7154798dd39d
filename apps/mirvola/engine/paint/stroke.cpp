/*
 * Keeps the two masks of a stroke, the live one that is painted and the start one that painting is
 * computed from. Both images share one size and origin and may be larger than the mask rectangle;
 * the surplus is slack, which must stay 0 because growing into it only moves the rectangle.
 * Painting calls grow the mask through Cover, widen the dirty rectangle and then write rows of the
 * live mask. Begin copies live to start, so that later painting builds on what is there.
 */
#include "engine/paint/stroke.h"

#include "engine/paint/maskrows.h"

#include "image/memory.h"

#include <algorithm>
#include <limits>
#include <new>

namespace {

// Slack added on a side the masks grow towards: at least this, and half the current extent, so
// that the number of reallocations of a long stroke is logarithmic in its length.
constexpr i64 kMinSlack = 64;

constexpr i64 kMinCoord = std::numeric_limits<i32>::min();
constexpr i64 kMaxCoord = std::numeric_limits<i32>::max();

// A rectangle [x0, x1) x [y0, y1) that an IntRect can hold, corners and sizes.
bool Representable(i64 x0, i64 y0, i64 x1, i64 y1) {
    // The sizes need their own test: corners at the smallest and largest i32 both fit, yet lie
    // 4294967295 apart.
    return x0 >= kMinCoord && y0 >= kMinCoord && x1 <= kMaxCoord && y1 <= kMaxCoord && x1 - x0 <= kMaxCoord &&
           y1 - y0 <= kMaxCoord;
}

i32 Saturate(i64 v) {
    return i32(std::clamp(v, kMinCoord, kMaxCoord));
}

int Clamp255(int v) {
    return std::clamp(v, 0, 255);
}

void Clear(KelImage& image) {
    for (u32 y = 0; y < image.height; ++y) MemSet(image.Row(i32(y)), 0, image.width);
}

// Null for a negative size or when the pixels cannot be had, so callers can build both masks
// before giving up the old ones.
std::unique_ptr<KelImage> NewMask(i64 w, i64 h) {
    auto image = std::make_unique<KelImage>(PF_GRAY8);
    if (w < 0 || h < 0 || !image->Create(u32(w), u32(h), PF_GRAY8)) return nullptr;
    Clear(*image);
    return image;
}

} // namespace

Stroke::Stroke()
    : live_(std::make_unique<KelImage>(PF_GRAY8)), start_(std::make_unique<KelImage>(PF_GRAY8)) {}

// The images stay allocated, which lets StartMask use them again for the next stroke.
void Stroke::Reset() {
    maskRect_ = IntRect();
    dirty_ = IntRect();
}

bool Stroke::SetBrush(const KelImage& brush) {
    // The stroke's own brush is answered before anything is touched, as a failed copy onto itself
    // would end in freeing it.
    if (&brush == &brush_) return brush_.HasPixels();
    // The column table belongs to the old brush's width, so it must count as unbuilt from here on.
    sampledWidth_ = 0;
    if (brush.format == PF_GRAY8 && brush.HasPixels() && brush_.CopyFrom(brush)) {
        try {
            // A dab is never wider than the brush, so buffers of the brush's width fit every
            // radius and Dab need not allocate.
            sourceColumn_.resize(brush_.width);
            sampledRow_.resize(brush_.width);
            return true;
        } catch (const std::bad_alloc&) {
        }
    }
    // After a failure no brush is left, and dabs do nothing until one is set.
    brush_.Free();
    brush_.format = PF_GRAY8;
    return false;
}

void Stroke::Begin() {
    if (!HasMask() || maskRect_.w == 0) return;
    // Only the mask rectangle is copied; the slack is 0 in both images already.
    for (i32 y = maskRect_.y; y < maskRect_.y + maskRect_.h; ++y)
        MemCopy(StartRow(maskRect_.x, y), LiveAt(maskRect_.x, y), size_t(maskRect_.w));
}

bool Stroke::Contains(i32 x, i32 y) const {
    return HasMask() && x >= maskRect_.x && y >= maskRect_.y && i64(x) < i64(maskRect_.x) + maskRect_.w &&
           i64(y) < i64(maskRect_.y) + maskRect_.h;
}

u8 Stroke::LiveValue(i32 x, i32 y) const {
    return Contains(x, y) ? *LiveAt(x, y) : 0;
}

u8 Stroke::StartValue(i32 x, i32 y) const {
    return Contains(x, y) ? *StartAt(x, y) : 0;
}

void Stroke::ViewLiveMask(KelImage& view) const {
    if (!HasMask() || !live_->HasPixels()) {
        view.Attach(nullptr, 0, 0, PF_GRAY8);
        return;
    }
    // The mask begins somewhere inside the larger live image, at its distance from the origin.
    view.AttachSubImage(*live_, i32(maskRect_.x - originX_), i32(maskRect_.y - originY_), u32(maskRect_.w),
                        u32(maskRect_.h));
}

bool Stroke::GrowMasks(i32 left, i32 top, i32 right, i32 bottom) {
    if (!HasMask()) return false;
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::max(right, 0);
    bottom = std::max(bottom, 0);
    // None of the four is negative by now, so their bitwise or is 0 only when all are 0.
    if ((left | top | right | bottom) == 0) return true;
    const i64 x0 = i64(maskRect_.x) - left, y0 = i64(maskRect_.y) - top;
    return Cover(x0, y0, i64(maskRect_.x) + maskRect_.w + right, i64(maskRect_.y) + maskRect_.h + bottom);
}

bool Stroke::IncludePoint(i32 x, i32 y) {
    return Cover(x, y, i64(x) + 1, i64(y) + 1);
}

bool Stroke::IncludeDab(i32 x, i32 y) {
    if (!brush_.HasPixels()) return false;
    const i64 w = brush_.width, h = brush_.height;
    // A brush 5 wide at x = 10 covers 8 .. 12.
    const i64 x0 = i64(x) - w / 2, y0 = i64(y) - h / 2;
    return Cover(x0, y0, x0 + w, y0 + h);
}

// Makes the mask the bounding box of itself and the given rectangle, starting one when there is
// none. On false the mask and its pixels are as before.
bool Stroke::Cover(i64 x0, i64 y0, i64 x1, i64 y1) {
    if (!HasMask()) return StartMask(x0, y0, x1, y1);
    const i64 nx0 = std::min<i64>(x0, maskRect_.x), ny0 = std::min<i64>(y0, maskRect_.y);
    const i64 nx1 = std::max<i64>(x1, i64(maskRect_.x) + maskRect_.w);
    const i64 ny1 = std::max<i64>(y1, i64(maskRect_.y) + maskRect_.h);
    if (!Representable(nx0, ny0, nx1, ny1)) return false;
    i64 cx0 = originX_, cy0 = originY_;
    i64 cx1 = originX_ + live_->width, cy1 = originY_ + live_->height;
    // Without pixels there is no room to keep, so the old extent collapses to the new corner.
    if (!live_->HasPixels()) {
        cx0 = cx1 = nx0;
        cy0 = cy1 = ny0;
    }
    if (nx0 >= cx0 && ny0 >= cy0 && nx1 <= cx1 && ny1 <= cy1) {
        // The slack is already there and already 0.
        maskRect_ = IntRect(i32(nx0), i32(ny0), i32(nx1 - nx0), i32(ny1 - ny0));
        return true;
    }
    // Only a side that has to move gets slack. With images 200 wide whose right edge is at 200,
    // growing to 210 allocates up to 310, as half of 200 exceeds the minimum.
    const i64 slackX = std::max<i64>(kMinSlack, live_->width / 2);
    const i64 slackY = std::max<i64>(kMinSlack, live_->height / 2);
    i64 sx0 = nx0 < cx0 ? nx0 - slackX : cx0, sy0 = ny0 < cy0 ? ny0 - slackY : cy0;
    i64 sx1 = nx1 > cx1 ? nx1 + slackX : cx1, sy1 = ny1 > cy1 ? ny1 + slackY : cy1;
    if (!slackLimit_.IsUnset()) {
        // The limit trims the slack but never the rectangle asked for: if 210 is needed and the
        // limit ends at 250, the edge goes to 250; if it ends at 205, the edge goes to 210.
        sx0 = std::max(sx0, std::min<i64>(nx0, slackLimit_.x));
        sy0 = std::max(sy0, std::min<i64>(ny0, slackLimit_.y));
        sx1 = std::min(sx1, std::max<i64>(nx1, i64(slackLimit_.x) + slackLimit_.w));
        sy1 = std::min(sy1, std::max<i64>(ny1, i64(slackLimit_.y) + slackLimit_.h));
    }
    // When memory is short the slack is given up before the stroke is.
    return Reallocate(nx0, ny0, nx1, ny1, sx0, sy0, sx1, sy1) ||
           Reallocate(nx0, ny0, nx1, ny1, nx0, ny0, nx1, ny1);
}

bool Stroke::StartMask(i64 x0, i64 y0, i64 x1, i64 y1) {
    if (x1 <= x0 || y1 <= y0 || !Representable(x0, y0, x1, y1)) return false;
    const i64 w = x1 - x0, h = y1 - y0;
    if (live_->width >= w && live_->height >= h && start_->width == live_->width &&
        start_->height == live_->height && live_->HasPixels() && start_->HasPixels()) {
        // The images of the last stroke are big enough: their spare room becomes slack around
        // the new mask.
        Clear(*live_);
        // The start mask must be cleared too, or paint of the last stroke would show up as the
        // base of this one.
        Clear(*start_);
        originX_ = x0 - (live_->width - w) / 2;
        originY_ = y0 - (live_->height - h) / 2;
    } else {
        std::unique_ptr<KelImage> live = NewMask(w, h), start = NewMask(w, h);
        if (!live || !start) return false;
        live_ = std::move(live);
        start_ = std::move(start);
        originX_ = x0;
        originY_ = y0;
    }
    maskRect_ = IntRect(i32(x0), i32(y0), i32(w), i32(h));
    return true;
}

bool Stroke::Reallocate(i64 x0, i64 y0, i64 x1, i64 y1, i64 cx0, i64 cy0, i64 cx1, i64 cy1) {
    const i64 w = cx1 - cx0, h = cy1 - cy0;
    // The product is checked in 64 bits before u32 sizes are handed on.
    if (u64(w) * u64(h) > KelImage::kMaxPixels) return false;
    std::unique_ptr<KelImage> live = NewMask(w, h), start = NewMask(w, h);
    if (!live || !start) return false;
    const IntRect& r = maskRect_;
    for (i32 y = r.y; r.w > 0 && y < r.y + r.h; ++y) {
        // Rows and columns are taken relative to the new origin, while LiveAt and StartAt still
        // use the old one. That is why the members change only after the loop.
        const i64 row = i64(y) - cy0, col = i64(r.x) - cx0;
        MemCopy(live->Row(i32(row)) + col, LiveAt(r.x, y), size_t(r.w));
        MemCopy(start->Row(i32(row)) + col, StartAt(r.x, y), size_t(r.w));
    }
    live_ = std::move(live);
    start_ = std::move(start);
    originX_ = cx0;
    originY_ = cy0;
    maskRect_ = IntRect(i32(x0), i32(y0), i32(x1 - x0), i32(y1 - y0));
    return true;
}

bool Stroke::SetMask(const KelImage& image, const IntRect& rect) {
    // A negative size stands for no mask at all, so the pixels are released and the dirty
    // rectangle is unset as well.
    if (rect.w < 0 || rect.h < 0) {
        live_->Free();
        start_->Free();
        originX_ = originY_ = 0;
        maskRect_ = dirty_ = IntRect(rect.x, rect.y, -1, -1);
        return true;
    }
    if (!Representable(rect.x, rect.y, i64(rect.x) + rect.w, i64(rect.y) + rect.h)) return false;
    std::unique_ptr<KelImage> live = NewMask(rect.w, rect.h), start = NewMask(rect.w, rect.h);
    if (!live || !start) return false;
    if (image.format == PF_GRAY8 && image.HasPixels()) {
        // A larger image is cut to the rectangle; a smaller one leaves the remainder at 0.
        const u32 w = std::min(image.width, u32(rect.w)), h = std::min(image.height, u32(rect.h));
        for (u32 y = 0; y < h; ++y) {
            MemCopy(live->Row(i32(y)), image.Row(i32(y)), w);
            // Start gets the same pixels as live, so painting can go on without a call to Begin.
            MemCopy(start->Row(i32(y)), image.Row(i32(y)), w);
        }
    }
    live_ = std::move(live);
    start_ = std::move(start);
    originX_ = rect.x;
    originY_ = rect.y;
    maskRect_ = dirty_ = rect;
    return true;
}

void Stroke::GrowDirty(i64 x, i64 y, i64 w, i64 h) {
    // Each value is clamped by itself, so a dab near the end of the coordinate range cannot wrap
    // round.
    const IntRect r(Saturate(x), Saturate(y), Saturate(w), Saturate(h));
    if (dirty_.w < 0)
        dirty_ = r;
    else
        dirty_.Union(r);
}

void Stroke::FillRect(i32 x, i32 y, i32 w, i32 h, int amount, bool erase) {
    if (w <= 0 || h <= 0 || !Representable(x, y, i64(x) + w, i64(y) + h)) return;
    const int a = Clamp255(amount);
    // Two opposite corners are enough, because Cover takes in everything between them. If growing
    // fails, the fill is cut to the mask there is.
    IncludePoint(x, y);
    IncludePoint(x + w - 1, y + h - 1);
    GrowDirty(x, y, w, h);
    if (!HasMask()) return;
    IntRect r(x, y, w, h);
    r.Intersect(maskRect_);
    for (i32 row = r.y; row < r.y + r.h; ++row)
        FillMaskRow(LiveRow(r.x, row), StartRow(r.x, row), u8(a), u32(r.w), erase);
}

void Stroke::Dab(i32 x, i32 y, bool erase, int opacity, int radius) {
    if (!brush_.HasPixels()) return;
    const u32 o = u32(Clamp255(opacity));
    const i64 r = Clamp255(radius);
    const i64 bw = brush_.width, bh = brush_.height;
    // Radius 255 gives the brush's full size and smaller ones shrink it: for a brush 100 wide, 127
    // gives 128 x 100 >> 8 = 50. The lower bound keeps a dab at least one pixel wide, which also
    // keeps the divisions below away from 0.
    const i64 dw = std::max<i64>(1, ((r + 1) * bw) >> 8), dh = std::max<i64>(1, ((r + 1) * bh) >> 8);
    const i64 left = i64(x) - (dw >> 1), top = i64(y) - (dh >> 1);
    IncludeDab(x, y);
    GrowDirty(left, top, bw, bh);
    if (!HasMask()) return;

    // The dab is cut to the mask, since the mask may not have grown when memory was short.
    const i64 x0 = std::max<i64>(left, maskRect_.x),
              x1 = std::min<i64>(left + dw, i64(maskRect_.x) + maskRect_.w);
    const i64 y0 = std::max<i64>(top, maskRect_.y),
              y1 = std::min<i64>(top + dh, i64(maskRect_.y) + maskRect_.h);
    if (x0 >= x1 || y0 >= y1) return;
    // The brush is sampled by nearest neighbour in 16.16 fixed point; a dab of the brush's own
    // width reads its rows as they are.
    const u64 stepX = (u64(bw) << 16) / u64(dw), stepY = (u64(bh) << 16) / u64(dh);
    const bool sameWidth = dw == bw;
    if (!sameWidth && sampledWidth_ != dw) {
        // A brush 100 wide in a dab of 50 maps column i to 2i. The table is built for the whole
        // dab, not the clipped part, so the next dabs of that width can use it wherever they lie.
        for (i64 i = 0; i < dw; ++i) sourceColumn_[size_t(i)] = u32((u64(i) * stepX) >> 16);
        sampledWidth_ = dw;
    }
    const i64 skip = x0 - left;
    const u32 n = u32(x1 - x0);
    // Rows cut off at the top still count in the sampling, or a clipped dab would show the wrong
    // part of the brush.
    u64 sy = u64(y0 - top) * stepY;
    for (i64 row = y0; row < y1; ++row, sy += stepY) {
        const u8* b = brush_.Row(i32(sy >> 16));
        if (sameWidth) {
            b += skip;
        } else {
            const u32* column = sourceColumn_.data() + skip;
            for (u32 i = 0; i < n; ++i) sampledRow_[i] = b[column[i]];
            b = sampledRow_.data();
        }
        // Both ways start from the start mask, so the dabs of one line never pile up.
        PaintMaskRow(LiveRow(x0, row), StartRow(x0, row), b, n, o, erase);
    }
}

void Stroke::AddLine(i32 x1, i32 y1, i32 x2, i32 y2, i32 spacing, bool erase, int firstIndex, int opacity1,
                     int opacity2, int radius1, int radius2) {
    // Covering both ends first makes room for the dabs between them, which saves growing the masks
    // step by step along the line.
    IncludeDab(x1, y1);
    IncludeDab(x2, y2);
    const i64 step = std::max(spacing, 1);
    const i64 dx = i64(x2) - x1, dy = i64(y2) - y1;
    // The longer axis is divided by the spacing and rounded up: 10 across and 4 down at a spacing
    // of 4 give n = 3.
    const i64 n = (std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy) + step - 1) / step;
    const i64 o1 = Clamp255(opacity1), o2 = Clamp255(opacity2);
    const i64 r1 = Clamp255(radius1), r2 = Clamp255(radius2);
    if (n == 0) {
        // A line without length is one dab, left out when firstIndex is above 0.
        if (firstIndex <= 0) Dab(x1, y1, erase, int(o1), int(r1));
        return;
    }
    // 64 bits: a segment of 32768 pixels or more would overflow 16.16 fixed point in 32.
    const i64 stepX = dx * 65536 / n, stepY = dy * 65536 / n;
    // A firstIndex of 1 leaves out the dab at the starting point, for instance when the previous
    // segment has painted it.
    for (i64 i = std::max(firstIndex, 0); i <= n; ++i) {
        const i32 x = i32(x1 + ((i * stepX) >> 16)), y = i32(y1 + ((i * stepY) >> 16));
        // Opacity and radius run evenly from the first value to the second: from 100 to 200 with n
        // = 4, index 1 gives 125.
        Dab(x, y, erase, int(o1 + (o2 - o1) * i / n), int(r1 + (r2 - r1) * i / n));
    }
}
