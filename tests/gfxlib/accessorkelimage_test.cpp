/*
 * These tests drive KelImageAccessor over small images, then BlendRectWithColour on top of it.
 * They fill an image with pixels that name their place, a flat colour or seeded random bytes, move
 * runs of 32-bit pixels through the accessor, and compare with GetPixelARGB or the raw rows of the
 * image. Lines from GetLines are also checked for where they point: into the image itself or into
 * a copy. Lines from GetWriteLine count as written once FlushWrite has taken them, one line per
 * call and oldest first.
 */
#include "gfxlib/accessorblend.h"
#include "gfxlib/accessorkelimage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// The pointer has no object behind it, so code reached from these tests may use it as a key but
// must not dereference it. Consumer(1) is 0x1000 and Consumer(2) is 0x2000; an index of 0 would
// give null.
GfxFilter* Consumer(int i) {
    return reinterpret_cast<GfxFilter*>(std::uintptr_t(0x1000 * i));
}

// The column fills the low 12 bits and the row the next 12, so At(3, 1) is 0xFF001003. Values stay
// unique while both coordinates are within 0 to 4095.
u32 At(int x, int y) {
    return u32(0xFF000000u | u32(y) << 12 | u32(x));
}

// An ARGB32 image whose pixels name their place.
void FillPlaces(KelImage& img) {
    for (u32 y = 0; y < img.height; ++y)
        for (u32 x = 0; x < img.width; ++x) img.SetPixelARGB(i32(x), i32(y), At(int(x), int(y)));
}

std::vector<u32> Line(const u8* p, int n) {
    std::vector<u32> v(static_cast<size_t>(n));
    // Copying bytes avoids reading a u8 pointer as u32, which would raise alignment and aliasing
    // questions.
    std::memcpy(v.data(), p, size_t(n) * 4);
    return v;
}

// Reads through the image and not the accessor, which makes it an independent reference. The run
// must lie inside the image, since nothing is clamped here.
std::vector<u32> ImageRow(const KelImage& img, int x, int y, int n) {
    std::vector<u32> v;
    for (int i = 0; i < n; ++i) v.push_back(img.GetPixelARGB(x + i, y));
    return v;
}

// Tests the start of a line only. With rows ascending in memory the range is half-open, from the
// start of row 0 to the end of the last row.
bool PointsInto(const KelImage& img, const u8* p) {
    const u8* first = img.Row(0);
    const u8* last = img.Row(i32(img.height) - 1) + img.BytesPerLine();
    return p >= std::min(first, last) && p < std::max(first, last);
}

// Works on raw bytes and not on pixels, so it suits any pixel layout. The fixed seed gives the
// same image on each run.
void FillRandom(KelImage& img, u32 seed) {
    std::mt19937 rng(seed);
    for (u32 y = 0; y < img.height; ++y) {
        u8* row = img.Row(i32(y));
        for (u32 i = 0; i < img.BytesPerLine(); ++i) row[i] = u8(rng());
    }
}

TEST(KelImageAccessor, AttachSetsWindowAndSize) {
    KelImage img(30, 20, PF_ARGB32);
    KelImageAccessor acc(&img, 2);
    EXPECT_EQ(acc.GetWidth(), 30);
    EXPECT_EQ(acc.GetHeight(), 20);
    EXPECT_EQ(acc.GetWindow(), IntRect(0, 0, 30, 20));
    EXPECT_EQ(acc.GetFlags(), 2u);
    EXPECT_EQ(acc.format, u32(PF_ARGB32));
    // The window may exceed the image, and GetWidth then reports the window: 100 here, although
    // the image has 30 columns. Attaching another image discards this window.
    acc.SetWindow(5, 6, 100, 50);
    EXPECT_EQ(acc.GetWidth(), 100);
    KelImage other(7, 3, PF_ARGB32);
    acc.Attach(&other, 1);
    EXPECT_EQ(acc.GetWindow(), IntRect(0, 0, 7, 3));
    EXPECT_EQ(acc.GetImage(), &other);
}

