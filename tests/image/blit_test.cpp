/*
 * Draws small images onto each other and compares the outcome with a value worked out another way:
 * literal results, a reference that handles one channel at a time, or drawing pixel by pixel. The
 * helpers fill images with one colour or with random raw bits, read them back, and combine two
 * 32-bit pixels by the rules of the mode. The tests go from the combining modes through clipping
 * and pixels narrower than a byte to formats with 16 bits per channel. Where a blit covers only
 * part of the destination, its earlier pixels are kept for comparison, so writes outside the
 * target show up too.
 */
#include "image/kelimage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Takes the colour as ARGB whatever the format of the image and leaves the conversion to
// SetPixelARGB.
void Paint(KelImage& img, u32 argb) {
    for (u32 y = 0; y < img.height; y++)
        for (u32 x = 0; x < img.width; x++) img.SetPixelARGB(i32(x), i32(y), argb);
}

// Stores random bits in the image's own format, without conversion. The seed is fixed by the
// caller, so a failure repeats from run to run.
void RandomRaw(KelImage& img, u32 seed) {
    std::mt19937 rng(seed);
    const u32 bpp = img.BitsPerPixel();
    for (u32 y = 0; y < img.height; y++)
        for (u32 x = 0; x < img.width; x++) {
            // Cuts the value to the bits one pixel has; at 4 bits the mask is 15. Shifting a
            // 64-bit value by 64 is undefined, so the widest formats get a mask of all ones
            // directly.
            const u64 v = (u64(rng()) << 32 | rng()) & (bpp >= 64 ? ~u64(0) : (u64(1) << bpp) - 1);
            if (bpp > 32)
                img.SetPixel64(i32(x), i32(y), v);
            else
                img.SetPixel(i32(x), i32(y), u32(v));
        }
}

// Lists the stored values row by row, so pixel x, y is at y * width + x. No conversion to ARGB
// takes place that could hide a difference.
std::vector<u64> RawPixels(const KelImage& img) {
    std::vector<u64> out;
    for (u32 y = 0; y < img.height; y++)
        for (u32 x = 0; x < img.width; x++) out.push_back(img.GetPixel64(i32(x), i32(y)));
    return out;
}

u32 Chan(u32 p, int i) {
    return (p >> (8 * i)) & 255;
}

// Each channel must already lie within 0 to 255, or its upper bits would run into the next one.
u32 Pack(const u32 c[4]) {
    return c[3] << 24 | c[2] << 16 | c[1] << 8 | c[0];
}

// The 32-bit combining rules, one channel at a time (channels 0-2 colour, 3 alpha).
u32 CombineReference(u32 s, u32 d, u32 m, u32 v) {
    // v is the destination's share out of 256 and f is what remains for the source, so v must not
    // exceed 256.
    const u32 f = 256 - v, a = s >> 24;
    u32 out[4];
    auto blendKeepAlpha = [&](u32 p) {
        // p is the source's share out of 256. Red 0xFF over 0x40 with p = 129 gives (64 * 127 +
        // 255 * 129) >> 8 = 160, or 0xA0.
        for (int i = 0; i < 3; i++) out[i] = (Chan(d, i) * (256 - p) + Chan(s, i) * p) >> 8;
        out[3] = Chan(d, 3);
        return Pack(out);
    };
    auto addScaled = [&](u32 p) {
        // Sums are held at 255 so that they do not carry into the next channel: 0xC0 + 0x80 gives
        // 0xFF. Alpha becomes 0 and is not kept from the destination.
        for (int i = 0; i < 3; i++) out[i] = std::min(Chan(d, i) + ((Chan(s, i) * p) >> 8), 255u);
        out[3] = 0;
        return Pack(out);
    };
    if (v == 0) {
        // One is added to alpha so that 255 becomes 256 and an opaque source replaces the colour
        // exactly. Alpha 0 returns d whole, since a share of 1 would still change the colour
        // slightly, and adding would clear the alpha.
        if (m == 0x10) return a ? blendKeepAlpha(a + 1) : d;
        if (m == 0x11) return a ? addScaled(a + 1) : d;
        if (m == 0x01) return addScaled(256);
        return s;
    }
    if (m == 0x10) {
        // The weight scales alpha first and the 1 is added afterwards: 0x80 at weight 64 gives
        // (128 * 192) >> 8 = 96, so p is 97, and red 0xFF over 0x40 becomes 136, or 0x88.
        const u32 a2 = (a * f) >> 8;
        return a2 ? blendKeepAlpha(a2 + 1) : d;
    }
    // Here the 1 is added before scaling, and alpha 0 has no early return. A transparent source
    // adds nothing but still clears the destination's alpha, unlike the unweighted case.
    if (m == 0x11) return addScaled(((a + 1) * f) >> 8);
    if (m == 0x01) return addScaled(f);
    // With no mode bit set, alpha is mixed like the colours: 0x80 over 0xC0 at weight 64 gives
    // (192 * 64 + 128 * 192) >> 8 = 144, or 0x90.
    for (int i = 0; i < 4; i++) out[i] = (Chan(d, i) * v + Chan(s, i) * f) >> 8;
    return Pack(out);
}

} // namespace

