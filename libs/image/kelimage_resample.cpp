// Kernel resampling: ResampleBlitRect and the samplers it uses, plus ScaleImageInto.
#include "image/kelimage.h"
#include "image/memory.h"
#include "image/scaling_internal.h"

#include <cmath>
#include <cstring>

namespace {

// Copies a source rectangle onto a destination at another size, stepping through the source in
// 16.16 fixed point. PrepareResample turns the request into clipped destination bounds, a start
// position and a step per pixel, and ChooseResamplePath picks raw copying, 32-bit combining or the
// colour path. ResampleBlitRect then works row by row from column tables held in scratch memory.
// ResampleBlitRectPlain is the per-pixel route through the accessors, taken when scratch memory
// cannot be had or a kernel meets a source that IsArgbLike turns down. Both routes share the setup
// and the path choice, so a change there affects both.
bool ToFixed16(float v, i64& out) {
    const double d = v;
    // NaN and infinity are refused before the cast below, which would be undefined for them.
    if (!std::isfinite(d) || std::fabs(d) > scaling::kMaxCoordinate) return false;
    // The low 16 bits hold the fraction, so 1.5 becomes 98304.
    out = i64(std::trunc(d * 65536.0 + 0.5));
    return true;
}

i32 ClampToI32(i64 v) {
    if (v < INT32_MIN) return INT32_MIN;
    if (v > INT32_MAX) return INT32_MAX;
    return i32(v);
}

// The source column or row a nearest sample reads: clamped like the pixel accessors clamp.
u32 ClampIndex(i64 c, u32 size) {
    if (c < 0) return 0;
    // size must be at least 1 here, otherwise size - 1 wraps round to a huge index.
    if (c >= i64(size)) return size - 1;
    return u32(c);
}

// A kernel tap outside the image: clamped, or wrapped by a positive modulo under DM_WRAP.
u32 TapIndex(i64 c, u32 size, bool wrap) {
    if (c >= 0 && c < i64(size)) return u32(c);
    if (wrap) {
        i64 m = c % i64(size);
        // The C++ remainder keeps the sign of c, so -1 in a width of 10 gives -1 and needs the
        // added size to reach column 9.
        return u32(m < 0 ? m + size : m);
    }
    return c < 0 ? 0 : size - 1;
}

i32 ClampChannel(i32 v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

bool IsRawCopySize(u32 bpp) {
    // These are the whole-byte sizes that the switch in ResampleBlitRect has a row copier for. A
    // size added here without a case there would be copied as 8 bytes per pixel.
    return bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32 || bpp == 48 || bpp == 64;
}

// Which of the ResampleBlitRect paths a call takes.
enum class ResamplePath { RawNearest, Combine32Nearest, Colour };

struct ResampleChoice {
    // Colour is the fallback: it goes through ARGB values, so it does not need the two formats to
    // match.
    ResamplePath path = ResamplePath::Colour;
    scaling::Combine32 combine = scaling::Combine32::None;
};

ResampleChoice ChooseResamplePath(const KelImage& src, const KelImage& dst, DrawMode mode) {
    ResampleChoice c;
    const u32 op = mode & DM_OP_MASK;
    const u32 v = DrawModeWeight(mode);
    const bool srcAlpha = (mode & DM_SRC_ALPHA) && PixelFormatInfo(src.format).hasAlpha;
    // A kernel needs mixed colours, which neither shortcut computes, and differing formats need a
    // conversion, so both cases stay on the colour path.
    if ((mode & DM_KERNEL_MASK) != 0 || !SameFormatIgnoringAlpha(src.format, dst.format)) return c;
    const u32 bpp = src.BitsPerPixel();
    // Bytes can be copied raw only when the old destination pixel has no influence: operation 0,
    // no weight and no alpha taken from the source.
    if (!srcAlpha && op == 0 && v == 0 && IsRawCopySize(bpp)) {
        c.path = ResamplePath::RawNearest;
    } else if (bpp == 32 && (op == 0 || op == 1) && scaling::IsArgbLike(src.format) &&
               scaling::IsArgbLike(dst.format)) {
        c.path = ResamplePath::Combine32Nearest;
        c.combine = scaling::ChooseCombine32(op | (srcAlpha ? u32(DM_SRC_ALPHA) : 0u), v);
    }
    return c;
}

// Source column of every clipped destination column, and the same for rows.
void NearestColumns(const scaling::ResampleSetup& s, u32 srcWidth, u32* cols) {
    i64 sx = s.sx0;
    // Four source columns over eight destination pixels give a step of 32768 and the table 0, 0,
    // 1, 1, 2, 2, 3, 3. The shift rounds down for negative positions too, and ClampIndex brings
    // those to 0.
    for (u32 i = 0; i < s.dw; i++, sx += s.ix) cols[i] = ClampIndex(sx >> 16, srcWidth);
}

template <int B> inline void CopyPixelBytes(u8* d, const u8* s) {
    if constexpr (B == 1) {
        *d = *s;
    } else {
        std::memcpy(d, s, B);
    }
}

template <int B>
void RawNearestRows(const KelImage& src, KelImage& dst, const scaling::ResampleSetup& s, const u32* cols) {
    // Starting from null sends the first row through the pixel loop, so lastDst is read only after
    // a row has been finished.
    const u8* lastSrc = nullptr;
    const u8* lastDst = nullptr;
    const size_t rowBytes = size_t(s.dw) * B;
    i64 sy = s.sy0;
    for (u32 j = 0; j < s.dh; j++, sy += s.iy) {
        const u8* srow = src.Row(i32(ClampIndex(sy >> 16, src.height)));
        u8* drow = dst.Row(s.dy + i32(j)) + size_t(s.dx) * B;
        if (srow == lastSrc) {
            // Enlarging repeats source rows: the finished destination row is the same.
            MemCopy(drow, lastDst, rowBytes);
        } else {
            for (u32 i = 0; i < s.dw; i++)
                CopyPixelBytes<B>(drow + size_t(i) * B, srow + size_t(cols[i]) * B);
        }
        lastSrc = srow;
        lastDst = drow;
    }
}

template <scaling::Combine32 C>
void CombineNearestRows(const KelImage& src, KelImage& dst, const scaling::ResampleSetup& s, const u32* cols,
                        u32 v) {
    i64 sy = s.sy0;
    for (u32 j = 0; j < s.dh; j++, sy += s.iy) {
        const u32* srow = reinterpret_cast<const u32*>(src.Row(i32(ClampIndex(sy >> 16, src.height))));
        u32* drow = reinterpret_cast<u32*>(dst.Row(s.dy + i32(j))) + s.dx;
        // No finished row is reused when a source row repeats, because the result depends on what
        // each destination row held before.
        for (u32 i = 0; i < s.dw; i++) drow[i] = scaling::CombinePixel32<C>(drow[i], srow[cols[i]], v);
    }
}

void CombineNearest(const KelImage& src, KelImage& dst, const scaling::ResampleSetup& s, const u32* cols,
                    scaling::Combine32 c, u32 v) {
    using scaling::Combine32;
    // Turning the run-time choice into a template argument here keeps this switch out of the pixel
    // loops.
    switch (c) {
    case Combine32::AlphaOver:
        return CombineNearestRows<Combine32::AlphaOver>(src, dst, s, cols, v);
    case Combine32::AlphaAdd:
        return CombineNearestRows<Combine32::AlphaAdd>(src, dst, s, cols, v);
    case Combine32::Add:
        return CombineNearestRows<Combine32::Add>(src, dst, s, cols, v);
    case Combine32::Weighted:
        return CombineNearestRows<Combine32::Weighted>(src, dst, s, cols, v);
    case Combine32::WeightedAdd:
        return CombineNearestRows<Combine32::WeightedAdd>(src, dst, s, cols, v);
    case Combine32::WeightedAlphaOver:
        return CombineNearestRows<Combine32::WeightedAlphaOver>(src, dst, s, cols, v);
    case Combine32::WeightedAlphaAdd:
        return CombineNearestRows<Combine32::WeightedAlphaAdd>(src, dst, s, cols, v);
    case Combine32::None:
        return CombineNearestRows<Combine32::None>(src, dst, s, cols, v);
    }
}

// The 4 taps and weights of a kernel sample along one axis.
struct KernelTaps {
    // Indexes are already clamped or wrapped, so pixels are read with no further check. A weight
    // of 16384 stands for 1.0.
    u32 index[4];
    i32 weight[4];
};

void ComputeTaps(i64 pos, u32 size, DrawMode mode, KernelTaps& t) {
    // Position 2.25 gives base 2 and frac 16384, so the taps are pixels 1 to 4 at distances
    // -81920, -16384, 49152 and 114688. The linear kernel weighs them 0, 12288, 4096 and 0, which
    // add up to 16384. For a negative pos the shift rounds down and the mask still yields a
    // fraction from 0 to 65535.
    const i64 base = pos >> 16;
    const i32 frac = i32(pos & 0xFFFF);
    const bool wrap = mode & DM_WRAP;
    for (int k = 0; k < 4; k++) {
        t.index[k] = TapIndex(base - 1 + k, size, wrap);
        t.weight[k] = KelImage::ResampleKernelWeight((k - 1) * 65536 - frac, mode);
    }
}

// Colour rows straight from ARGB32/RGB32 rows; other sources go through the accessors.
void NearestColourRow(const KelImage& src, const u32* cols, u32 n, u32 srcRow, u32* out) {
    if (scaling::IsArgbLike(src.format)) {
        const u32* row = reinterpret_cast<const u32*>(src.Row(i32(srcRow)));
        // The top byte of an RGB32 pixel is not alpha, so it is forced to 255; stray bits there
        // would otherwise count as transparency when the row is drawn.
        const u32 forceAlpha = src.format == PF_RGB32 ? 0xFF000000u : 0;
        for (u32 i = 0; i < n; i++) out[i] = row[cols[i]] | forceAlpha;
    } else {
        for (u32 i = 0; i < n; i++) out[i] = src.GetPixelARGB(i32(cols[i]), i32(srcRow));
    }
}

void KernelColourRow(const KelImage& src, const KernelTaps* colTaps, u32 n, const KernelTaps& rowTaps,
                     u32* out) {
    const u32 forceAlpha = src.format == PF_RGB32 ? 0xFF000000u : 0;
    const u32* rows[4];
    // The cast needs 32-bit source rows, which ResampleBlitRect ensures with its IsArgbLike test
    // before it calls this.
    for (int k = 0; k < 4; k++) rows[k] = reinterpret_cast<const u32*>(src.Row(i32(rowTaps.index[k])));
    for (u32 i = 0; i < n; i++) {
        const KernelTaps& ct = colTaps[i];
        i32 sa = 0, sr = 0, sg = 0, sb = 0;
        for (int ty = 0; ty < 4; ty++) {
            const i32 ky = rowTaps.weight[ty];
            if (ky == 0) continue;
            const u32* row = rows[ty];
            for (int tx = 0; tx < 4; tx++) {
                // Two weights with 14 fraction bits multiply to 28, and dropping 10 leaves 18.
                // Full weight is then 262144, and a channel of 255 sums to 66846720, which fits
                // i32 with room to spare. The shift by 18 at the end undoes this scale.
                const i32 w = (ct.weight[tx] * ky) >> 10;
                const u32 p = row[ct.index[tx]] | forceAlpha;
                sa += i32(p >> 24) * w;
                sr += i32((p >> 16) & 255) * w;
                sg += i32((p >> 8) & 255) * w;
                sb += i32(p & 255) * w;
            }
        }
        // Lagrange weights can be negative, so near a sharp edge a sum may fall below 0 or pass
        // 255. Without the clamp it would spill into the neighbouring channels.
        out[i] = u32(ClampChannel(sa >> 18)) << 24 | u32(ClampChannel(sr >> 18)) << 16 |
                 u32(ClampChannel(sg >> 18)) << 8 | u32(ClampChannel(sb >> 18));
    }
}

} // namespace

namespace scaling {

Combine32 ChooseCombine32(u32 m, u32 v) {
    if (v == 0) {
        switch (m) {
        case DM_SRC_ALPHA:
            return Combine32::AlphaOver;
        case DM_SRC_ALPHA | DM_ADD:
            return Combine32::AlphaAdd;
        case DM_ADD:
            return Combine32::Add;
        default:
            return Combine32::None;
        }
    }
    // m is expected to hold no bits but DM_ADD and DM_SRC_ALPHA. The default here stands for both
    // being set, while the default in the unweighted switch above stands for a plain copy.
    switch (m) {
    case DM_COPY:
        return Combine32::Weighted;
    case DM_ADD:
        return Combine32::WeightedAdd;
    case DM_SRC_ALPHA:
        return Combine32::WeightedAlphaOver;
    default:
        return Combine32::WeightedAlphaAdd;
    }
}

u32 CombinePixel32(Combine32 c, u32 d, u32 s, u32 v) {
    switch (c) {
    case Combine32::AlphaOver:
        return CombinePixel32<Combine32::AlphaOver>(d, s, v);
    case Combine32::AlphaAdd:
        return CombinePixel32<Combine32::AlphaAdd>(d, s, v);
    case Combine32::Add:
        return CombinePixel32<Combine32::Add>(d, s, v);
    case Combine32::Weighted:
        return CombinePixel32<Combine32::Weighted>(d, s, v);
    case Combine32::WeightedAdd:
        return CombinePixel32<Combine32::WeightedAdd>(d, s, v);
    case Combine32::WeightedAlphaOver:
        return CombinePixel32<Combine32::WeightedAlphaOver>(d, s, v);
    case Combine32::WeightedAlphaAdd:
        return CombinePixel32<Combine32::WeightedAlphaAdd>(d, s, v);
    case Combine32::None:
        break;
    }
    return s;
}

bool PrepareResample(const KelImage& src, const FloatRect& rect, const KelImage& dst, i32 dx, i32 dy, u32 dw,
                     u32 dh, DrawMode mode, ResampleSetup& s) {
    if (DrawModeWeight(mode) >= 256 || dw == 0 || dh == 0) return false;
    if (!src.HasPixels() || !dst.HasPixels()) return false;
    if (i64(dx) >= i64(dst.width) || i64(dy) >= i64(dst.height)) return false;
    if (i64(dx) + dw <= 0 || i64(dy) + dh <= 0) return false;
    i64 fx, fy, fw, fh;
    if (!ToFixed16(rect.x, fx) || !ToFixed16(rect.y, fy) || !ToFixed16(rect.w, fw) || !ToFixed16(rect.h, fh))
        return false;
    if (fw < 0 || fh < 0) return false; // a negative extent has no meaningful unsigned step
    // The steps come from the full requested size, before clipping, so cutting off part of the
    // destination does not change the scale.
    s.ix = i64(u64(fw) / dw);
    s.iy = i64(u64(fh) / dh);
    s.sx0 = fx;
    s.sy0 = fy;
    i64 x = dx, y = dy, w = dw, h = dh;
    if (x < 0) {
        // Skipped destination columns move the source start along. With 4 source columns over dw =
        // 8 at dx = -3, the step is 32768, the start moves to 98304, which is column 1.5, and 5
        // columns remain.
        s.sx0 += s.ix * -x;
        w += x;
        x = 0;
    }
    if (y < 0) {
        s.sy0 += s.iy * -y;
        h += y;
        y = 0;
    }
    // Cutting the right or bottom edge only shortens the run; the start and the step stay as they
    // are.
    if (x + w > i64(dst.width)) w = i64(dst.width) - x;
    if (y + h > i64(dst.height)) h = i64(dst.height) - y;
    s.dx = i32(x);
    s.dy = i32(y);
    s.dw = u32(w);
    s.dh = u32(h);
    return true;
}

void ResampleBlitRectPlain(const KelImage& src, const FloatRect& rect, KelImage& dst, i32 dx, i32 dy, u32 dw,
                           u32 dh, DrawMode mode) {
    ResampleSetup s;
    if (!PrepareResample(src, rect, dst, dx, dy, dw, dh, mode, s)) return;
    const ResampleChoice choice = ChooseResamplePath(src, dst, mode);
    const bool wide = src.BitsPerPixel() > 32;
    const u32 v = DrawModeWeight(mode);
    for (u32 j = 0; j < s.dh; j++) {
        // Multiplying out gives the same position as the running sums in the row loops, so both
        // routes read the same source pixels.
        const i64 sy = s.sy0 + s.iy * j;
        const i32 y = s.dy + i32(j);
        for (u32 i = 0; i < s.dw; i++) {
            const i64 sx = s.sx0 + s.ix * i;
            const i32 x = s.dx + i32(i);
            // The whole part of a 64-bit position may not fit i32, so it is limited before it is
            // handed to the accessors.
            const i32 cx = ClampToI32(sx >> 16), cy = ClampToI32(sy >> 16);
            switch (choice.path) {
            case ResamplePath::RawNearest:
                if (wide) {
                    dst.SetPixel64(x, y, src.GetPixel64(cx, cy));
                } else {
                    dst.SetPixel(x, y, src.GetPixel(cx, cy));
                }
                break;
            case ResamplePath::Combine32Nearest:
                // The destination pixel is read back first because it is one of the two inputs of
                // the combination.
                dst.SetPixel(x, y,
                             CombinePixel32(choice.combine, dst.GetPixel(x, y), src.GetPixel(cx, cy), v));
                break;
            case ResamplePath::Colour: {
                // SampleKernel reads through GetPixelARGB, so it can serve source formats that
                // KernelColourRow cannot read.
                const u32 c =
                    (mode & DM_KERNEL_MASK) ? src.SampleKernel(sx, sy, mode) : src.GetPixelARGB(cx, cy);
                dst.DrawPixel(x, y, c, mode);
                break;
            }
            }
        }
    }
}

} // namespace scaling

i32 KelImage::ResampleKernelWeight(i32 d, DrawMode mode) {
    // The distance is widened before it is negated, since the negative of INT32_MIN does not fit
    // i32.
    const i64 ad = d < 0 ? -i64(d) : i64(d);
    const double t = double(ad) / 65536.0;
    switch (mode & DM_KERNEL_MASK) {
    case DM_KERNEL_BOX:
        // The range is open at one end so that a sample halfway between two pixels, at distances
        // -32768 and 32768, counts one of them and not both.
        return (d >= -32767 && d <= 32768) ? 16384 : 0;
    case DM_KERNEL_LINEAR:
        return ad <= 65535 ? i32((65536 - ad) >> 2) : 0;
    case DM_KERNEL_LAGRANGE:
        if (t < 1) return i32((1 - t / 2 - t * t + t * t * t / 2) * 16384);
        // The outer lobe is negative, which sharpens edges. Halfway between pixels the near taps
        // weigh 9216 each and the far ones -1024, together 16384.
        if (t < 2) return i32((1 - 11 * t / 6 + t * t - t * t * t / 6) * 16384);
        return 0;
    default: // B-spline, also for the unnamed kernel codes
        // On a pixel itself the weights are 10922 for that pixel and 2730 for each direct
        // neighbour, so this kernel softens the image even without a change of size.
        if (t < 1) return i32((t * t * t / 2 - t * t + 2.0 / 3.0) * 16384);
        if (t < 2) return i32((2 - t) * (2 - t) * (2 - t) / 6 * 16384);
        return 0;
    }
}

u32 KelImage::SampleKernel(i64 x, i64 y, DrawMode mode) const {
    if (!HasPixels()) return 0;
    KernelTaps tx, ty;
    ComputeTaps(x, width, mode, tx);
    ComputeTaps(y, height, mode, ty);
    i32 sum[4] = {0, 0, 0, 0};
    for (int r = 0; r < 4; r++) {
        for (int c = 0; c < 4; c++) {
            // The scaling matches KernelColourRow step for step; change the shifts in both or the
            // two routes will give different colours.
            const i32 w = (tx.weight[c] * ty.weight[r]) >> 10;
            const u32 p = GetPixelARGB(i32(tx.index[c]), i32(ty.index[r]));
            for (int ch = 0; ch < 4; ch++) sum[ch] += i32((p >> (24 - 8 * ch)) & 255) * w;
        }
    }
    u32 out = 0;
    for (int ch = 0; ch < 4; ch++) out |= u32(ClampChannel(sum[ch] >> 18)) << (24 - 8 * ch);
    return out;
}

void KelImage::ResampleBlitRect(const FloatRect& src, KelImage& dst, i32 dx, i32 dy, u32 dw, u32 dh,
                                DrawMode mode) const {
    scaling::ResampleSetup s;
    if (!scaling::PrepareResample(*this, src, dst, dx, dy, dw, dh, mode, s)) return;
    const ResampleChoice choice = ChooseResamplePath(*this, dst, mode);
    const bool kernel = (mode & DM_KERNEL_MASK) != 0;

    if (!kernel) {
        scaling::Scratch<u32> cols(s.dw);
        // Nothing has been written yet, so the plain route can start afresh from the original
        // arguments. Falling back after a partial draw would combine some pixels twice.
        if (!cols) return scaling::ResampleBlitRectPlain(*this, src, dst, dx, dy, dw, dh, mode);
        NearestColumns(s, width, cols.get());
        if (choice.path == ResamplePath::RawNearest) {
            switch (BitsPerPixel()) {
            case 8:
                return RawNearestRows<1>(*this, dst, s, cols.get());
            case 16:
                return RawNearestRows<2>(*this, dst, s, cols.get());
            case 24:
                return RawNearestRows<3>(*this, dst, s, cols.get());
            case 32:
                return RawNearestRows<4>(*this, dst, s, cols.get());
            case 48:
                return RawNearestRows<6>(*this, dst, s, cols.get());
            // IsRawCopySize admits just one more size, 64 bits, so the default copies 8 bytes per
            // pixel.
            default:
                return RawNearestRows<8>(*this, dst, s, cols.get());
            }
        }
        if (choice.path == ResamplePath::Combine32Nearest)
            return CombineNearest(*this, dst, s, cols.get(), choice.combine, DrawModeWeight(mode));
        scaling::Scratch<u32> colours(s.dw);
        if (!colours) return scaling::ResampleBlitRectPlain(*this, src, dst, dx, dy, dw, dh, mode);
        const scaling::ColourRowWriter writer(dst, mode);
        i64 sy = s.sy0;
        for (u32 j = 0; j < s.dh; j++, sy += s.iy) {
            NearestColourRow(*this, cols.get(), s.dw, ClampIndex(sy >> 16, height), colours.get());
            writer.Write(s.dx, s.dy + i32(j), colours.get(), s.dw);
        }
        return;
    }

    // Kernel sampling: the column taps are the same on every row, so they are worked out once.
    if (!scaling::IsArgbLike(format))
        return scaling::ResampleBlitRectPlain(*this, src, dst, dx, dy, dw, dh, mode);
    scaling::Scratch<KernelTaps> colTaps(s.dw);
    scaling::Scratch<u32> colours(s.dw);
    if (!colTaps || !colours) return scaling::ResampleBlitRectPlain(*this, src, dst, dx, dy, dw, dh, mode);
    i64 sx = s.sx0;
    for (u32 i = 0; i < s.dw; i++, sx += s.ix) ComputeTaps(sx, width, mode, colTaps.get()[i]);
    const scaling::ColourRowWriter writer(dst, mode);
    i64 sy = s.sy0;
    for (u32 j = 0; j < s.dh; j++, sy += s.iy) {
        KernelTaps rowTaps;
        // Row taps change with sy and are computed once per destination row, then shared by all
        // its columns.
        ComputeTaps(sy, height, mode, rowTaps);
        KernelColourRow(*this, colTaps.get(), s.dw, rowTaps, colours.get());
        writer.Write(s.dx, s.dy + i32(j), colours.get(), s.dw);
    }
}

void KelImage::ResampleBlit(KelImage& dst, i32 dx, i32 dy, u32 dw, u32 dh, DrawMode mode) const {
    ResampleBlitRect(FloatRect(0, 0, float(width), float(height)), dst, dx, dy, dw, dh, mode);
}

void KelImage::ScaleImageInto(const KelImage& src, KelImage& dst) {
    // StretchBlit is used only when both sides shrink: 100 x 100 into 50 x 50 takes it, while 50 x
    // 100 or 50 x 200 goes to ResampleBlit, where mode 0 means nearest sampling. The size of dst
    // is the target size, so it must be set up beforehand.
    if (src.width > dst.width && src.height > dst.height) {
        src.StretchBlit(dst, 0, 0, dst.width, dst.height, 0);
    } else {
        src.ResampleBlit(dst, 0, 0, dst.width, dst.height, 0);
    }
}
