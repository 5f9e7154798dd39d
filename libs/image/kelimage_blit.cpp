// Image-to-image copies: clipping, raw row copies, the 32-bit combining loops and the per-pixel paths.
#include "image/kelimage.h"
#include "image/memory.h"

#include <algorithm>
#include <cstring>

namespace {

// Colour channels of s mixed over d with share p (1..256) of s; d's alpha survives.
inline u32 BlendKeepAlpha(u32 d, u32 s, u32 p) {
    const u32 q = 256 - p;
    const u32 rb = (((d & 0xFF00FF) * q + (s & 0xFF00FF) * p) >> 8) & 0xFF00FF;
    const u32 g = (((d & 0xFF00) * q + (s & 0xFF00) * p) >> 8) & 0xFF00;
    return (d & 0xFF000000) | rb | g;
}

// All four channels: (d * v + s * f) >> 8 with v + f = 256.
inline u32 MixAll(u32 d, u32 s, u32 v, u32 f) {
    const u32 rb = (((d & 0xFF00FF) * v + (s & 0xFF00FF) * f) >> 8) & 0xFF00FF;
    const u32 ag = (((d >> 8) & 0xFF00FF) * v + ((s >> 8) & 0xFF00FF) * f) & 0xFF00FF00;
    return rb | ag;
}

// Each colour channel of s times p (0..256), >> 8; alpha 0.
inline u32 ScaleColour(u32 s, u32 p) {
    return ((((s & 0xFF00FF) * p) >> 8) & 0xFF00FF) | ((((s & 0xFF00) * p) >> 8) & 0xFF00);
}

// Colour channels added with saturation at 255; alpha 0. Each lane has 8 spare bits for the carry.
inline u32 AddSaturated(u32 d, u32 s) {
    u32 rb = (d & 0xFF00FF) + (s & 0xFF00FF);
    u32 g = (d & 0xFF00) + (s & 0xFF00);
    const u32 rbOver = rb & 0x01000100, gOver = g & 0x10000;
    rb |= rbOver - (rbOver >> 8);
    g |= gOver - (gOver >> 8);
    return (rb & 0xFF00FF) | (g & 0xFF00);
}

struct BlitArea {
    i64 sx, sy, dx, dy, w, h;
};

template <class PixelOp>
void CombineRows32(const KelImage& src, KelImage& dst, const BlitArea& a, PixelOp op) {
    for (i64 y = 0; y < a.h; y++) {
        const u32* s = reinterpret_cast<const u32*>(src.Row(i32(a.sy + y))) + a.sx;
        u32* d = reinterpret_cast<u32*>(dst.Row(i32(a.dy + y))) + a.dx;
        for (i64 x = 0; x < a.w; x++) d[x] = op(s[x], d[x]);
    }
}

// 32-bit RGB/ARGB onto 32-bit RGB/ARGB with op 0 or 1; m carries 0x10 only for a source with alpha.
// The mode is decided here once, so each loop is one inlined pixel operation.
void Combine32(const KelImage& src, KelImage& dst, const BlitArea& a, u32 m, u32 v) {
    const u32 f = 256 - v;
    if (v == 0) {
        switch (m) {
        case 0x10:
            CombineRows32(src, dst, a, [](u32 s, u32 d) {
                const u32 al = s >> 24;
                return al ? BlendKeepAlpha(d, s, al + 1) : d;
            });
            break;
        case 0x11:
            CombineRows32(src, dst, a, [](u32 s, u32 d) {
                const u32 al = s >> 24;
                return al ? AddSaturated(d, ScaleColour(s, al + 1)) : d;
            });
            break;
        case 0x01:
            CombineRows32(src, dst, a, [](u32 s, u32 d) { return AddSaturated(d, s); });
            break;
        default:
            CombineRows32(src, dst, a, [](u32 s, u32) { return s; });
            break;
        }
        return;
    }
    switch (m) {
    case 0x10:
        CombineRows32(src, dst, a, [f](u32 s, u32 d) {
            const u32 al = ((s >> 24) * f) >> 8;
            return al ? BlendKeepAlpha(d, s, al + 1) : d;
        });
        break;
    case 0x11:
        CombineRows32(src, dst, a, [f](u32 s, u32 d) {
            const u32 p = (((s >> 24) + 1) * f) >> 8;
            return AddSaturated(d, ScaleColour(s, p));
        });
        break;
    case 0x01:
        CombineRows32(src, dst, a, [f](u32 s, u32 d) { return AddSaturated(d, ScaleColour(s, f)); });
        break;
    default:
        CombineRows32(src, dst, a, [v, f](u32 s, u32 d) { return MixAll(d, s, v, f); });
        break;
    }
}

// 32-bit RGB/ARGB into 24-bit BGR (19) or RGB (20) with op 0 and no weight: the screen path. The same
// result as converting and drawing each pixel, without a format dispatch per pixel.
void CopyTo24(const KelImage& src, KelImage& dst, const BlitArea& a, bool srcAlpha) {
    const bool swap = dst.format == PF_BGR24;
    const int r = swap ? 0 : 2, b = swap ? 2 : 0;
    for (i64 y = 0; y < a.h; y++) {
        const u32* s = reinterpret_cast<const u32*>(src.Row(i32(a.sy + y))) + a.sx;
        u8* d = dst.Row(i32(a.dy + y)) + a.dx * 3;
        for (i64 x = 0; x < a.w; x++, d += 3) {
            u32 c = s[x];
            if (srcAlpha) {
                const u32 al = c >> 24;
                if (al == 0) continue;
                const u32 old = u32(d[r]) << 16 | u32(d[1]) << 8 | d[b];
                c = BlendKeepAlpha(old, c, al + 1);
            }
            d[r] = u8(c >> 16);
            d[1] = u8(c >> 8);
            d[b] = u8(c);
        }
    }
}

bool IsRgb32(u32 format) {
    return format == PF_RGB32 || format == PF_ARGB32;
}

} // namespace

