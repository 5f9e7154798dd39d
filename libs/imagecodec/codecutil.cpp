/*
 * Small calculations for reading and writing pixels: picking the closest pixel format a codec
 * offers, mirroring pixels within bytes, and filling in missing resolutions. The functions share
 * no state.
 */
#include "imagecodec/codecutil.h"

#include "image/pixelformats.h"

u32 FindNearestPixelFormat(const u32* list, u32 count, u32 wanted) {
    if (!list || count == 0) return 0;
    for (u32 i = 0; i < count; ++i)
        if (list[i] == wanted) return wanted;
    const KelPixelFormat& w = PixelFormatInfo(wanted);
    u32 best = list[0];
    i64 bestCost = INT64_MAX;
    for (u32 i = 0; i < count; ++i) {
        const KelPixelFormat& c = PixelFormatInfo(list[i]);
        i64 d = i64(c.bitsPerChannel) - i64(w.bitsPerChannel);
        // Wanting 8 bits, a 16-bit candidate costs 8 and a 4-bit one -4 + 256 = 252. Both stay far
        // below 65536, the weight of one step of kind cost, so width only decides between equal
        // kind costs.
        if (d < 0) d += 256;
        const i64 cost = (i64(PixelKindCost(w.kind, c.kind)) << 16) + d;
        if (cost < bestCost) {
            bestCost = cost;
            best = list[i];
        }
    }
    return best;
}

// The count is in bytes, not pixels. At 2 bits 0x1B (0,1,2,3) becomes 0xE4 (3,2,1,0); at 8 bits
// only the inversion has an effect.
void ReverseSubBytePixels(u8* bytes, u32 count, u32 bitsPerPixel, bool invert) {
    if (bitsPerPixel != 1 && bitsPerPixel != 2 && bitsPerPixel != 4 && bitsPerPixel != 8) return;
    const u32 mask = (1u << bitsPerPixel) - 1;
    const u32 groups = 8 / bitsPerPixel;
    for (u32 i = 0; i < count; ++i) {
        const u32 in = bytes[i];
        u32 out = 0;
        for (u32 g = 0; g < groups; ++g)
            out |= ((in >> (g * bitsPerPixel)) & mask) << ((groups - 1 - g) * bitsPerPixel);
        bytes[i] = u8(invert ? ~out : out);
    }
}

void ReverseSubBytePixels(u8* bytes, u32 count, u32 bitsPerPixel) {
    ReverseSubBytePixels(bytes, count, bitsPerPixel, false);
}

namespace ImageCodec {

// NaN counts as missing too.
static bool TruncatesToZero(double v) {
    return !(v >= 1.0 || v <= -1.0);
}

// The pair (0, 72) becomes (72, 72), and (0.5, 0) becomes (96, 96).
void CalcOptimalDpi(double& x, double& y) {
    const bool noX = TruncatesToZero(x);
    const bool noY = TruncatesToZero(y);
    if (noX && !noY) {
        x = y;
    } else if (noX && noY) {
        x = y = 96.0;
    } else if (noY) {
        y = x;
    }
}

} // namespace ImageCodec
