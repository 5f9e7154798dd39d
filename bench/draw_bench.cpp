// Blits, fills and orientation on a 12-megapixel photo, with the per-pixel drawing path for scale.
#include "image/kelimage.h"

#include <cstdio>
#include <functional>
#include <random>

#include "benchutil.h"

namespace {

constexpr u32 kWidth = 4000, kHeight = 3000;

void RandomFill(KelImage& img, u32 seed) {
    std::mt19937 rng(seed);
    for (u32 y = 0; y < img.height; y++) {
        u8* row = img.Row(i32(y));
        for (u32 i = 0; i < img.BytesPerLine(); i++) row[i] = u8(rng());
    }
}

void Report(const char* what, const std::function<void()>& run, int rounds = 5) {
    const double seconds = bench::BestSeconds(run, rounds);
    std::printf("  %-52s %8.1f Mpx/s\n", what, bench::MegapixelsPerSecond(double(kWidth) * kHeight, seconds));
}

} // namespace

int main() {
    KelImage src(kWidth, kHeight, PF_ARGB32), dst(kWidth, kHeight, PF_ARGB32);
    KelImage screen(kWidth, kHeight, PF_BGR24), wide(kWidth, kHeight, 27);
    if (!src.HasPixels() || !dst.HasPixels() || !screen.HasPixels() || !wide.HasPixels()) return 1;
    RandomFill(src, 1);
    RandomFill(dst, 2);
    RandomFill(screen, 3);
    RandomFill(wide, 4);

    std::printf("%ux%u, best of 5 rounds\n", kWidth, kHeight);
    Report("Blit ARGB32 -> ARGB32, copy", [&] { src.Blit(dst, 0, 0, 0); });
    Report("Blit ARGB32 -> ARGB32, source alpha", [&] { src.Blit(dst, 0, 0, DM_SRC_ALPHA); });
    Report("Blit ARGB32 -> ARGB32, add with source alpha",
           [&] { src.Blit(dst, 0, 0, DM_SRC_ALPHA | DM_ADD); });
    Report("Blit ARGB32 -> ARGB32, weight 100", [&] { src.Blit(dst, 0, 0, DrawWeight(100)); });
    Report("Blit ARGB32 -> BGR24, copy", [&] { src.Blit(screen, 0, 0, 0); });
    Report("Blit ARGB32 -> BGR24, source alpha", [&] { src.Blit(screen, 0, 0, DM_SRC_ALPHA); });
    Report(
        "  per pixel: GetPixelARGB + DrawPixel, source alpha",
        [&] {
            for (u32 y = 0; y < kHeight; y++)
                for (u32 x = 0; x < kWidth; x++)
                    screen.DrawPixel(i32(x), i32(y), src.GetPixelARGB(i32(x), i32(y)), DM_SRC_ALPHA);
        },
        2);
    Report(
        "Blit ARGB32 -> ARGB32, XOR (per pixel)", [&] { src.Blit(dst, 0, 0, DM_XOR); }, 2);
    Report(
        "Blit 64-bit ARGB -> ARGB32 (per pixel)", [&] { wide.Blit(dst, 0, 0, 0); }, 2);
    Report("FillRect ARGB32, filled", [&] { dst.Fill(0xFF102030); });
    Report("FillRect ARGB32, filled with add", [&] { dst.Fill(0x00010101, DM_ADD); });
    Report("FillRect BGR24, filled", [&] { screen.Fill(0xFF102030); });
    Report("Orient ARGB32, mirror", [&] { dst.Orient(0, true); });
    Report("Orient ARGB32, half turn", [&] { dst.Orient(2, false); });
    Report("Orient ARGB32, flip", [&] { dst.Orient(2, true); });
    Report("Orient ARGB32, quarter turn", [&] { dst.Orient(1, false); });
    Report("Orient BGR24, quarter turn", [&] { screen.Orient(1, false); });
    Report("Orient ARGB32, transpose", [&] { dst.Orient(3, true); });
    return 0;
}