// Every format with whole-byte or sub-byte pixels reads as the image's own colour conversion gives it,
// at odd starting columns too.
TEST(KelImageAccessor, ReadsConvertFromEveryFormat) {
    const u32 formats[] = {7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                           18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28};
    for (u32 f : formats) {
        KelImage img(13, 3, f);
        ASSERT_TRUE(img.HasPixels()) << f;
        FillRandom(img, f);
        KelImageAccessor acc(&img, 2);
        // The largest start reads columns 5 to 12, ending exactly at the width of 13, so edge
        // handling plays no part. Where several pixels share a byte, the odd starts begin inside
        // one.
        for (int x : {0, 1, 3, 5}) {
            std::vector<u32> out(8);
            acc.ReadRun(x, 1, 8, out.data());
            // These two formats must come through byte for byte, so the stored top byte is
            // expected unchanged. Eight pixels of four bytes make the 32 compared.
            if (f == PF_RGB32 || f == PF_ARGB32) {
                EXPECT_EQ(0, std::memcmp(out.data(), img.Row(1) + 4 * x, 32)) << "raw copy";
                continue;
            }
            EXPECT_EQ(out, ImageRow(img, x, 1, 8)) << "format " << f << " x " << x;
        }
    }
}

TEST(KelImageAccessor, WritesConvertIntoTheFormatWithoutTouchingNeighbours) {
    struct Case {
        u32 format;
        u32 colour; // a colour the format holds exactly
    } cases[] = {
        {7, 0xFFFFFFFF},  {9, 0xFF777777},  {10, 0xFF808080},
        {19, 0xFF123456}, {20, 0xFF654321}, {22, 0x80ABCDEF},
    };
    for (const Case& c : cases) {
        KelImage img(11, 2, c.format);
        ASSERT_TRUE(img.HasPixels());
        img.Fill(0xFF000000);
        KelImageAccessor acc(&img, 1);
        const std::vector<u32> line(3, c.colour);
        acc.WriteRun(3, 1, 3, line.data());
        for (int x = 0; x < 11; ++x) {
            // Columns 3, 4 and 5 change and the rest stay black. In a format with several pixels
            // to a byte, column 3 starts inside one, so the write has to keep the other bits of
            // that byte.
            const u32 expected = (x >= 3 && x < 6) ? c.colour : 0xFF000000;
            EXPECT_EQ(img.GetPixelARGB(x, 1), expected) << "format " << c.format << " x " << x;
            EXPECT_EQ(img.GetPixelARGB(x, 0), 0xFF000000u) << "format " << c.format << " row 0";
        }
    }
}

TEST(KelImageAccessor, WindowsStrictlyInsideAreTheImageRows) {
    KelImage img(10, 8, PF_ARGB32);
    FillPlaces(img);
    KelImageAccessor acc(&img, 2);
    acc.Request(IntRect(0, 0, 10, 8), Consumer(1));
    // A direct rectangle has no negative origin and keeps x + w below the width and y + h below
    // the height. On this 10 by 8 image 0 + 9 passes, while 0 + 10 touches the edge and is copied.
    struct Case {
        IntRect rect;
        bool direct;
    } cases[] = {
        {IntRect(0, 0, 9, 7), true}, // one pixel short of the right and bottom edges
        {IntRect(2, 3, 5, 2), true},   {IntRect(0, 0, 10, 7), false}, // reaches the right edge
        {IntRect(0, 0, 9, 8), false},                                 // reaches the bottom
        {IntRect(-1, 0, 5, 2), false}, {IntRect(3, -2, 5, 4), false},
    };
    for (const Case& c : cases) {
        u8** lines = acc.GetLines(c.rect, Consumer(1));
        ASSERT_NE(lines, nullptr);
        for (int i = 0; i < c.rect.h; ++i) {
            std::vector<u32> expected;
            for (int k = 0; k < c.rect.w; ++k)
                expected.push_back(At(MapEdgeCoordinate(c.rect.x + k, 10, EDGE_MIRROR),
                                      MapEdgeCoordinate(c.rect.y + i, 8, EDGE_MIRROR)));
            EXPECT_EQ(Line(lines[i], c.rect.w), expected) << c.rect.x << "," << c.rect.y << " line " << i;
            EXPECT_EQ(PointsInto(img, lines[i]), c.direct) << c.rect.x << "," << c.rect.y << " " << c.rect.w;
            if (c.direct) {
                // Stricter than PointsInto: the line must begin at the exact pixel. The rectangle
                // at (2, 3) starts 8 bytes into row 3.
                EXPECT_EQ(lines[i], img.Row(c.rect.y + i) + 4 * c.rect.x);
            }
        }
    }
}