// Alpha 0x80 gives the source a share of 129, so red is (255 * 129) >> 8 = 128, or 0x80, and blue
// is (255 * 127) >> 8 = 126, or 0x7E.
TEST(BlitRect, SourceAlphaKeepsDestinationAlpha) {
    KelImage src(1, 1, PF_ARGB32), dst(1, 1, PF_ARGB32);
    Paint(src, 0x80FF0000);
    Paint(dst, 0xFF0000FF);
    src.Blit(dst, 0, 0, DM_SRC_ALPHA);
    EXPECT_EQ(dst.GetPixelARGB(0, 0), 0xFF80007Eu);
}

TEST(BlitRect, CombinesThirtyTwoBitPixels) {
    // s = A 80 R FF G 40 B 20 over d = A C0 R 40 G 80 B 60 unless the row says otherwise.
    struct Case {
        u32 srcFormat, s, d;
        DrawMode mode;
        u32 expected;
    };
    // The rows take alpha at both ends and in the middle, a sum held at 255, and several weights.
    // A weight of 256 or more leaves the destination as it is, alpha included, even when adding.
    const Case cases[] = {
        {PF_ARGB32, 0x80FF4020, 0xC0408060, DM_SRC_ALPHA, 0xC0A05F3F},
        {PF_ARGB32, 0x00FF4020, 0xC0408060, DM_SRC_ALPHA, 0xC0408060},
        {PF_ARGB32, 0xFFFF4020, 0xC0408060, DM_SRC_ALPHA, 0xC0FF4020},
        {PF_ARGB32, 0x80FF4020, 0xC0408060, DM_SRC_ALPHA | DM_ADD, 0x00C0A070},
        {PF_ARGB32, 0x80FF4020, 0xC0C08060, DM_SRC_ALPHA | DM_ADD, 0x00FFA070},
        {PF_ARGB32, 0x00FF4020, 0xC0408060, DM_SRC_ALPHA | DM_ADD, 0xC0408060},
        {PF_ARGB32, 0x80FF4020, 0xC0408060, DM_ADD, 0x00FFC080},
        {PF_ARGB32, 0x80FF4020, 0xC0408060, DrawWeight(64), 0x90CF5030},
        {PF_ARGB32, 0x80FF4020, 0xC0408060, DrawWeight(64) | DM_ADD, 0x00FFB078},
        {PF_ARGB32, 0x80FF4020, 0xC0408060, DrawWeight(64) | DM_SRC_ALPHA, 0xC0886747},
        {PF_ARGB32, 0x80FF4020, 0xC0408060, DrawWeight(64) | DM_SRC_ALPHA | DM_ADD, 0x009F986C},
        {PF_ARGB32, 0x80FF4020, 0xC0408060, DrawWeight(256), 0xC0408060},
        {PF_ARGB32, 0x80FF4020, 0xC0408060, DrawWeight(400) | DM_ADD, 0xC0408060},
        // A source without alpha: 0x10 has nothing to read, so 0x11 adds like op 1 and 0x10 copies.
        {PF_RGB32, 0x00FF4020, 0xC0408060, DM_SRC_ALPHA | DM_ADD, 0x00FFC080},
        {PF_RGB32, 0x00FF4020, 0xC0408060, DM_SRC_ALPHA, 0x00FF4020},
    };
    for (const Case& c : cases) {
        KelImage src(1, 1, c.srcFormat), dst(1, 1, PF_ARGB32);
        src.SetPixel(0, 0, c.s);
        dst.SetPixel(0, 0, c.d);
        src.Blit(dst, 0, 0, c.mode);
        EXPECT_EQ(dst.GetPixel(0, 0), c.expected) << std::hex << "mode 0x" << c.mode << " s 0x" << c.s;
    }
}

