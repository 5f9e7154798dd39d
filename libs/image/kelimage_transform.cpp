// Whole-image changes: size and format conversion, and the eight orientations.
#include "image/kelimage.h"
#include "image/memory.h"

#include <algorithm>
#include <cstring>
#include <utility>

bool KelImage::Convert(u32 w, u32 h, u32 format_, i32 stride_, DrawMode mode) {
    if (!HasPixels()) return false;
    if (stride_ == 0) {
        const i64 s = DefaultStride(w, format_);
        if (s == 0 && w != 0) return false;
        stride_ = i32(s);
    }
    if (w == width && h == height && format_ == format) return MakeOwnCopy(0);

    // The old pixels stay readable through a view while the image gets its new block; the old block
    // is taken away first so that Create cannot reuse it under the view.
    KelImage old(pixels, width, height, format, stride);
    u8* oldBlock = buffer;
    buffer = nullptr;
    const bool sizeChanged = w != width || h != height;
    const bool ok = Create(w, h, format_, stride_);
    if (ok && HasPixels()) {
        if (sizeChanged)
            old.ResampleBlit(*this, 0, 0, w, h, mode);
        else
            old.Blit(*this, 0, 0, 0);
    }
    MemFree(oldBlock);
    return ok;
}

namespace {

// Source point of destination pixel (0, 0), in units of (source width - 1, source height - 1), and
// the source steps per destination pixel and per destination row.
struct OrientStep {
    i32 startX, startY, pixelX, pixelY, rowX, rowY;
};

constexpr OrientStep kOrientSteps[8] = {
    {0, 0, 1, 0, 0, 1},  {0, 1, 0, -1, 1, 0},  {1, 1, -1, 0, 0, -1}, {1, 0, 0, 1, -1, 0},
    {1, 0, -1, 0, 0, 1}, {1, 1, 0, -1, -1, 0}, {0, 1, 1, 0, 0, -1},  {0, 0, 0, 1, 1, 0},
};

// Whole-byte pixels: a fixed-size copy per pixel through row pointers. Tiles keep the column walks of
// the quarter turns inside the cache.
template <size_t B> void OrientBytes(const KelImage& src, KelImage& dst, const OrientStep& st) {
    constexpr u32 kTile = 64;
    const i64 x0 = i64(st.startX) * (src.width - 1), y0 = i64(st.startY) * (src.height - 1);
    const i64 pixelStep = i64(st.pixelX) * i64(B) + i64(st.pixelY) * src.stride;
    for (u32 ty = 0; ty < dst.height; ty += kTile) {
        const u32 tyEnd = std::min(dst.height, ty + kTile);
        for (u32 tx = 0; tx < dst.width; tx += kTile) {
            const u32 txEnd = std::min(dst.width, tx + kTile);
            for (u32 y = ty; y < tyEnd; y++) {
                const i64 sx = x0 + i64(st.pixelX) * tx + i64(st.rowX) * y;
                const i64 sy = y0 + i64(st.pixelY) * tx + i64(st.rowY) * y;
                const u8* s = src.Row(i32(sy)) + sx * i64(B);
                u8* d = dst.Row(i32(y)) + size_t(tx) * B;
                for (u32 x = tx; x < txEnd; x++, s += pixelStep, d += B) std::memcpy(d, s, B);
            }
        }
    }
}

// Any format, one raw value at a time; wide formats through the 64-bit accessors.
void OrientPixels(const KelImage& src, KelImage& dst, const OrientStep& st) {
    const i64 x0 = i64(st.startX) * (src.width - 1), y0 = i64(st.startY) * (src.height - 1);
    const bool wide = src.BitsPerPixel() > 32;
    for (u32 y = 0; y < dst.height; y++) {
        for (u32 x = 0; x < dst.width; x++) {
            const i32 sx = i32(x0 + i64(st.pixelX) * x + i64(st.rowX) * y);
            const i32 sy = i32(y0 + i64(st.pixelY) * x + i64(st.rowY) * y);
            if (wide)
                dst.SetPixel64(i32(x), i32(y), src.GetPixel64(sx, sy));
            else
                dst.SetPixel(i32(x), i32(y), src.GetPixel(sx, sy));
        }
    }
}

void OrientInto(const KelImage& src, KelImage& dst, const OrientStep& st) {
    switch (src.BitsPerPixel()) {
    case 8:
        OrientBytes<1>(src, dst, st);
        break;
    case 16:
        OrientBytes<2>(src, dst, st);
        break;
    case 24:
        OrientBytes<3>(src, dst, st);
        break;
    case 32:
        OrientBytes<4>(src, dst, st);
        break;
    case 48:
        OrientBytes<6>(src, dst, st);
        break;
    case 64:
        OrientBytes<8>(src, dst, st);
        break;
    default:
        OrientPixels(src, dst, st);
        break;
    }
}

template <size_t B> void SwapPixels(u8* a, u8* b) {
    u8 t[B];
    std::memcpy(t, a, B);
    std::memcpy(a, b, B);
    std::memcpy(b, t, B);
}

// Row a becomes row b reversed and row b becomes row a reversed; a == b reverses one row.
template <size_t B> void SwapReversed(u8* a, u8* b, u32 width) {
    u8* p = a;
    u8* q = b + size_t(width - 1) * B;
    const u32 pairs = a == b ? width / 2 : width;
    for (u32 i = 0; i < pairs; i++, p += B, q -= B) SwapPixels<B>(p, q);
}

void SwapReversedRows(u8* a, u8* b, u32 width, u32 bytesPerPixel) {
    switch (bytesPerPixel) {
    case 1:
        SwapReversed<1>(a, b, width);
        break;
    case 2:
        SwapReversed<2>(a, b, width);
        break;
    case 3:
        SwapReversed<3>(a, b, width);
        break;
    case 4:
        SwapReversed<4>(a, b, width);
        break;
    case 6:
        SwapReversed<6>(a, b, width);
        break;
    case 8:
        SwapReversed<8>(a, b, width);
        break;
    default:
        break;
    }
}

} // namespace