TEST(KelImageAccessor, OtherFormatsAreAlwaysCopied) {
    KelImage img(10, 8, PF_RGB24);
    FillPlaces(img);
    KelImageAccessor acc(&img, 2);
    u8** lines = acc.GetLines(IntRect(1, 1, 4, 3), Consumer(1));
    ASSERT_NE(lines, nullptr);
    for (int i = 0; i < 3; ++i) {
        // The rectangle is strictly inside, as 1 + 4 < 10 and 1 + 3 < 8, so the format alone
        // forces the copy.
        EXPECT_FALSE(PointsInto(img, lines[i]));
        EXPECT_EQ(Line(lines[i], 4), ImageRow(img, 1, 1 + i, 4));
    }
}

TEST(KelImageAccessor, DirectRowsFollowANegativeStride) {
    // Six pixels of four bytes give 24, and the minus sign makes each following row lie lower in
    // memory. Line pointers must therefore follow the stride and not assume ascending rows.
    KelImage img(6, 5, PF_ARGB32, -24);
    ASSERT_TRUE(img.HasPixels());
    FillPlaces(img);
    KelImageAccessor acc(&img, 2);
    u8** lines = acc.GetLines(IntRect(1, 1, 3, 3), Consumer(1));
    ASSERT_NE(lines, nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Line(lines[i], 3), ImageRow(img, 1, 1 + i, 3));
}

TEST(KelImageAccessor, WriteLineInPlaceThenBuffered) {
    KelImage img(8, 4, PF_ARGB32);
    img.Fill(0);
    KelImageAccessor acc(&img, 1);
    u8* first = acc.GetWriteLine(0, 1, 8);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, img.Row(1)) << "the first line is the image row itself";
    const std::vector<u32> ones(8, 0x11111111), twos(8, 0x22222222);
    std::memcpy(first, ones.data(), 32);
    EXPECT_EQ(ImageRow(img, 0, 1, 8), ones) << "in place before any flush";

    // A second line before the first is flushed must not alias it.
    u8* second = acc.GetWriteLine(0, 2, 8);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(PointsInto(img, second));
    std::memcpy(second, twos.data(), 32);
    // Flushing goes in the order the lines were requested. This call completes row 1, so row 2 is
    // still zero until the next one.
    acc.FlushWrite(); // hands back the in-place line
    EXPECT_EQ(ImageRow(img, 0, 2, 8), std::vector<u32>(8, 0));
    acc.FlushWrite(); // writes the buffered one
    EXPECT_EQ(ImageRow(img, 0, 2, 8), twos);
    EXPECT_EQ(ImageRow(img, 0, 1, 8), ones);
}