TEST(BlitRect, ThirtyTwoBitLoopsMatchTheChannelRules) {
    const u32 modes[] = {0x10, 0x11, 0x01, 0x00};
    const u32 weights[] = {0, 1, 64, 128, 200, 255};
    KelImage src(37, 23, PF_ARGB32), base(41, 29, PF_ARGB32);
    RandomRaw(src, 1);
    RandomRaw(base, 2);
    for (u32 m : modes)
        for (u32 v : weights) {
            // A fresh copy for each pair, so base keeps the pixels from before the blit, as input
            // to the rules and as the expected background.
            KelImage dst(base, true);
            src.BlitRect(IntRect(2, 3, 33, 19), dst, 5, 4, m | DrawWeight(v));
            for (i32 y = 0; y < 29; y++)
                for (i32 x = 0; x < 41; x++) {
                    // The rectangle lies wholly within both images: 33 by 19 pixels drawn at 5,4
                    // fill columns 5 to 37 and rows 4 to 22. The corners differ by 3 and 1, hence
                    // x - 3 and y - 1 for the source.
                    const bool inside = x >= 5 && x < 38 && y >= 4 && y < 23;
                    const u32 d = base.GetPixel(x, y);
                    const u32 expected = inside ? CombineReference(src.GetPixel(x - 3, y - 1), d, m, v) : d;
                    ASSERT_EQ(dst.GetPixel(x, y), expected)
                        << "mode " << m << " weight " << v << " at " << x << "," << y;
                }
        }
}

TEST(BlitRect, ScreenFormatsMatchPixelByPixelDrawing) {
    // The 32-bit to 24-bit path must give what converting and drawing each pixel gives.
    const u32 srcFormats[] = {PF_RGB32, PF_ARGB32};
    const u32 dstFormats[] = {PF_BGR24, PF_RGB24};
    const DrawMode modes[] = {0, DM_SRC_ALPHA, DM_WRAP};
    for (u32 sf : srcFormats)
        for (u32 df : dstFormats)
            for (DrawMode mode : modes) {
                KelImage src(31, 17, sf), dst(29, 19, df);
                RandomRaw(src, 3);
                RandomRaw(dst, 4);
                // Starts out equal to dst, so comparing the whole images also covers the pixels
                // the blit must not touch.
                KelImage ref(dst, true);
                // The rectangle reaches past both images. Destination row y shows source row y +
                // 3, so rows 0 to 13 are drawn; column x shows source column x - 2, and the
                // destination ends at column 28, before the source runs out.
                src.BlitRect(IntRect(3, 2, 30, 20), dst, 5, -1, mode);
                for (i32 y = 0; y < 19; y++)
                    for (i32 x = 5; x < 29; x++)
                        if (y + 3 < 17) ref.DrawPixel(x, y, src.GetPixelARGB(x - 2, y + 3), mode);
                EXPECT_EQ(RawPixels(dst), RawPixels(ref)) << sf << " -> " << df << " mode " << mode;
            }
}

