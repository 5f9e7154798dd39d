/*
 * Resamples one line of n pixels out of a picture with 8-bit fixed-point weights: each output
 * pixel mixes two rows at each of two neighbouring columns, mixes those results across, then is
 * stored or blended over dst by its own alpha.
 */
#include "scaleline_reference.h"

#include <cmath>

namespace {

u32 Channel(u32 p, int i) {
    return (p >> (8 * i)) & 255;
}

// (p x (256 - t) + q x t) >> 8 per channel.
u32 Mix(u32 p, u32 q, u32 t) {
    u32 out = 0;
    for (int i = 0; i < 4; i++)
        out |= (((Channel(p, i) * (256 - t) + Channel(q, i) * t) >> 8) & 255) << (8 * i);
    return out;
}

} // namespace

void ReferenceScaleLine(const std::vector<u32>& src, int width, int height, u32* dst, int n, bool blend,
                        double fx, double fy, double span) {
    const long y256 = long(std::trunc(fy * 256.0));
    const int rowA = int(y256 >> 8);
    const int rowB = rowA + 1 < height ? rowA + 1 : rowA;
    const u32 ty = u32(y256 & 255);
    const long x16 = long(std::trunc(fx * 65536.0));
    const long startColumn = x16 >> 16;
    long position = x16 & 0xFFFF;
    const long step = long(std::trunc(span * 65536.0 / n));
    for (int i = 0; i < n; i++, position += step) {
        const long c = startColumn + (position >> 16);
        // The last column is its own right neighbour, so a run may end there without reading past
        // the row.
        const long c1 = c == width - 1 ? c : c + 1;
        const u32 tx = u32((position >> 8) & 255);
        const u32 left = Mix(src[size_t(rowA * width + c)], src[size_t(rowB * width + c)], ty);
        const u32 right = Mix(src[size_t(rowA * width + c1)], src[size_t(rowB * width + c1)], ty);
        const u32 sample = Mix(left, right, tx);
        if (!blend) {
            dst[i] = sample;
            continue;
        }
        u32 a = sample >> 24;
        // Alpha 128 to 255 becomes 129 to 256: 255 then takes the sample whole in Mix, and 0 still
        // keeps dst.
        if (a >= 128) a++;
        dst[i] = Mix(dst[i], sample, a);
    }
}