TEST(KelImageAccessor, WritesAreShiftedByTheWindowOrigin) {
    KelImage img(6, 4, PF_ARGB32);
    img.Fill(0);
    KelImageAccessor acc(&img, 2);
    acc.SetWindow(10, 20, 100, 100);
    // The window origin is subtracted: column 12 - 10 = 2 and row 21 - 20 = 1.
    u8* line = acc.GetWriteLine(12, 21, 3);
    ASSERT_NE(line, nullptr);
    const u32 v[3] = {7, 8, 9};
    std::memcpy(line, v, 12);
    acc.FlushWrite();
    EXPECT_EQ(ImageRow(img, 0, 1, 6), std::vector<u32>({0, 0, 7, 8, 9, 0}));
    const u32 p = 5;
    // No flush follows, so the pixel has to reach the image at once. It lands at column 10 - 10 =
    // 0, row 23 - 20 = 3.
    acc.PutPixel(10, 23, &p);
    EXPECT_EQ(img.GetPixelARGB(0, 3), 5u);
}

TEST(KelImageAccessor, WritesBeyondTheImageAreSkipped) {
    KelImage img(6, 4, PF_ARGB32);
    img.Fill(0);
    KelImageAccessor acc(&img, 1);
    struct Case {
        int x, y, w;
    } cases[] = {{4, 0, 5}, {-3, 1, 5}, {0, 4, 6}, {0, -1, 6}, {-10, 2, 30}, {7, 3, 2}};
    for (const Case& c : cases) {
        u8* line = acc.GetWriteLine(c.x, c.y, c.w);
        ASSERT_NE(line, nullptr);
        for (int i = 0; i < c.w; ++i) {
            // Each value carries its requested column, so a run that is clipped but also shifted
            // would show. Column -3 wraps to 0xFD, which must not appear.
            const u32 v = 0x100 + u32(c.x + i);
            std::memcpy(line + 4 * i, &v, 4);
        }
        acc.FlushWrite();
    }
    EXPECT_EQ(ImageRow(img, 0, 0, 6), std::vector<u32>({0, 0, 0, 0, 0x104, 0x105}));
    EXPECT_EQ(ImageRow(img, 0, 1, 6), std::vector<u32>({0x100, 0x101, 0, 0, 0, 0}));
    EXPECT_EQ(ImageRow(img, 0, 2, 6), std::vector<u32>({0x100, 0x101, 0x102, 0x103, 0x104, 0x105}));
    // The line requested at row 4 would land here if writes were clamped like reads. Zeros show
    // that it is dropped.
    EXPECT_EQ(ImageRow(img, 0, 3, 6), std::vector<u32>(6, 0));
}

// A reader whose window is larger than the image, as a render cache covering part of the output is:
// whatever lies beyond the image reads as its nearest edge pixel.
TEST(KelImageAccessor, ReadsBeyondTheImageClampToIt) {
    KelImage img(5, 3, PF_ARGB32);
    FillPlaces(img);
    KelImageAccessor acc(&img, 2);
    acc.SetWindow(40, 50, 100, 100);
    std::vector<u32> out(4);
    // Unlike writes, reads are not shifted by the window origin: column 3 is image column 3
    // despite the window starting at 40. Columns 5 and 6 are clamped to 4.
    acc.GetLine(3, 1, 4, out.data());
    EXPECT_EQ(out, std::vector<u32>({At(3, 1), At(4, 1), At(4, 1), At(4, 1)}));
    // Row 7 lies inside the 100-high window, and is clamped to the image's last row.
    acc.GetLine(-2, 7, 3, out.data());
    // GetLine mirrors negative columns before clamping, so -2, -1, 0 become 2, 1, 0.
    EXPECT_EQ(std::vector<u32>(out.begin(), out.begin() + 3),
              std::vector<u32>({At(2, 2), At(1, 2), At(0, 2)}));
    // ReadRun clamps without mirroring: columns -3 to 0 all become 0, and row -1 becomes row 0.
    acc.ReadRun(-3, -1, 4, out.data());
    EXPECT_EQ(out, std::vector<u32>({At(0, 0), At(0, 0), At(0, 0), At(0, 0)}));
}