TEST(BlitRect, ClipsAgainstBothImages) {
    struct Case {
        IntRect rect;
        i32 dx, dy;
    };
    // The rows hang over an edge, lie outside, are empty or negative in width, or fit. A negative
    // corner does not shift the picture: with the corner -2,-1 drawn at 1,1, source pixel 0,0
    // lands at 3,2.
    const Case cases[] = {
        {IntRect(0, 0, 10, 4), -5, 0},     {IntRect(0, 0, 10, 4), 3, 1},   {IntRect(2, 1, 5, 2), 0, 0},
        {IntRect(-2, -1, 5, 3), 1, 1},     {IntRect(8, 0, 5, 4), 0, 0},    {IntRect(0, 0, 10, 4), 0, -2},
        {IntRect(0, 0, 10, 4), 8, 0},      {IntRect(0, 0, 10, 4), -10, 0}, {IntRect(0, 0, 10, 4), 0, 6},
        {IntRect(3, 0, 0, 4), 0, 0},       {IntRect(3, 0, -2, 4), 0, 0},   {IntRect(12, 0, 5, 4), 0, 0},
        {IntRect(0, 0, 100, 100), -1, -1},
    };
    const u32 dstFormats[] = {PF_ARGB32, PF_RGB24};
    // The destination is painted 0, and XOR with 0 gives the source back, so both modes share one
    // expected value.
    const DrawMode modes[] = {0, DM_XOR};
    // Ten 32-bit pixels take 40 bytes. The negative stride lays the rows out in the opposite order
    // in memory, and the result must be the same.
    const i32 strides[] = {0, -40};
    for (const Case& c : cases)
        for (u32 df : dstFormats)
            for (DrawMode mode : modes)
                for (i32 stride : strides) {
                    KelImage src(10, 4, PF_ARGB32, stride), dst(8, 6, df);
                    // Each source pixel holds its own position, x in blue and y in green, so 9,2
                    // is 0xFF000209 and a misplaced copy shows where it came from.
                    for (i32 y = 0; y < 4; y++)
                        for (i32 x = 0; x < 10; x++) src.SetPixel(x, y, 0xFF000000u | u32(y) << 8 | u32(x));
                    Paint(dst, 0);
                    // Read back rather than taken as 0, since PF_RGB24 cannot store the alpha of 0
                    // that was painted.
                    std::vector<u32> before;
                    for (i32 y = 0; y < 6; y++)
                        for (i32 x = 0; x < 8; x++) before.push_back(dst.GetPixelARGB(x, y));
                    src.BlitRect(c.rect, dst, c.dx, c.dy, mode);
                    for (i32 y = 0; y < 6; y++)
                        for (i32 x = 0; x < 8; x++) {
                            // Destination (x, y) shows source (sx, sy) when that lies in the rectangle and
                            // in the source image.
                            const i32 sx = x - c.dx + c.rect.x, sy = y - c.dy + c.rect.y;
                            const bool copied = sx >= c.rect.x && sx < c.rect.x + c.rect.w &&
                                                sy >= c.rect.y && sy < c.rect.y + c.rect.h && sx >= 0 &&
                                                sx < 10 && sy >= 0 && sy < 4;
                            const u32 expected =
                                copied ? 0xFF000000u | u32(sy) << 8 | u32(sx) : before[y * 8 + x];
                            ASSERT_EQ(dst.GetPixelARGB(x, y), expected)
                                << "rect " << c.rect.x << "," << c.rect.y << " " << c.rect.w << "x"
                                << c.rect.h << " to " << c.dx << "," << c.dy << " format " << df << " mode "
                                << mode << " stride " << stride << " at " << x << "," << y;
                        }
                }
}

TEST(BlitRect, SubBytePixelsLeaveNeighboursIntact) {
    struct Case {
        i32 sx, w, dx;
    };
    // Offsets and widths off and on byte boundaries; the last rows reach the end of the row.
    const Case cases[] = {{1, 5, 3},  {3, 7, 0}, {0, 5, 0},  {8, 3, 16}, {2, 3, 4}, {0, 8, 8},
                          {0, 16, 0}, {2, 6, 2}, {8, 7, 16}, {4, 19, 4}, {0, 23, 0}};
    const u32 formats[] = {7, 8, 9, 2, 3, 4};
    for (u32 format : formats)
        for (const Case& c : cases) {
            KelImage src(23, 3, format), dst(23, 3, format);
            RandomRaw(src, 5);
            RandomRaw(dst, 6);
            const std::vector<u64> before = RawPixels(dst);
            // Source rows 1 and 2 go to destination rows 0 and 1, so row 2 has to stay as it was.
            // None of the cases is clipped.
            src.BlitRect(IntRect(c.sx, 1, c.w, 2), dst, c.dx, 0, 0);
            for (i32 y = 0; y < 3; y++)
                for (i32 x = 0; x < 23; x++) {
                    // For the case 1, 5, 3 pixels 3 to 7 come from source pixels 1 to 5, while 0
                    // to 2 and 8 to 22 keep their old values, even where they share a byte with a
                    // written one.
                    const bool inside = y < 2 && x >= c.dx && x < c.dx + c.w;
                    const u64 expected =
                        inside ? src.GetPixel(x - c.dx + c.sx, y + 1) : before[size_t(y) * 23 + x];
                    ASSERT_EQ(dst.GetPixel64(x, y), expected)
                        << "format " << format << " case " << c.sx << "," << c.w << "," << c.dx << " at " << x
                        << "," << y;
                }
        }
}

