#include "gfxlib/filters/common/fadingline.h"

#include "image/kelimage.h"
#include "image/pixelformats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// The line as described, step by step, every pixel through KelImage::DrawPixel.
void LiteralFadingLine(KelImage& img, double x1, double y1, double x2, double y2, u32 c1, u32 c2) {
    const double dx = x2 - x1, dy = y2 - y1;
    const bool alongX = std::fabs(dx) > std::fabs(dy);
    const double major = alongX ? dx : dy, minor = alongX ? dy : dx;
    const int n = int(std::fabs(major));
    if (n == 0) return;
    const double sign = major < 0 ? -1 : 1;
    const long long mStep = major < 0 ? -65536 : 65536;
    const long long nStep = (long long)std::floor(minor * (sign * 65536) / major);
    long long x = (long long)std::floor(65536 * x1), y = (long long)std::floor(65536 * y1);
    int acc[4], step[4];
    for (int c = 0; c < 4; c++) {
        const int a = int((c1 >> (8 * c)) & 255), b = int((c2 >> (8 * c)) & 255);
        acc[c] = a * 65536;
        step[c] = (b - a) * 65536 / n;
    }
    for (int i = 0; i < n; i++) {
        const unsigned f = unsigned((alongX ? y : x) & 0xFFFF);
        const unsigned a = unsigned(acc[3] >> 16);
        const u32 rgb = u32(acc[2] >> 16) << 16 | u32(acc[1] >> 16) << 8 | u32(acc[0] >> 16);
        const u32 on = (((65536u - f) * (a << 8)) & 0xFF000000u) | rgb;
        const u32 beside = ((f * (a << 8)) & 0xFF000000u) | rgb;
        const int px = int(x >> 16), py = int(y >> 16);
        img.DrawPixel(px, py, on, 0x410);
        img.DrawPixel(alongX ? px : px + 1, alongX ? py + 1 : py, beside, 0x410);
        if (alongX) {
            x += mStep;
            y += nStep;
        } else {
            x += nStep;
            y += mStep;
        }
        for (int c = 0; c < 4; c++) acc[c] += step[c];
    }
}

std::vector<u32> Pixels(const KelImage& img) {
    std::vector<u32> out;
    for (u32 y = 0; y < img.height; y++)
        for (u32 x = 0; x < img.width; x++) out.push_back(img.GetPixelARGB(i32(x), i32(y)));
    return out;
}

TEST(FadingLine, UnderOnePixelDrawsNothing) {
    KelImage img(8, 8, PF_ARGB32);
    img.Fill(0xFF000000u);
    DrawFadingLine(img, 0, 0, 0.4, 0.2, 0xFFFFFFFFu, 0xFFFFFFFFu);
    for (u32 p : Pixels(img)) EXPECT_EQ(p, 0xFF000000u);
}

TEST(FadingLine, FourAlongXPutsFourPairsAndFadesTheAlpha) {
    KelImage img(8, 4, PF_ARGB32);
    img.Fill(0);
    // From (0, 0.5): half of each step on row 0, half on row 1.
    DrawFadingLine(img, 0, 0.5, 4, 0.5, 0xFF40C0FFu, 0x00408000u);
    for (u32 y = 0; y < 4; y++)
        for (u32 x = 0; x < 8; x++) {
            const u32 p = img.GetPixelARGB(i32(x), i32(y));
            if (x < 4 && y < 2) {
                // Alpha 255, 191, 127, 63 halved, each stored over 0 with its own alpha.
                const u32 a = u32(255 - 64 * x) / 2;
                EXPECT_NE(p, 0u) << x << "," << y;
                EXPECT_EQ(p >> 24, ((a + 1) * a) >> 8) << x << "," << y;
            } else {
                EXPECT_EQ(p, 0u) << x << "," << y;
            }
        }
}

TEST(FadingLine, MatchesThePixelByPixelDrawingOnRandomLines) {
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> pos(-12.0, 52.0);
    KelImage fast(37, 29, PF_ARGB32), slow(37, 29, PF_ARGB32);
    for (u32 y = 0; y < fast.height; y++)
        for (u32 x = 0; x < fast.width; x++) fast.SetPixelARGB(i32(x), i32(y), u32(rng()));
    slow.CopyFrom(fast);
    for (int i = 0; i < 3000; i++) {
        const double x1 = pos(rng), y1 = pos(rng), x2 = pos(rng), y2 = pos(rng);
        const u32 c1 = u32(rng()), c2 = u32(rng());
        DrawFadingLine(fast, x1, y1, x2, y2, c1, c2);
        LiteralFadingLine(slow, x1, y1, x2, y2, c1, c2);
    }
    EXPECT_EQ(Pixels(fast), Pixels(slow));
}

TEST(FadingLine, OtherFormatsGoThroughDrawPixel) {
    KelImage fast(20, 20, PF_RGB32), slow(20, 20, PF_RGB32), untouched(20, 20, PF_RGB32);
    fast.Fill(0xFF204060u);
    slow.Fill(0xFF204060u);
    untouched.Fill(0xFF204060u);
    DrawFadingLine(fast, 1.5, 2.25, 17.0, 13.75, 0xFFFFFFFFu, 0x80FF0000u);
    LiteralFadingLine(slow, 1.5, 2.25, 17.0, 13.75, 0xFFFFFFFFu, 0x80FF0000u);
    EXPECT_EQ(Pixels(fast), Pixels(slow));
    EXPECT_NE(Pixels(fast), Pixels(untouched));
}

} // namespace
