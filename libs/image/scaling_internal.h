// Pieces shared by the scaling code (kelimage_resample.cpp, kelimage_stretch.cpp) and the plain
// one-pixel-at-a-time forms of its loops. The row loops must give exactly the pixels of the plain
// forms; the plain forms also serve every format and mode the row loops do not cover.
#pragma once

#include "image/kelimage.h"
#include "image/memory.h"

namespace scaling {

// Rectangle coordinates beyond this are no image; rejecting them keeps every fixed-point product and
// every pixel index in range.
constexpr double kMaxCoordinate = 1073741824.0;

// A scratch block of n elements through MemAlloc, freed on scope exit; test it before use.
template <class T> class Scratch {
public:
    Scratch() = default;
    explicit Scratch(size_t n) { Reset(n); }
    ~Scratch() { MemFree(p_); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    T* get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool Reset(size_t n) {
        MemFree(p_);
        p_ = static_cast<T*>(MemAlloc(n * sizeof(T)));
        return p_ != nullptr;
    }

private:
    T* p_ = nullptr;
};

// Resampling geometry after the early-outs and the destination clipping. Positions and steps are
// 16.16 fixed point in 64 bits so that sources wider than 32767 pixels do not overflow.
struct ResampleSetup {
    i64 sx0 = 0, sy0 = 0; // source position of the first clipped destination pixel
    i64 ix = 0, iy = 0;   // source step per destination pixel and per destination row
    i32 dx = 0, dy = 0;   // first clipped destination pixel
    u32 dw = 0, dh = 0;   // clipped destination size
};

// False when nothing is to be drawn.
bool PrepareResample(const KelImage& src, const FloatRect& rect, const KelImage& dst, i32 dx, i32 dy, u32 dw,
                     u32 dh, DrawMode mode, ResampleSetup& s);

// ResampleBlitRect computed pixel by pixel through the pixel accessors.
void ResampleBlitRectPlain(const KelImage& src, const FloatRect& rect, KelImage& dst, i32 dx, i32 dy, u32 dw,
                           u32 dh, DrawMode mode);

// Means of 2^kx x 2^ky blocks of raw 32-bit pixels, the block of destination pixel (i, j) starting at
// source (sx + (i << kx), sy + (j << ky)); stored, or with DM_SRC_ALPHA laid over the destination by
// the mean's alpha. Destination pixels outside dst are skipped; the blocks must lie inside src.
void BlockMeanPlain(const KelImage& src, i32 sx, i32 sy, u32 kx, u32 ky, KelImage& dst, i32 dx, i32 dy,
                    u32 dw, u32 dh, DrawMode mode);

// Area averaging: SampleArea and DrawPixel for every destination pixel. `mode` is handed to
// DrawPixel unchanged.
void AreaAveragePlain(const KelImage& src, const FloatRect& rect, KelImage& dst, i32 dx, i32 dy, u32 dw,
                      u32 dh, DrawMode mode);

// Start and size (1/1024 pixel) of the source cells under destination column or row i. `step` is
// the source extent per destination pixel, `origin` trunc(source position x 1024).
void AreaCell(double step, i64 origin, u32 i, u32& start, u32& size);

// The 32-bit combine rules of the blits (op 0 or 1, optional source alpha, weight v below 256) on
// ARGB32/RGB32 pixels, two channels at a time. m is the op, plus DM_SRC_ALPHA only when the source
// format has alpha.
enum class Combine32 {
    AlphaOver,
    AlphaAdd,
    Add,
    Weighted,
    WeightedAdd,
    WeightedAlphaOver,
    WeightedAlphaAdd,
    None
};

Combine32 ChooseCombine32(u32 m, u32 v);

inline u32 AddColoursSaturated(u32 d, u32 c) {
    u32 r = ((d >> 16) & 255) + ((c >> 16) & 255);
    u32 g = ((d >> 8) & 255) + ((c >> 8) & 255);
    u32 b = (d & 255) + (c & 255);
    r = r > 255 ? 255 : r;
    g = g > 255 ? 255 : g;
    b = b > 255 ? 255 : b;
    return r << 16 | g << 8 | b; // alpha 0: an RGB operation
}

// Each colour channel (c x p) >> 8, p at most 256; alpha dropped.
inline u32 ScaleColours(u32 c, u32 p) {
    return ((((c & 0xFF00FF) * p) >> 8) & 0xFF00FF) | ((((c & 0xFF00) * p) >> 8) & 0xFF00);
}

// Colour channels d x (256 - p) + s x p, >> 8, with p in 1..256; d's alpha survives.
inline u32 LayOver(u32 d, u32 s, u32 p) {
    const u32 q = 256 - p;
    const u32 rb = (((d & 0xFF00FF) * q + (s & 0xFF00FF) * p) >> 8) & 0xFF00FF;
    const u32 g = (((d & 0xFF00) * q + (s & 0xFF00) * p) >> 8) & 0xFF00;
    return (d & 0xFF000000) | rb | g;
}

template <Combine32 C> inline u32 CombinePixel32(u32 d, u32 s, u32 v) {
    const u32 f = 256 - v;
    const u32 a = s >> 24;
    if constexpr (C == Combine32::AlphaOver) {
        return a ? LayOver(d, s, a + 1) : d;
    } else if constexpr (C == Combine32::AlphaAdd) {
        return a ? AddColoursSaturated(d, ScaleColours(s, a + 1)) : d;
    } else if constexpr (C == Combine32::Add) {
        return AddColoursSaturated(d, s);
    } else if constexpr (C == Combine32::Weighted) {
        const u32 rb = (((d & 0xFF00FF) * v + (s & 0xFF00FF) * f) >> 8) & 0xFF00FF;
        const u32 ag = (((d >> 8) & 0xFF00FF) * v + ((s >> 8) & 0xFF00FF) * f) & 0xFF00FF00;
        return rb | ag;
    } else if constexpr (C == Combine32::WeightedAdd) {
        return AddColoursSaturated(d, ScaleColours(s, f));
    } else if constexpr (C == Combine32::WeightedAlphaOver) {
        const u32 aw = (a * f) >> 8;
        return aw ? LayOver(d, s, aw + 1) : d;
    } else if constexpr (C == Combine32::WeightedAlphaAdd) {
        return AddColoursSaturated(d, ScaleColours(s, ((a + 1) * f) >> 8));
    } else {
        return s;
    }
}

u32 CombinePixel32(Combine32 c, u32 d, u32 s, u32 v);

// Formats whose ARGB32 colour is the raw 32-bit value (alpha forced to 255 for PF_RGB32).
inline bool IsArgbLike(u32 format) {
    return format == PF_RGB32 || format == PF_ARGB32;
}

// Writes a row of ARGB32 colours: a plain store into the byte-per-channel RGB formats goes
// straight into the row, everything else through DrawPixel.
class ColourRowWriter {
public:
    ColourRowWriter(KelImage& dst, DrawMode mode) : dst_(dst), mode_(mode) {
        direct_ = (mode & DM_NOT_PLAIN) == 0 && dst.format >= PF_BGR24 && dst.format <= PF_ARGB32;
    }

    void Write(i32 x0, i32 y, const u32* c, u32 n) const {
        if (!direct_) {
            for (u32 i = 0; i < n; i++) dst_.DrawPixel(x0 + i32(i), y, c[i], mode_);
            return;
        }
        u8* row = dst_.Row(y);
        switch (dst_.format) {
        case PF_BGR24: { // bytes red, green, blue
            u8* d = row + size_t(x0) * 3;
            for (u32 i = 0; i < n; i++, d += 3) {
                d[0] = u8(c[i] >> 16);
                d[1] = u8(c[i] >> 8);
                d[2] = u8(c[i]);
            }
            break;
        }
        case PF_RGB24: { // bytes blue, green, red
            u8* d = row + size_t(x0) * 3;
            for (u32 i = 0; i < n; i++, d += 3) {
                d[0] = u8(c[i]);
                d[1] = u8(c[i] >> 8);
                d[2] = u8(c[i] >> 16);
            }
            break;
        }
        default:
            MemCopy(reinterpret_cast<u32*>(row) + x0, c, size_t(n) * 4);
            break;
        }
    }

private:
    KelImage& dst_;
    DrawMode mode_;
    bool direct_ = false;
};

} // namespace scaling