void KelImage::Orient(u32 quarterTurns, bool mirror) {
    if (!HasPixels()) return;
    const u32 code = (mirror ? 4 : 0) + (quarterTurns & 3);
    const u32 bpp = BitsPerPixel();
    if (code == 0 || bpp == 0) return;

    if (code == 6) {
        if (height < 2) return;
        const size_t rowBytes = BytesPerLine();
        u8* tmp = static_cast<u8*>(MemAlloc(rowBytes));
        if (!tmp) return;
        for (u32 y = 0; y < height / 2; y++) {
            u8* a = Row(i32(y));
            u8* b = Row(i32(height - 1 - y));
            MemCopy(tmp, a, rowBytes);
            MemCopy(a, b, rowBytes);
            MemCopy(b, tmp, rowBytes);
        }
        MemFree(tmp);
        return;
    }

    if (bpp % 8 == 0 && (code == 2 || code == 4)) {
        const u32 bytes = bpp / 8;
        if (code == 4) {
            for (u32 y = 0; y < height; y++) SwapReversedRows(Row(i32(y)), Row(i32(y)), width, bytes);
            return;
        }
        for (u32 y = 0; y < height / 2; y++)
            SwapReversedRows(Row(i32(y)), Row(i32(height - 1 - y)), width, bytes);
        if (height & 1) SwapReversedRows(Row(i32(height / 2)), Row(i32(height / 2)), width, bytes);
        return;
    }

    const OrientStep& st = kOrientSteps[code];
    if ((code & 1) == 0) {
        // Same size: the pixels are written back into this image's own rows, views included.
        KelImage copy(*this, true);
        if (!copy.HasPixels()) return;
        OrientInto(copy, *this, st);
        return;
    }
    KelImage turned;
    if (!turned.Create(height, width, format, 0) || !turned.HasPixels()) return;
    OrientInto(*this, turned, st);
    // Take over the turned block; a view's foreign memory is left as it was.
    if (buffer) MemFree(buffer);
    buffer = std::exchange(turned.buffer, nullptr);
    pixels = std::exchange(turned.pixels, nullptr);
    width = turned.width;
    height = turned.height;
    stride = turned.stride;
}