TEST(KelImageAccessor, NoImageReadsZerosWritesNothing) {
    KelImageAccessor acc;
    EXPECT_EQ(acc.GetWidth(), 0);
    // The filler proves that the read stores zeros and does not merely leave the buffer alone.
    std::vector<u32> out(3, 0xDEADBEEF);
    acc.ReadRun(0, 0, 3, out.data());
    EXPECT_EQ(out, std::vector<u32>(3, 0));
    acc.WriteRun(0, 0, 3, out.data());
    u8* line = acc.GetWriteLine(0, 0, 3);
    EXPECT_NE(line, nullptr) << "a buffered line, dropped on flush";
    acc.FlushWrite();
}

TEST(KelImageAccessor, ReleaseKeepsOnlyRowsInUse) {
    KelImage img(10, 10, PF_ARGB32);
    FillPlaces(img);
    KelImageAccessor acc(&img, 2);
    acc.Request(IntRect(0, 0, 10, 10), Consumer(1));
    acc.Request(IntRect(0, 0, 10, 10), Consumer(2));
    u8** a = acc.GetLines(IntRect(1, 1, 3, 3), Consumer(1));
    ASSERT_NE(a, nullptr);
    // Both consumers requested the whole image. One leaving must not invalidate the lines the
    // other still holds, so a[2], image row 3, is read again below.
    acc.Release(Consumer(2));
    // Consumer 1 used its rows since the last release: they are still there.
    EXPECT_EQ(Line(a[2], 3), std::vector<u32>({At(1, 3), At(2, 3), At(3, 3)}));
    u8** again = acc.GetLines(IntRect(2, 2, 3, 3), Consumer(1));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Line(again[0], 3), std::vector<u32>({At(2, 2), At(3, 2), At(4, 2)}));
    acc.Release(Consumer(1));
    EXPECT_EQ(acc.GetRequestCount(), 0);
}

TEST(BlendRectWithColour, MixesEachRowIntoTheTarget) {
    KelImage src(8, 6, PF_ARGB32);
    FillRandom(src, 9);
    KelImageAccessor in(&src, 2);
    const u32 colour = 0x80FF2000;
    for (u32 weight : {0u, 1u, 128u, 255u, 256u}) {
        KelImage dst(4, 3, PF_ARGB32);
        // The target's old pixels take no part in the result, so this filler would show up
        // wherever a pixel was not written.
        dst.Fill(0x12345678);
        // The rectangle overhangs the source on the right: those columns come edge-mapped.
        const IntRect rect(6, 2, 4, 3);
        BlendRectWithColour(&in, &dst, colour, weight, rect, Consumer(1));
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) {
                // Columns 8 and 9 lie past the source width and are mapped back by mirroring. Rows
                // 2 to 4 are inside and need no mapping.
                const u32 p = src.GetPixelARGB(MapEdgeCoordinate(6 + c, 8, EDGE_MIRROR), 2 + r);
                u32 expected = 0;
                for (int k = 0; k < 4; ++k) {
                    const u32 a = (p >> (8 * k)) & 0xFF, b = (colour >> (8 * k)) & 0xFF;
                    // Weights run to 256, where the colour replaces the source exactly. For a =
                    // 100, b = 255 and weight 128 the result is 45440 >> 8 = 177, rounded down.
                    expected |= ((a * (256 - weight) + b * weight) >> 8) << (8 * k);
                }
                EXPECT_EQ(dst.GetPixelARGB(c, r), expected) << "weight " << weight << " at " << c << "," << r;
            }
    }
}

TEST(BlendRectWithColour, RectangleLargerThanTargetIsCut) {
    KelImage src(8, 8, PF_ARGB32);
    src.Fill(0xFF000000);
    KelImageAccessor in(&src, 2);
    KelImage dst(3, 2, PF_ARGB32);
    dst.Fill(0);
    // The 8 by 8 rectangle must be cut to the 3 by 2 target, or the writes would run past its
    // rows.
    BlendRectWithColour(&in, &dst, 0xFFFFFFFF, 256, IntRect(0, 0, 8, 8), Consumer(1));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(dst.GetPixelARGB(x, y), 0xFFFFFFFFu);
}

} // namespace
