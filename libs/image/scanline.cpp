// Scan-line conversion: palette expansion, the same-format copy, the 8/16-bit widening and narrowing
// within one kind, fast loops for the rows that codecs and accessors move most, and a plain blit for
// everything else.
#include "image/kelimage.h"
#include "image/memory.h"
#include "image/pixelformats.h"

#include <cstring>

namespace {

inline u32 Load32(const u8* p) {
    u32 v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void Store32(u8* p, u32 v) {
    std::memcpy(p, &v, 4);
}

inline void Store16(u8* p, u16 v) {
    std::memcpy(p, &v, 2);
}

inline u32 GreyToARGB(u32 g) {
    return 0xFF000000u | g * 0x010101u;
}

// Fast row loops ----------------------------------------------------------------------------------
// Each gives, bit for bit, what a plain blit gives for its pair of formats.

using RowFn = void (*)(const u8* src, u8* dst, size_t n);

// The pixel's red, green and blue bytes in the opposite order, as the low 24 bits.
inline u32 SwappedRgb(u32 p) {
    return __builtin_bswap32(p) >> 8;
}

void ARGBToBGR24(const u8* s, u8* d, size_t n) {
    size_t i = 0;
    // Four pixels into three words, as for the other order.
    for (; i + 4 <= n; i += 4, s += 16, d += 12) {
        const u32 p0 = SwappedRgb(Load32(s)), p1 = SwappedRgb(Load32(s + 4)), p2 = SwappedRgb(Load32(s + 8)),
                  p3 = SwappedRgb(Load32(s + 12));
        Store32(d, p0 | p1 << 24);
        Store32(d + 4, p1 >> 8 | p2 << 16);
        Store32(d + 8, p2 >> 16 | p3 << 8);
    }
    for (; i < n; ++i, s += 4, d += 3) {
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
    }
}

void ARGBToRGB24(const u8* s, u8* d, size_t n) {
    size_t i = 0;
    // Four pixels into three words where the row allows: the byte loop is several times slower.
    for (; i + 4 <= n; i += 4, s += 16, d += 12) {
        const u32 p0 = Load32(s) & 0xFFFFFF, p1 = Load32(s + 4) & 0xFFFFFF, p2 = Load32(s + 8) & 0xFFFFFF,
                  p3 = Load32(s + 12) & 0xFFFFFF;
        Store32(d, p0 | p1 << 24);
        Store32(d + 4, p1 >> 8 | p2 << 16);
        Store32(d + 8, p2 >> 16 | p3 << 8);
    }
    for (; i < n; ++i, s += 4, d += 3) {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
    }
}

void ARGBToGrey8(const u8* s, u8* d, size_t n) {
    // Grey weights out of 64, as ARGBToPixel has them; plain byte arithmetic with a fixed stride is the
    // form the compiler vectorises.
    for (size_t i = 0; i < n; ++i) d[i] = u8((16u * s[4 * i] + 27u * s[4 * i + 1] + 21u * s[4 * i + 2]) >> 6);
}

void BGR24ToARGB(const u8* s, u8* d, size_t n) {
    for (size_t i = 0; i < n; ++i, s += 3, d += 4)
        Store32(d, 0xFF000000u | u32(s[0]) << 16 | u32(s[1]) << 8 | s[2]);
}

void RGB24ToARGB(const u8* s, u8* d, size_t n) {
    size_t i = 0;
    for (; i + 4 <= n; i += 4, s += 12, d += 16) {
        const u32 w0 = Load32(s), w1 = Load32(s + 4), w2 = Load32(s + 8);
        Store32(d, 0xFF000000u | w0);
        Store32(d + 4, 0xFF000000u | w0 >> 24 | w1 << 8);
        Store32(d + 8, 0xFF000000u | w1 >> 16 | w2 << 16);
        Store32(d + 12, 0xFF000000u | w2 >> 8);
    }
    for (; i < n; ++i, s += 3, d += 4) Store32(d, 0xFF000000u | u32(s[2]) << 16 | u32(s[1]) << 8 | s[0]);
}

void Grey8ToARGB(const u8* s, u8* d, size_t n) {
    for (size_t i = 0; i < n; ++i, d += 4) Store32(d, GreyToARGB(s[i]));
}

void CMYKToARGB(const u8* s, u8* d, size_t n) {
    for (size_t i = 0; i < n; ++i, s += 4, d += 4) {
        const u32 k = s[3];
        auto ch = [k](u32 c) { return c + k >= 255 ? 0u : 255 - c - k; };
        Store32(d, 0xFF000000u | ch(s[0]) << 16 | ch(s[1]) << 8 | ch(s[2]));
    }
}

void ARGBToCMYK(const u8* s, u8* d, size_t n) {
    for (size_t i = 0; i < n; ++i, s += 4, d += 4) {
        const u32 b = s[0], g = s[1], r = s[2];
        u32 m = r > g ? r : g;
        m = m > b ? m : b;
        d[0] = u8(m - r);
        d[1] = u8(m - g);
        d[2] = u8(m - b);
        d[3] = u8(255 - m);
    }
}

// 16-bit words to ARGB32 take each word's high byte, the odd byte of each little-endian word.
void BGR48ToARGB(const u8* s, u8* d, size_t n) {
    for (size_t i = 0; i < n; ++i, s += 6, d += 4)
        Store32(d, 0xFF000000u | u32(s[1]) << 16 | u32(s[3]) << 8 | s[5]);
}

void RGB48ToARGB(const u8* s, u8* d, size_t n) {
    for (size_t i = 0; i < n; ++i, s += 6, d += 4)
        Store32(d, 0xFF000000u | u32(s[5]) << 16 | u32(s[3]) << 8 | s[1]);
}

void ARGB64ToARGB(const u8* s, u8* d, size_t n) {
    for (size_t i = 0; i < n; ++i, s += 8, d += 4)
        Store32(d, u32(s[7]) << 24 | u32(s[5]) << 16 | u32(s[3]) << 8 | s[1]);
}

struct FastPair {
    u32 from, to;
    RowFn fn;
};

const FastPair kFastPairs[] = {
    {PF_ARGB32, PF_BGR24, ARGBToBGR24},
    {PF_ARGB32, PF_RGB24, ARGBToRGB24},
    // The fourth byte is dropped either way; saving a picture reads it as RGB32.
    {PF_RGB32, PF_BGR24, ARGBToBGR24},
    {PF_RGB32, PF_RGB24, ARGBToRGB24},
    {PF_ARGB32, PF_GRAY8, ARGBToGrey8},
    {PF_BGR24, PF_ARGB32, BGR24ToARGB},
    {PF_RGB24, PF_ARGB32, RGB24ToARGB},
    {PF_GRAY8, PF_ARGB32, Grey8ToARGB},
    {PF_CMYK32, PF_ARGB32, CMYKToARGB},
    {PF_ARGB32, PF_CMYK32, ARGBToCMYK},
    {24, PF_ARGB32, BGR48ToARGB},
    {25, PF_ARGB32, RGB48ToARGB},
    {27, PF_ARGB32, ARGB64ToARGB},
};

RowFn FindFastPair(u32 from, u32 to) {
    for (const FastPair& p : kFastPairs)
        if (p.from == from && p.to == to) return p.fn;
    return nullptr;
}

// 8 <-> 16 bits per channel within one kind ---------------------------------------------------------

void WidenChannels(const u8* s, u8* d, size_t n, u32 channels, u32 srcStep, u32 dstStep) {
    for (size_t i = 0; i < n; ++i, s += srcStep, d += dstStep)
        for (u32 c = 0; c < channels; ++c) Store16(d + 2 * c, u16(s[c] * 257));
}

void NarrowChannels(const u8* s, u8* d, size_t n, u32 channels, u32 srcStep, u32 dstStep) {
    for (size_t i = 0; i < n; ++i, s += srcStep, d += dstStep)
        for (u32 c = 0; c < channels; ++c) d[c] = s[2 * c + 1];
}

// Palette rows -----------------------------------------------------------------------------------

// Expands n indices, starting at pixel `first` of the row, through the palette into ARGB32.
void ExpandIndices(const u8* src, size_t first, u32 bpp, const u32* palette, u8* out, size_t n) {
    if (bpp == 8) {
        for (size_t i = 0; i < n; ++i) Store32(out + 4 * i, palette[src[first + i]]);
        return;
    }
    const u32 mask = (1u << bpp) - 1;
    for (size_t i = 0; i < n; ++i) {
        const size_t bit = (first + i) * bpp;
        Store32(out + 4 * i, palette[(src[bit >> 3] >> (bit & 7)) & mask]);
    }
}

} // namespace

void ConvertScanline(const u8* src, u8* dst, u32 srcFormat, u32 dstFormat, i32 count, const u32* palette) {
    const KelPixelFormat& sf = PixelFormatInfo(srcFormat);
    const KelPixelFormat& df = PixelFormatInfo(dstFormat);
    // An unknown format has no pixels to read or write.
    if (count <= 0 || sf.bitsPerPixel == 0 || df.bitsPerPixel == 0) return;
    const size_t n = size_t(count);

    if (palette && sf.kind == PFK_PALETTE) {
        if (dstFormat == PF_ARGB32) {
            ExpandIndices(src, 0, sf.bitsPerPixel, palette, dst, n);
            return;
        }
        // A fixed chunk keeps this free of allocation; its size is a multiple of 8 so that every chunk
        // starts on a whole byte in both rows, whatever their bits per pixel.
        constexpr size_t kChunk = 1024;
        alignas(4) u8 argb[kChunk * 4];
        for (size_t done = 0; done < n; done += kChunk) {
            const size_t part = n - done < kChunk ? n - done : kChunk;
            ExpandIndices(src, done, sf.bitsPerPixel, palette, argb, part);
            ConvertScanline(argb, dst + (done * df.bitsPerPixel >> 3), PF_ARGB32, dstFormat, i32(part),
                            nullptr);
        }
        return;
    }

    if (srcFormat == dstFormat) {
        MemCopy(dst, src, (n * sf.bitsPerPixel + 7) >> 3);
        return;
    }

    const bool eightOrSixteen = (sf.bitsPerChannel == 8 || sf.bitsPerChannel == 16) &&
                                (df.bitsPerChannel == 8 || df.bitsPerChannel == 16);
    if (eightOrSixteen && sf.kind == df.kind && sf.bitsPerChannel != df.bitsPerChannel) {
        if (sf.bitsPerChannel == 8)
            WidenChannels(src, dst, n, sf.channels, sf.bitsPerPixel >> 3, df.bitsPerPixel >> 3);
        else
            NarrowChannels(src, dst, n, sf.channels, sf.bitsPerPixel >> 3, df.bitsPerPixel >> 3);
        return;
    }

    // One format with and without alpha: a blit copies these raw, the unused byte or bits included.
    if (SameFormatIgnoringAlpha(srcFormat, dstFormat)) {
        MemCopy(dst, src, (n * sf.bitsPerPixel + 7) >> 3);
        return;
    }

    if (RowFn fast = FindFastPair(srcFormat, dstFormat)) {
        fast(src, dst, n);
        return;
    }
    // One-row views; the source view is only read.
    const KelImage from(const_cast<u8*>(src), u32(count), 1, srcFormat);
    KelImage to(dst, u32(count), 1, dstFormat);
    from.BlitRect(IntRect(0, 0, count, 1), to, 0, 0, DM_COPY);
}
