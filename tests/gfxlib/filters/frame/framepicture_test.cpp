#include "gfxlib/filters/frame/framepicture.h"

#include "../filterrun.h"

#include <gtest/gtest.h>

#include <ostream>

// A failed rectangle check names the rectangle.
static void PrintTo(const IntRect& r, std::ostream* os) {
    *os << r.x << "," << r.y << " " << r.w << "x" << r.h;
}

namespace {

// A w x h frame: opaque grey, with the given pixels set.
std::unique_ptr<KelImage> Frame(int w, int h, u32 fill = 0xFF808080u) {
    auto img = std::make_unique<KelImage>(u32(w), u32(h), u32(PF_ARGB32));
    img->Fill(fill);
    return img;
}

u32& At(KelImage& img, int x, int y) {
    return reinterpret_cast<u32*>(img.Row(y))[x];
}

TEST(FrameFillOutside, FindsTheHoleAndLaysOtherTranslucentPixelsOnTheBackground) {
    // 9 x 7: an opaque ring round a hole of 3 x 3 with one translucent pixel sticking out of it (still
    // 4-connected), a translucent pixel outside the ring and a clear corner.
    auto f = Frame(9, 7);
    for (int y = 2; y <= 4; y++)
        for (int x = 3; x <= 5; x++) At(*f, x, y) = 0x00000000u;
    At(*f, 6, 3) = 0x80FFFFFFu; // joins the hole from the right
    At(*f, 0, 0) = 0x00123456u; // clear, outside
    At(*f, 8, 6) = 0x40FF0000u; // a quarter opaque red, outside
    const u32 bg = 0xFF0000FFu;
    const IntRect hole = FillOutside(*f, bg);
    EXPECT_EQ(hole, IntRect(3, 2, 4, 3));
    // The hole keeps its transparency.
    EXPECT_EQ(At(*f, 4, 3), 0x00000000u);
    EXPECT_EQ(At(*f, 6, 3), 0x80FFFFFFu);
    // Outside: clear gives the background; red 0x40 over blue gives (255 x 64) >> 8 red and
    // (255 x 192) >> 8 blue.
    EXPECT_EQ(At(*f, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(At(*f, 8, 6), 0xFF3F00BFu);
    EXPECT_EQ(At(*f, 1, 1), 0xFF808080u);
}

TEST(FrameFillOutside, AnOpaqueCentreLeavesAOnePixelHoleAndFillsEverythingTranslucent) {
    auto f = Frame(5, 5, 0x00000000u);
    At(*f, 2, 2) = 0xFF445566u;
    const IntRect hole = FillOutside(*f, 0xFFFFFFFFu);
    EXPECT_EQ(hole, IntRect(2, 2, 1, 1));
    EXPECT_EQ(At(*f, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(At(*f, 2, 2), 0xFF445566u);
}

TEST(FrameFillOutside, AHugeHoleIsFilledWithoutRecursion) {
    // A hole of four million pixels would overflow any call stack a recursive fill walks.
    auto f = Frame(2000, 2000, 0x00000000u);
    const IntRect hole = FillOutside(*f, 0xFFFFFFFFu);
    EXPECT_EQ(hole, IntRect(0, 0, 2000, 2000));
    EXPECT_EQ(At(*f, 1999, 1999), 0x00000000u);
}

TEST(FrameTrimRect, KeepsPixelsThatDifferByMoreThanNine) {
    const u32 bg = 0xFF102030u;
    struct Case {
        u32 pixel;
        bool kept;
    };
    const Case cases[] = {
        {0xFF102039u, false}, // blue 9 off
        {0xFF10203Au, true},  // blue 10 off
        {0xFF192030u, false}, {0xFF1A2030u, true},           {0xF6102030u, false},
        {0xF5102030u, true},  {0xFF060000u + 0x2030u, true}, // red 10 below
    };
    for (const Case& c : cases) {
        auto f = Frame(6, 5, bg);
        At(*f, 4, 1) = c.pixel;
        const IntRect r = TrimRect(*f, bg);
        if (c.kept) {
            EXPECT_EQ(r.x, 4) << std::hex << c.pixel;
            EXPECT_EQ(r.y, 1);
            EXPECT_EQ(r.w, 1);
            EXPECT_EQ(r.h, 1);
        } else {
            EXPECT_EQ(r.w, 0) << std::hex << c.pixel;
            EXPECT_EQ(r.h, 0);
        }
    }
    // Several pixels: the box round all of them.
    auto f = Frame(10, 8, bg);
    At(*f, 7, 2) = 0;
    At(*f, 2, 5) = 0;
    At(*f, 5, 6) = 0;
    const IntRect r = TrimRect(*f, bg);
    EXPECT_EQ(r, IntRect(2, 2, 6, 5));
}

TEST(FrameTurn, TurnsAQuarterWithItsHoleAndBackAgain) {
    // 5 x 3 with distinct pixels; the hole {1, 0, 2, 1}.
    auto f = Frame(5, 3);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 5; x++) At(*f, x, y) = u32(y * 5 + x);
    const Picture before = FromImage(*f);
    IntRect hole(1, 0, 2, 1);
    EXPECT_TRUE(TurnFrame(*f, hole, false));
    ASSERT_EQ(f->width, 3u);
    ASSERT_EQ(f->height, 5u);
    // (x, y) goes to (H0 - 1 - y, x).
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 5; x++) EXPECT_EQ(At(*f, 2 - y, x), u32(y * 5 + x));
    EXPECT_EQ(hole, IntRect(2, 1, 1, 2));
    // The hole's pixels are still the hole's.
    EXPECT_EQ(At(*f, 2, 1), 1u);
    EXPECT_EQ(At(*f, 2, 2), 2u);
    EXPECT_FALSE(TurnFrame(*f, hole, true));
    EXPECT_EQ(FromImage(*f).px, before.px);
    EXPECT_EQ(hole, IntRect(1, 0, 2, 1));
}

} // namespace