TEST(BlitRect, WideFormatsKeepChannelsInPlace) {
    // 0xFF204080 is red 0x20, green 0x40, blue 0x80; 0x7F004060 is the same colour in CMYK.
    struct Case {
        u32 srcFormat;
        u64 s;
        u32 dstFormat;
        u64 expected;
    };
    // Widening repeats the byte, 0x20 to 0x2020, and narrowing gives it back. Format 24 has red in
    // the low 16 bits, format 25 has blue there. The 0x1110 holds 5 bits per channel: 4 << 10 | 8
    // << 5 | 16. A source without alpha becomes opaque, with 0xFFFF.
    const Case cases[] = {
        {PF_ARGB32, 0xFF204080, 24, 0x808040402020},
        {24, 0x808040402020, PF_ARGB32, 0xFF204080},
        {24, 0x808040402020, PF_RGB24, 0x204080},
        {24, 0x808040402020, PF_BGR24, 0x804020},
        {PF_ARGB32, 0xFF204080, 25, 0x202040408080},
        {25, 0x202040408080, PF_ARGB32, 0xFF204080},
        {PF_ARGB32, 0x80204080, 27, 0x8080202040408080},
        {27, 0x8080202040408080, PF_ARGB32, 0x80204080},
        {PF_CMYK32, 0x7F004060, 28, 0x7F7F000040406060},
        {28, 0x7F7F000040406060, PF_CMYK32, 0x7F004060},
        {25, 0x202040408080, 16, 0x1110},
        {25, 0x202040408080, PF_GRAY8, 0x45},
        {25, 0x202040408080, 27, 0xFFFF202040408080},
    };
    for (const Case& c : cases) {
        // Three pixels in a row, so a wrong step from one pixel to the next would show in the
        // second or third.
        KelImage src(3, 1, c.srcFormat), dst(3, 1, c.dstFormat);
        for (i32 x = 0; x < 3; x++) {
            if (src.BitsPerPixel() > 32)
                src.SetPixel64(x, 0, c.s);
            else
                src.SetPixel(x, 0, u32(c.s));
        }
        src.Blit(dst, 0, 0, 0);
        for (i32 x = 0; x < 3; x++)
            EXPECT_EQ(dst.GetPixel64(x, 0), c.expected)
                << c.srcFormat << " -> " << c.dstFormat << " at " << x;
    }
}

// The colours come out as in the 32-bit case, but alpha is mixed with the same shares: (255 * 127
// + 128 * 129) >> 8 = 191, or 0xBF, where the 32-bit path keeps the destination's alpha.
TEST(BlitRect, WideSourceAlphaDrawsLikeAPixel) {
    KelImage src(1, 1, 27), dst(1, 1, PF_ARGB32);
    src.SetPixel64(0, 0, 0x8000FF0000000000); // alpha 0x80, red 0xFF
    Paint(dst, 0xFF0000FF);
    src.Blit(dst, 0, 0, DM_SRC_ALPHA);
    EXPECT_EQ(dst.GetPixelARGB(0, 0), 0xBF80007Eu);
}

TEST(BlitRect, NothingWithoutPixels) {
    // A default-constructed image has no pixels. Drawing from it leaves the target alone, and
    // drawing to it must not allocate any.
    KelImage empty, img(2, 2, PF_ARGB32);
    Paint(img, 0xFF010203);
    empty.Blit(img, 0, 0, 0);
    img.Blit(empty, 0, 0, 0);
    EXPECT_EQ(img.GetPixelARGB(1, 1), 0xFF010203u);
    EXPECT_EQ(empty.pixels, nullptr);
}
