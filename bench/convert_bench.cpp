// Row-by-row scan-line conversion of a 12-megapixel photo between ARGB32 and the formats codecs use.
#include "image/memory.h"
#include "image/pixelformats.h"

#include <cstdio>
#include <random>

#include "benchutil.h"

namespace {

constexpr u32 kWidth = 4000, kHeight = 3000;

size_t RowBytes(u32 format) {
    return (size_t(kWidth) * PixelFormatInfo(format).bitsPerPixel + 7) / 8;
}

double MegapixelsPerSecond(const u8* src, u8* dst, u32 from, u32 to) {
    const size_t srcRow = RowBytes(from), dstRow = RowBytes(to);
    const double seconds = bench::BestSeconds(
        [&] {
            for (u32 y = 0; y < kHeight; ++y)
                ConvertScanline(src + y * srcRow, dst + y * dstRow, from, to, i32(kWidth), nullptr);
        },
        5);
    return bench::MegapixelsPerSecond(double(kWidth) * kHeight, seconds);
}

} // namespace

int main() {
    const size_t bytes = size_t(kWidth) * kHeight * 8;
    u8* a = static_cast<u8*>(MemAlloc(bytes));
    u8* b = static_cast<u8*>(MemAlloc(bytes));
    if (!a || !b) return 1;
    std::mt19937 rng(5);
    for (size_t i = 0; i < bytes; i += 4) {
        const u32 v = u32(rng());
        MemCopy(a + i, &v, 4);
    }
    MemCopy(b, a, bytes);

    struct Pair {
        u32 from, to;
    };
    const Pair pairs[] = {{22, 19}, {22, 20}, {22, 21}, {22, 10}, {19, 22}, {20, 22}, {21, 22}, {10, 22}};
    std::printf("ConvertScanline, %ux%u, best of 5 rounds\n", kWidth, kHeight);
    for (const Pair& p : pairs) {
        const double mps = MegapixelsPerSecond(a, b, p.from, p.to);
        std::printf("  %-16s -> %-16s %8.1f Mpx/s\n", KelPixelFormats[p.from].name,
                    KelPixelFormats[p.to].name, mps);
    }
    MemFree(a);
    MemFree(b);
    return 0;
}