void KelImage::BlitRect(const IntRect& rect, KelImage& dst, i32 dxIn, i32 dyIn, DrawMode mode) const {
    if (!HasPixels() || !dst.HasPixels()) return;
    const u32 v = DrawModeWeight(mode);
    if (v >= 256) return;
    const KelPixelFormat& sf = PixelFormatInfo(format);
    const KelPixelFormat& df = PixelFormatInfo(dst.format);
    const bool srcAlpha = (mode & DM_SRC_ALPHA) && sf.hasAlpha;
    const u32 op = mode & DM_OP_MASK;

    // Clip the source against this image, then the destination against dst; 64 bits throughout.
    BlitArea a{rect.x, rect.y, dxIn, dyIn, rect.w, rect.h};
    if (a.sx < 0) {
        a.dx -= a.sx;
        a.w += a.sx;
        a.sx = 0;
    }
    if (a.sy < 0) {
        a.dy -= a.sy;
        a.h += a.sy;
        a.sy = 0;
    }
    a.w = std::min<i64>(a.w, i64(width) - a.sx);
    a.h = std::min<i64>(a.h, i64(height) - a.sy);
    if (a.w <= 0 || a.h <= 0) return;
    if (a.dx >= dst.width || a.dy >= dst.height || a.w + a.dx <= 0 || a.h + a.dy <= 0) return;
    if (a.dx < 0) {
        a.sx -= a.dx;
        a.w += a.dx;
        a.dx = 0;
    }
    if (a.dy < 0) {
        a.sy -= a.dy;
        a.h += a.dy;
        a.dy = 0;
    }
    a.w = std::min<i64>(a.w, i64(dst.width) - a.dx);
    a.h = std::min<i64>(a.h, i64(dst.height) - a.dy);
    if (a.w <= 0 || a.h <= 0) return;

    const u32 bpp = sf.bitsPerPixel;
    if (SameFormatIgnoringAlpha(format, dst.format)) {
        if (v == 0 && !srcAlpha && op == DM_COPY) {
            // Sub-byte pixels can be copied as bytes only when no byte is shared with a pixel outside
            // the rectangle; a partial last byte is harmless when it only holds the row's padding.
            bool aligned = true;
            if (bpp < 8) {
                const i64 perByte = 8 / bpp;
                aligned = a.sx % perByte == 0 && a.dx % perByte == 0 &&
                          (a.w % perByte == 0 || a.dx + a.w == dst.width);
            }
            if (aligned && bpp > 0) {
                const size_t rowBytes = size_t((a.w * bpp + 7) >> 3);
                CopyRows(dst.Row(i32(a.dy)) + ((a.dx * bpp) >> 3), Row(i32(a.sy)) + ((a.sx * bpp) >> 3),
                         rowBytes, u32(a.h), dst.stride, stride);
                return;
            }
            if (bpp < 8) {
                for (i64 y = 0; y < a.h; y++)
                    for (i64 x = 0; x < a.w; x++)
                        dst.SetPixel(i32(a.dx + x), i32(a.dy + y), GetPixel(i32(a.sx + x), i32(a.sy + y)));
                return;
            }
        }
        if (IsRgb32(format) && (op == DM_COPY || op == DM_ADD)) {
            Combine32(*this, dst, a, op | (srcAlpha ? u32(DM_SRC_ALPHA) : 0u), v);
            return;
        }
    }

    if (sf.bitsPerChannel == 16 && df.bitsPerChannel == 8) {
        for (i64 y = 0; y < a.h; y++) {
            const i32 sy = i32(a.sy + y), dy = i32(a.dy + y);
            for (i64 x = 0; x < a.w; x++) {
                const u32 value = u32(ConvertPixel(GetPixel64(i32(a.sx + x), sy), format, dst.format));
                if (srcAlpha)
                    dst.DrawPixelNative(i32(a.dx + x), dy, value, mode);
                else
                    dst.SetPixel(i32(a.dx + x), dy, value, 0);
            }
        }
        return;
    }

    const bool plain = (mode & DM_NOT_PLAIN) == 0;
    if (plain && (sf.bitsPerPixel > 32 || df.bitsPerPixel > 32)) {
        // Wide values go straight between the formats; a narrow target takes the converted raw value.
        const bool wideDst = df.bitsPerPixel > 32;
        for (i64 y = 0; y < a.h; y++) {
            const i32 sy = i32(a.sy + y), dy = i32(a.dy + y);
            for (i64 x = 0; x < a.w; x++) {
                const u64 value = ConvertPixel(GetPixel64(i32(a.sx + x), sy), format, dst.format);
                if (wideDst)
                    dst.SetPixel64(i32(a.dx + x), dy, value);
                else
                    dst.SetPixel(i32(a.dx + x), dy, u32(value));
            }
        }
        return;
    }

    // Without alpha in the source, 0x10 sees alpha 255 and stores the colour: a plain copy.
    if (IsRgb32(format) && (dst.format == PF_BGR24 || dst.format == PF_RGB24) && op == DM_COPY && v == 0) {
        CopyTo24(*this, dst, a, srcAlpha);
        return;
    }

    for (i64 y = 0; y < a.h; y++) {
        const i32 sy = i32(a.sy + y), dy = i32(a.dy + y);
        for (i64 x = 0; x < a.w; x++) dst.DrawPixel(i32(a.dx + x), dy, GetPixelARGB(i32(a.sx + x), sy), mode);
    }
}

void KelImage::Blit(KelImage& dst, i32 dx, i32 dy, DrawMode mode) const {
    BlitRect(IntRect(0, 0, i32(std::min<u32>(width, 0x7FFFFFFF)), i32(std::min<u32>(height, 0x7FFFFFFF))),
             dst, dx, dy, mode);
}
