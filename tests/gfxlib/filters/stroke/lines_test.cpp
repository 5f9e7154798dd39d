#include "gfxlib/filters/stroke/lines.h"

#include "../filterrun.h"
#include "strokereference.h"

#include <gtest/gtest.h>

namespace {

void Set(FilterUnderTest<FilterLines>& t, const CrayonSettings& s) {
    FilterParams& p = *t.host.params;
    p.SetInt(FilterLines::kBackground, i32(s.background));
    p.SetInt(FilterLines::kRotation, s.rotation);
    p.SetInt(FilterLines::kLength, s.length);
    p.SetInt(FilterLines::kGrid, s.grid);
    p.SetInt(FilterLines::kBackgroundOpacity, s.opacity);
    p.SetInt(FilterLines::kStyle, s.style);
}

CrayonSettings Settings(int style, int grid, int length, int rotation, int opacity, u32 bg = 0x808080) {
    CrayonSettings s;
    s.style = style;
    s.grid = grid;
    s.length = length;
    s.rotation = rotation;
    s.opacity = opacity;
    s.background = bg;
    return s;
}

TEST(Crayon, MatchesTheStrokesAsDescribed) {
    struct Case {
        int w, h;
        CrayonSettings s;
    };
    const Case cases[] = {
        {1, 1, Settings(0, 5, 1000, 0, 50)},    {2, 2, Settings(1, 5, 10, 90, 0)},
        {1, 9, Settings(2, 5, 100, 180, 100)},  {9, 1, Settings(3, 5, 100, 359, 50)},
        {17, 13, Settings(0, 30, 100, 0, 50)},  {33, 20, Settings(1, 20, 87, 269, 50, 0xFF102030)},
        {40, 31, Settings(2, 30, 330, 176, 0)}, {31, 29, Settings(3, 30, 200, 307, 0, 0xFFFFFF)},
        {48, 40, Settings(3, 5, 1000, 45, 80)}, {50, 37, Settings(2, 100, 1000, 10, 30)},
        {64, 48, Settings(1, 7, 640, 200, 66)}, {23, 41, Settings(0, 13, 55, 123, 100, 0x80FF00FF)},
    };
    u32 seed = 70;
    for (const Case& c : cases) {
        FilterUnderTest<FilterLines> t;
        Set(t, c.s);
        const Picture in = RandomPicture(seed++, c.w, c.h, 0xFFFFFFFFu);
        EXPECT_EQ(t.Run(in).px, LiteralCrayon(in, IntRect(0, 0, c.w, c.h), c.s).px)
            << c.w << "x" << c.h << " style " << c.s.style << " grid " << c.s.grid;
    }
}

TEST(Crayon, ARectangleReadsThePictureAroundIt) {
    // Strokes start from the rectangle's corner; Soft's far ends read the picture beyond the
    // rectangle and beyond the picture's edges.
    for (int style : {0, 3}) {
        FilterUnderTest<FilterLines> t;
        const CrayonSettings s = Settings(style, 20, 300, 30, 40);
        Set(t, s);
        const Picture in = RandomPicture(8, 50, 40, 0xFFFFFFFFu);
        for (const IntRect& r : {IntRect(3, 5, 31, 22), IntRect(17, 0, 9, 40), IntRect(40, 30, 10, 10)}) {
            const Picture out = t.Run(in, r);
            EXPECT_EQ(Crop(out, r).px, LiteralCrayon(in, r, s).px) << r.x << "," << r.y << " style " << style;
            EXPECT_TRUE(OnlyInsideWritten(out, r)) << r.x << "," << r.y;
        }
    }
}

TEST(Crayon, AFiveByFiveRectangle) {
    const Picture in = RandomPicture(4, 12, 12, 0xFFFFFFFFu);
    const IntRect r(4, 3, 5, 5);
    // Cells of 10 pixels: no column and no row (4.9 / 10), so no stroke: the background mix alone.
    for (const auto& [opacity, background] : {std::pair{100, true}, std::pair{0, false}}) {
        FilterUnderTest<FilterLines> t;
        Set(t, Settings(2, 100, 1000, 0, opacity));
        const Picture out = Crop(t.Run(in, r), r);
        for (int y = 0; y < 5; y++)
            for (int x = 0; x < 5; x++)
                ASSERT_EQ(out.at(x, y), background ? 0xFF808080u : in.at(r.x + x, r.y + y) | 0xFF000000u)
                    << x << "," << y << " opacity " << opacity;
    }
    // Cells of half a pixel: 9 x 9 of them.
    FilterUnderTest<FilterLines> t;
    const CrayonSettings s = Settings(3, 5, 1000, 0, 50);
    Set(t, s);
    const Picture out = Crop(t.Run(in, r), r);
    EXPECT_EQ(out.px, LiteralCrayon(in, r, s).px);
    EXPECT_NE(out.px, LiteralCrayon(in, r, Settings(3, 100, 1000, 0, 50)).px) << "no stroke was laid";
}

// The only cell of a 20 x 20 picture with 10-pixel cells lies at (0, 0); black there gives the colour
// angle 0, so the stroke's direction is the rotation's alone, 10 pixels either way.
TEST(Crayon, TheStrokeTurnsWithRotation) {
    Picture in{20, 20, std::vector<u32>(400, 0xFFFFFFFFu)};
    in.at(0, 0) = 0xFF000000u;
    auto black = [](const Picture& p, int x, int y) { return p.at(x, y) == 0xFF000000u; };
    {
        // Rotation 180 turns by nothing: from (-10, 0) to (10, 0), the end not drawn.
        FilterUnderTest<FilterLines> t;
        Set(t, Settings(0, 100, 100, 180, 0));
        const Picture out = t.Run(in);
        for (int x = 0; x < 20; x++) EXPECT_EQ(black(out, x, 0), x < 10) << x;
        for (int y = 1; y < 20; y++) EXPECT_FALSE(black(out, 0, y)) << y;
    }
    {
        // Rotation 90 turns a quarter: a quarter in single precision lies just past it, so the stroke
        // runs from (0, -9) to (0, 9).
        FilterUnderTest<FilterLines> t;
        Set(t, Settings(0, 100, 100, 90, 0));
        const Picture out = t.Run(in);
        for (int y = 0; y < 20; y++) EXPECT_EQ(black(out, 0, y), y < 9) << y;
        for (int x = 1; x < 20; x++) EXPECT_FALSE(black(out, x, 0)) << x;
    }
}

TEST(Crayon, ProgressCountsCellsThenRows) {
    // 4 x 3 cells of 10 pixels: every cell reports 0.9 * k / 12, then every row 0.9 + 0.1 * y / h.
    FilterUnderTest<FilterLines> t;
    Set(t, Settings(1, 100, 100, 0, 50));
    t.Run(RandomPicture(6, 45, 32));
    std::vector<float> want{0.0f}; // the run's own first line
    for (int k = 1; k <= 12; k++) want.push_back(float(0.9 * (600 * k / 12) / 600.0));
    for (int y = 0; y < 32; y++) want.push_back(float(0.9 + 0.1 * y / 32));
    EXPECT_EQ(t.host.progress, want);
}

TEST(Crayon, CancelOnTheHeaviestSettingsWritesNothing) {
    // Half-pixel cells and the longest strokes; the run's own first question passes, the strokes'
    // first four too.
    FilterUnderTest<FilterLines> t;
    Set(t, Settings(2, 5, 1000, 0, 50));
    const Picture in = RandomPicture(9, 40, 30);
    t.host.cancelAfter = 5;
    const Picture out = t.Run(in);
    // Nothing of the render reaches the output: the first line is the empty cache, then the run stops.
    for (int x = 0; x < 40; x++) EXPECT_EQ(out.at(x, 0), 0u) << x;
    for (int y = 1; y < 30; y++) ASSERT_EQ(out.at(7, y), 0x5A5A5A5Au) << y;
    // The fifth report of the strokes was the last; the run's loop asked once more.
    EXPECT_EQ(t.host.questions, 7);
    EXPECT_EQ(t.host.progress.size(), 6u);
}

TEST(Crayon, CancelIsHeardBetweenRareProgressReports) {
    // 800 x 800 cells report progress every 1067 cells; a cancel is still heard after 1024.
    FilterUnderTest<FilterLines> t;
    Set(t, Settings(0, 5, 10, 0, 50));
    t.host.cancelAfter = 1;
    t.Run(RandomPicture(10, 400, 400));
    EXPECT_EQ(t.host.questions, 3);
    EXPECT_EQ(t.host.progress, std::vector<float>{0.0f}) << "the strokes reported progress before stopping";
}

} // namespace
