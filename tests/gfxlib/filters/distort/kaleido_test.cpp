#include "gfxlib/filters/distort/kaleido.h"

#include "../filterrun.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void Set(FilterUnderTest<FilterKaleido>& t, int depth, int tile) {
    t.host.params->SetInt(FilterKaleido::kDepth, depth);
    t.host.params->SetInt(FilterKaleido::kTile, tile);
}

// Every pixel its own word: column in the low byte, row in the next.
Picture Coded(int w, int h) {
    Picture p{w, h, std::vector<u32>(size_t(w) * size_t(h))};
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) p.at(x, y) = 0xFF000000u | u32(y) << 8 | u32(x);
    return p;
}
int ColumnOf(u32 p) {
    return int(p & 255);
}
int RowOf(u32 p) {
    return int((p >> 8) & 255);
}

// The mapping as described, pixel by pixel.
Picture Literal(const Picture& in, int depth, int tile) {
    const double rs = in.h * double(depth) * 3e-5 + 0.1, as = (tile * 0.035 + 1.0) * in.w;
    const int cx = in.w / 2, cy = in.h / 2;
    Picture out = in;
    for (int yy = 0; yy < in.h; yy++)
        for (int xx = 0; xx < in.w; xx++) {
            const int x = xx - cx, y = yy - cy;
            long long u = (long long)((atan2(y, x) + M_PI) / (2 * M_PI) * as) % in.w;
            long long r = (long long)(sqrt(double(x * x + y * y)) * rs) % in.h;
            out.at(xx, yy) = in.at(int(u < 0 ? u + in.w : u), int(r < 0 ? r + in.h : r));
        }
    return out;
}

TEST(Kaleidoscope, DepthZeroTileZeroSamples) {
    FilterUnderTest<FilterKaleido> t;
    Set(t, 0, 0);
    const Picture in = Coded(40, 30);
    const Picture out = t.Run(in);
    const int cx = 20, cy = 15;
    // The centre reads row 0 and the column half way round: trunc(0.5 * W).
    EXPECT_EQ(out.at(cx, cy), in.at(20, 0));
    // Right of the centre the angle is 0, half way round; left of it the full circle, column 0.
    EXPECT_EQ(out.at(cx + 10, cy), in.at(20, 1));
    EXPECT_EQ(out.at(cx - 10, cy), in.at(0, 1));
    for (int x = 1; x < 20; x++) {
        EXPECT_EQ(ColumnOf(out.at(cx + x, cy)), 20) << x;
        EXPECT_EQ(ColumnOf(out.at(cx - x, cy)), 0) << x;
    }
    // Every pixel at distance d reads row trunc(0.1 * d).
    for (int yy = 0; yy < 30; yy++)
        for (int xx = 0; xx < 40; xx++) {
            const double d = std::sqrt(double((xx - cx) * (xx - cx) + (yy - cy) * (yy - cy)));
            EXPECT_EQ(RowOf(out.at(xx, yy)), int(0.1 * d)) << xx << "," << yy;
        }
}

TEST(Kaleidoscope, TileRepeatsTheWidthAroundTheCircle) {
    // Tile 100: the width 4.5 times round; the right axis reads column 90 mod 40, the left 180 mod 40.
    FilterUnderTest<FilterKaleido> t;
    Set(t, 0, 100);
    const Picture in = Coded(40, 30);
    const Picture out = t.Run(in);
    for (int x = 1; x < 20; x++) {
        EXPECT_EQ(ColumnOf(out.at(20 + x, 15)), 10) << x;
        EXPECT_EQ(ColumnOf(out.at(20 - x, 15)), 20) << x;
    }
    // Once round the circle at radius 12 the column falls back (wraps) four or five times.
    int wraps = 0, last = -1;
    for (int i = 0; i < 720; i++) {
        const double a = -M_PI + (i + 0.5) * M_PI / 360;
        const int c = ColumnOf(
            out.at(20 + int(std::lround(12 * std::cos(a))), 15 + int(std::lround(12 * std::sin(a)))));
        if (c < last) wraps++;
        last = c;
    }
    EXPECT_GE(wraps, 4);
    EXPECT_LE(wraps, 5);
}

TEST(Kaleidoscope, MatchesTheMappingAsDescribed) {
    struct Case {
        int w, h, depth, tile;
    };
    const Case cases[] = {{1, 1, 200, 100}, {1, 9, 200, 100},  {9, 1, 1000, 1000}, {2, 2, 0, 0},
                          {17, 13, 50, 28}, {40, 31, 150, 85}, {64, 48, 900, 400}, {33, 50, 300, 135}};
    u32 seed = 90;
    for (const Case& c : cases) {
        FilterUnderTest<FilterKaleido> t;
        Set(t, c.depth, c.tile);
        const Picture in = RandomPicture(seed++, c.w, c.h, 0xFFFFFFFFu);
        EXPECT_EQ(t.Run(in).px, Literal(in, c.depth, c.tile).px) << c.w << "x" << c.h;
    }
}

TEST(Kaleidoscope, ARectangleReadsTheWholePicture) {
    FilterUnderTest<FilterKaleido> t;
    const Picture in = RandomPicture(5, 50, 40, 0xFFFFFFFFu);
    const Picture whole = t.Run(in);
    for (const IntRect& r : {IntRect(3, 5, 21, 9), IntRect(49, 0, 1, 40), IntRect(0, 39, 50, 1)}) {
        const Picture out = t.Run(in, r);
        EXPECT_EQ(Crop(out, r).px, Crop(whole, r).px) << r.x << "," << r.y;
    }
    auto image = ToImage(in);
    KelImageAccessor input(image.get(), 0);
    t.host.inputs = {&input};
    IntRect asked(3, 5, 21, 9);
    t.filter->GetInputRect(&asked, 0);
    t.host.inputs.clear();
    EXPECT_EQ(asked.x, 0);
    EXPECT_EQ(asked.y, 0);
    EXPECT_EQ(asked.w, 50);
    EXPECT_EQ(asked.h, 40);
}

TEST(Kaleidoscope, FarFromTheCentreTheDistanceStaysWhole) {
    // 40000 pixels along both axes: the squared distance does not fit 32 bits.
    const KaleidoSource s = KaleidoSourceOf(40000, 40000, 100.0, 0.1, 100, 7000);
    EXPECT_EQ(s.row, int(std::sqrt(2.0) * 40000 * 0.1) % 7000);
    const KaleidoSource n = KaleidoSourceOf(-40000, -40000, 100.0, 0.1, 100, 7000);
    EXPECT_EQ(n.row, s.row);
    EXPECT_TRUE(n.column >= 0 && n.column < 100);
}

TEST(Kaleidoscope, CancelStopsAtTheNextRow) {
    // The run's own first question passes, the rows' first two too.
    FilterUnderTest<FilterKaleido> t;
    t.host.cancelAfter = 3;
    const Picture in = RandomPicture(6, 20, 20);
    const Picture whole = Literal(in, 200, 100);
    const Picture out = t.Run(in);
    for (int x = 0; x < 20; x++) EXPECT_EQ(out.at(x, 0), whole.at(x, 0)) << x;
    // The rows the render left out come from the cleared cache; the run stops after the first.
    for (int x = 0; x < 20; x++) EXPECT_EQ(out.at(x, 1), 0x5A5A5A5Au) << x;
    // The render asked three times, not once per row.
    EXPECT_EQ(t.host.questions, 5);
}

} // namespace
