/*
 * Builds the current brush as an 8-bit grey square, either by computing an ellipse or by
 * resampling a stored image. Make chooses between the two by type, and both paths write into the
 * one shared current_, so the reference they answer shows the next brush as soon as another is
 * made. AddBrush turns a picture into a stored grey brush once, and MakeFromAdded then scales that
 * copy for each request. When a brush cannot be made, current_ is left without pixels.
 */
#include "engine/paint/brushset.h"

#include "image/memory.h"
#include "image/pixelformats.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace {

struct EllipseShape {
    float aspect;
    float angle;
};

constexpr float kPi = 3.14159265358979f;

// The generated types: a circle, then a flat ellipse lying, rising, standing and falling.
constexpr EllipseShape kShapes[BrushSet::kGeneratedCount] = {
    {1.0f, 0.0f}, {0.3f, 0.0f}, {0.3f, kPi / 4}, {0.3f, kPi / 2}, {0.3f, 3 * kPi / 4},
};

float ClampOpacity(float o) {
    // NaN and values beyond 1 would make pixel values outside a byte.
    if (!(o > 0.0f)) return 0.0f;
    return std::min(o, 1.0f);
}

// Makes image an empty size x size grey brush; false (the image left empty) when it cannot be.
bool CreateBrush(KelImage& image, i64 size) {
    // The format is set again after the pixels are freed, so current_ stays a grey image even when
    // empty.
    if (size < 1 || size > BrushSet::kMaxSize) {
        image.Free();
        image.format = PF_GRAY8;
        return false;
    }
    if (!image.Create(u32(size), u32(size), PF_GRAY8)) return false;
    // MakeEllipse writes only the pixels inside the shape, so everything outside it relies on
    // being 0 from here.
    for (u32 y = 0; y < image.height; ++y) MemSet(image.Row(i32(y)), 0, image.width);
    return true;
}

} // namespace

// Between 3 and 19 the edge grows with the square of the size, s x s / 50: size 10 gives 2 pixels
// and size 19 gives 7.22. Size 20 then takes the linear rule and gives 8.
double BrushSet::SoftEdge(int size) {
    const double s = size;
    if (size <= 2) return s * 0.0;
    if (size <= 19) return s * (s * 0.8 / 40.0);
    return s * 0.4;
}

const KelImage& BrushSet::Make(int type, int size, float opacity) {
    if (type >= kGeneratedCount && type < Count())
        return MakeFromAdded(u32(type - kGeneratedCount), size, opacity);
    // Type 5 has gone to the first added brush by now; a negative type or one past the last falls
    // back to entry 0.
    const EllipseShape& shape = kShapes[type >= 0 && type < kGeneratedCount ? type : 0];
    return MakeEllipse(float(size), shape.aspect, shape.angle, float(SoftEdge(size)), opacity);
}

const KelImage& BrushSet::MakeForEngine(int type, int size, int opacityPercent) {
    return Make(type, size, float(opacityPercent) / 100.0f);
}

const KelImage& BrushSet::MakeEllipse(float s, float a, float t, float e, float o) {
    // NaN and sizes that do not fit an integer make no brush.
    const i64 n = s >= 1.0f && s < 65536.0f ? i64(s) : 0;
    if (!CreateBrush(current_, n)) return current_;
    if (n == 1) {
        // A one-pixel brush always paints fully, whatever the opacity.
        current_.Row(0)[0] = 255;
        return current_;
    }
    const float half = s * 0.5f;
    const float sinT = std::sin(t), cosT = std::cos(t);
    // Dividing by the aspect lengthens distances across the narrow axis, so 0.3 brings the edge
    // there to about a third. An aspect near 0 is used as it is, to avoid the division.
    const float stretch = a > 0.00001f ? 1.0f / a : a;
    // The product is cut to a whole number when stored: opacity 1 gives 255 and 0.5 gives 127. A
    // factor of 256 would wrap a full pixel round to 0.
    const float peak = ClampOpacity(o) * 255.4f;
    for (i64 y = 0; y < n; ++y) {
        u8* row = current_.Row(i32(y));
        const float dy = float(y) - half;
        for (i64 x = 0; x < n; ++x) {
            const float dx = float(x) - half;
            const float u = (sinT * dx + cosT * dy) * stretch;
            const float v = dx * cosT - sinT * dy;
            // k is the depth of the pixel inside the edge. In a circle of size 10 with a 2 pixel
            // soft edge, dx = 4 and dy = 0 give k = 1, a ramp of 0.5 and a value of 127.
            const float k = half - std::sqrt(u * u + v * v);
            if (!(k > 0.0f)) continue;
            // Without a soft edge every pixel inside is full.
            const float ramp = e > 0.0f ? std::min(1.0f, k / e) : 1.0f;
            row[x] = u8(ramp * peak);
        }
    }
    return current_;
}

const KelImage& BrushSet::MakeFromAdded(u32 index, int size, float opacity) {
    const KelImage* src = Added(index);
    if (!src) {
        CreateBrush(current_, 0);
        return current_;
    }
    if (!CreateBrush(current_, size)) return current_;
    // Opacity becomes a whole weight of 0 .. 255: 0.5 gives 127, and a grey of 200 then comes out
    // as 200 x 127 >> 8 = 99.
    const u32 scale = u32(ClampOpacity(opacity) * 255.9f);
    const u64 n = current_.width;
    // 16.16 fixed point in 64 bits: a source wider than 32767 pixels would overflow 32.
    const u64 stepX = (u64(src->width) << 16) / n, stepY = (u64(src->height) << 16) / n;
    // The steps are rounded down, so the last sample stays inside the source. A source 100 wide
    // made 50 wide steps by 2 and reads columns 0, 2, 4 and so on.
    u64 sy = 0;
    for (u64 y = 0; y < n; ++y, sy += stepY) {
        const u8* in = src->Row(i32(sy >> 16));
        u8* out = current_.Row(i32(y));
        u64 sx = 0;
        for (u64 x = 0; x < n; ++x, sx += stepX) out[x] = u8((in[sx >> 16] * scale) >> 8);
    }
    return current_;
}

bool BrushSet::AddBrush(const KelImage& image) {
    if (!image.HasPixels() || PixelFormatInfo(image.format).bitsPerPixel == 0) return false;
    KelImage* brush = new (std::nothrow) KelImage(PF_GRAY8);
    if (!brush) return false;
    std::vector<u32> line;
    try {
        line.resize(image.width);
    } catch (const std::bad_alloc&) {
        delete brush;
        return false;
    }
    if (!brush->Create(image.width, image.height, PF_GRAY8)) {
        delete brush;
        return false;
    }
    for (u32 y = 0; y < image.height; ++y) {
        ConvertScanline(image.Row(i32(y)), reinterpret_cast<u8*>(line.data()), image.format, PF_ARGB32,
                        i32(image.width), nullptr);
        u8* out = brush->Row(i32(y));
        for (u32 x = 0; x < image.width; ++x) {
            const u32 p = line[x];
            // The average of the three colours is inverted and alpha is ignored: black gives 255,
            // white 0 and pure red 255 - 85 = 170.
            out[x] = u8(255 - (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3);
        }
    }
    // An answer of 0 means the list did not take the brush, so it is still ours to delete.
    if (added_.Append(brush) == 0) {
        delete brush;
        return false;
    }
    return true;
}
