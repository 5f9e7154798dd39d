/*
 * Exercises Stroke, which keeps a live mask and a start mask over one rectangle that grows as
 * painting reaches further. Begin copies live to start, and the dabs, lines and fills that follow
 * are worked out from start, so overlapping dabs of one line do not add up while separate lines
 * do. Painting also widens a dirty rectangle, which is cleared apart from the masks. Simple cases
 * carry values worked by hand; random dabs and long strokes are compared with Canvas, a plain
 * model of the same rules.
 */
#include "engine/paint/brushset.h"
#include "engine/paint/stroke.h"

#include "image/kelimage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <vector>

namespace {

void MakeGrey(KelImage& img, u32 w, u32 h, u8 value) {
    ASSERT_TRUE(img.Create(w, h, PF_GRAY8));
    for (u32 y = 0; y < h; ++y) std::fill_n(img.Row(i32(y)), w, value);
}

// The image is gone when this returns, so the tests count on the stroke still having the brush
// pixels afterwards.
void UseBrush(Stroke& s, u32 w, u32 h, u8 value) {
    KelImage img;
    MakeGrey(img, w, h, value);
    ASSERT_TRUE(s.SetBrush(img));
}

// Every mask value over an area, live or start, row by row.
std::vector<u8> Values(const Stroke& s, const IntRect& r, bool live = true) {
    // The area may reach past the masks, where both values read as 0; several tests use this to
    // look beyond the edges.
    std::vector<u8> v;
    for (i32 y = r.y; y < r.y + r.h; ++y)
        for (i32 x = r.x; x < r.x + r.w; ++x) v.push_back(live ? s.LiveValue(x, y) : s.StartValue(x, y));
    return v;
}

// The dab rules written out on a plain canvas that covers everything, without clipping, growth or
// slack: the reference the stroke's masks must match.
struct Canvas {
    // The canvas position of the first element, then the size. Nothing here checks bounds, so a
    // test has to choose a canvas that holds each dab completely.
    i32 x0, y0, w, h;
    std::vector<u8> live, start;

    Canvas(i32 x0_, i32 y0_, i32 w_, i32 h_)
        : x0(x0_), y0(y0_), w(w_), h(h_), live(size_t(w_) * h_), start(size_t(w_) * h_) {}
    u8& Live(i32 x, i32 y) { return live[size_t(y - y0) * w + (x - x0)]; }
    // Dabs count from this copy and not from the live values, which is what keeps the dabs of one
    // line from piling up.
    void Begin() { std::copy(live.begin(), live.end(), start.begin()); }
    void Dab(const KelImage& brush, i32 x, i32 y, bool erase, int opacity, int radius) {
        const i32 bw = i32(brush.width), bh = i32(brush.height);
        // Radius 255 gives the full brush and smaller ones shrink it: for a brush 8 wide, 127
        // gives 128 * 8 >> 8 = 4. Radius 0 would give 0, so the size is held to at least 1.
        const i32 dw = std::max(1, ((radius + 1) * bw) >> 8), dh = std::max(1, ((radius + 1) * bh) >> 8);
        for (i32 j = 0; j < dh; ++j)
            for (i32 i = 0; i < dw; ++i) {
                // Takes the nearest brush pixel with a 16.16 step that is rounded down, so the
                // index stays inside the brush. Shrinking 8 pixels to 3 makes the step 174762 and
                // picks columns 0, 2 and 5.
                const int sample = brush.Row(
                    i32((i64(j) * ((i64(bh) << 16) / dh)) >> 16))[(i64(i) * ((i64(bw) << 16) / dw)) >> 16];
                // Dividing by 256 and not 255 means a single dab never reaches 255: 255 * 255 >> 8
                // = 254.
                const int b = sample * opacity >> 8;
                // An odd size is centred on the point; an even one has its extra pixel on the left
                // and top, so 4 pixels at x = 10 cover 8..11.
                const i32 px = x - (dw >> 1) + i, py = y - (dh >> 1) + j;
                const size_t k = size_t(py - y0) * w + (px - x0);
                // Painting can only raise the live value and erasing can only lower it, each
                // towards a target measured from start. A weaker dab therefore leaves a stronger
                // one of the same line alone.
                live[k] = erase ? u8(std::min<int>(live[k], std::max(0, start[k] - b)))
                                : u8(std::max<int>(live[k], std::min(255, start[k] + b)));
            }
    }
};

TEST(Stroke, StartsWithoutMaskOrDirtyArea) {
    Stroke s;
    EXPECT_FALSE(s.HasMask());
    EXPECT_EQ(s.MaskRect(), IntRect(0, 0, -1, -1));
    EXPECT_EQ(s.DirtyRect(), IntRect(0, 0, -1, -1));
    EXPECT_EQ(s.LiveValue(0, 0), 0);
    EXPECT_FALSE(s.Brush().HasPixels());
    // Growing needs a mask to grow from; on an empty stroke it fails and creates none.
    EXPECT_FALSE(s.GrowMasks(1, 1, 1, 1));
    EXPECT_FALSE(s.HasMask());
}

TEST(Stroke, IncludePointGrowsJustEnough) {
    // One stroke goes through all the points, so each rectangle builds on the last and the order
    // matters. After 10..12 by 10..10, the point (5, 14) stretches it to x 5..12 and y 10..14,
    // which is 8 by 5.
    struct Case {
        i32 x, y;
        IntRect rect;
    } cases[] = {
        {10, 10, {10, 10, 1, 1}}, {12, 10, {10, 10, 3, 1}},   {5, 14, {5, 10, 8, 5}},
        {7, 11, {5, 10, 8, 5}},   {-3, -2, {-3, -2, 16, 17}}, {40, 3, {-3, -2, 44, 17}},
    };
    Stroke s;
    for (const Case& c : cases) {
        ASSERT_TRUE(s.IncludePoint(c.x, c.y));
        EXPECT_EQ(s.MaskRect(), c.rect) << c.x << "," << c.y;
    }
    EXPECT_EQ(Values(s, s.MaskRect()), std::vector<u8>(44 * 17, 0));
}

TEST(Stroke, GrowMasksKeepsValuesWhereTheyLie) {
    Stroke s;
    s.FillRect(10, 20, 3, 2, 77, false);
    ASSERT_EQ(s.MaskRect(), IntRect(10, 20, 3, 2));
    // The four numbers are how far to push out the left, top, right and bottom sides, on top of
    // the earlier cases. Negative amounts are taken as 0. The last case turns x 8 into 8 - 100 =
    // -92 and the width 9 into 9 + 100 + 200 = 309.
    struct Case {
        i32 l, t, r, b;
        IntRect rect;
    } cases[] = {
        {0, 0, 0, 0, {10, 20, 3, 2}},    {2, 0, 0, 0, {8, 20, 5, 2}},
        {0, 3, 0, 1, {8, 17, 5, 6}},     {0, 0, 4, 0, {8, 17, 9, 6}},
        {-5, -5, -5, -5, {8, 17, 9, 6}}, {100, 50, 200, 70, {-92, -33, 309, 126}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(s.GrowMasks(c.l, c.t, c.r, c.b));
        ASSERT_EQ(s.MaskRect(), c.rect) << c.l << " " << c.t << " " << c.r << " " << c.b;
        const IntRect& m = s.MaskRect();
        for (i32 y = m.y; y < m.y + m.h; ++y)
            for (i32 x = m.x; x < m.x + m.w; ++x) {
                const u8 want = (x >= 10 && x < 13 && y >= 20 && y < 22) ? 77 : 0;
                ASSERT_EQ(s.LiveValue(x, y), want) << x << "," << y;
                // The fill was made without a Begin after it, so it shows in the live mask only.
                ASSERT_EQ(s.StartValue(x, y), 0) << x << "," << y;
            }
    }
}

TEST(Stroke, GrowthThatCannotBeAllocatedChangesNothing) {
    Stroke s;
    s.FillRect(0, 0, 4, 4, 200, false);
    // This would need 100004 * 100004 bytes for one mask, about 10 thousand million. The call must
    // fail before the old masks are given up.
    EXPECT_FALSE(s.GrowMasks(0, 0, 100000, 100000));
    EXPECT_EQ(s.MaskRect(), IntRect(0, 0, 4, 4));
    EXPECT_EQ(Values(s, IntRect(0, 0, 4, 4)), std::vector<u8>(16, 200));
    // Beyond what a rectangle can hold.
    EXPECT_FALSE(s.IncludePoint(INT_MAX, 0));
    // From INT_MIN to the old right edge is more than 2^31 pixels, so the width itself would
    // overflow.
    EXPECT_FALSE(s.IncludePoint(INT_MIN, INT_MIN));
    EXPECT_EQ(s.MaskRect(), IntRect(0, 0, 4, 4));
}

TEST(Stroke, IncludeDabCentresTheFullBrush) {
    // The corner is the point less half the brush, rounded down: -121 - 60 = -181 for 121 pixels,
    // and 10 - 2 = 8 for both 5 and 4.
    struct Case {
        u32 bw, bh;
        i32 x, y;
        IntRect rect;
    } cases[] = {
        {121, 121, -121, -121, {-181, -181, 121, 121}},
        {5, 4, 10, 10, {8, 8, 5, 4}},
        {1, 1, 0, 0, {0, 0, 1, 1}},
        {120, 120, 50, 60, {-10, 0, 120, 120}},
    };
    for (const Case& c : cases) {
        Stroke s;
        UseBrush(s, c.bw, c.bh, 255);
        ASSERT_TRUE(s.IncludeDab(c.x, c.y));
        EXPECT_EQ(s.MaskRect(), c.rect);
        // Making room is not painting, so nothing is dirty yet.
        EXPECT_EQ(s.DirtyRect(), IntRect(0, 0, -1, -1));
    }
}

TEST(Stroke, DabOfAGeneratedBrushAtFullPressure) {
    BrushSet brushes;
    Stroke s;
    ASSERT_TRUE(s.SetBrush(brushes.Make(0, 121, 1.0f)));
    s.Begin();
    s.Dab(200, 100, false, 255, 255);
    EXPECT_EQ(s.MaskRect(), IntRect(140, 40, 121, 121));
    EXPECT_EQ(s.DirtyRect(), IntRect(140, 40, 121, 121));
    // The brush row through the centre, scaled by 255 / 256.
    struct Case {
        i32 dx;
        u8 value;
    } row[] = {{-60, 0}, {-55, 25}, {-50, 51}, {-40, 104}, {-30, 157}, {-20, 210}, {-10, 254}, {0, 254}};
    for (const Case& c : row) EXPECT_EQ(s.LiveValue(200 + c.dx, 100), c.value) << c.dx;
    // The outermost column of the brush is 0, yet it still counts in the mask and dirty
    // rectangles, which follow the brush size and not its visible part.
    EXPECT_EQ(s.LiveValue(140, 100), 0);
    // The start mask takes up the dab only at the next Begin.
    EXPECT_EQ(s.StartValue(200, 100), 0);
}

TEST(Stroke, DabMatchesThePlainRulesForRandomBrushesAndDabs) {
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        const u32 bw = 1 + rng() % 40, bh = 1 + rng() % 40;
        KelImage brush(bw, bh, PF_GRAY8);
        for (u32 y = 0; y < bh; ++y)
            for (u32 x = 0; x < bw; ++x) brush.Row(i32(y))[x] = u8(rng());
        Stroke s;
        ASSERT_TRUE(s.SetBrush(brush));
        // Points lie in 0..199 and a brush is at most 40 wide, so dabs stay within -20..218, well
        // inside this canvas.
        Canvas ref(-100, -100, 400, 400);
        for (int line = 0; line < 4; ++line) {
            // Both sides begin a line together; otherwise their start masks would differ and later
            // dabs would add to different values.
            s.Begin();
            ref.Begin();
            for (int d = 0; d < 8; ++d) {
                const i32 x = i32(rng() % 200), y = i32(rng() % 200);
                const bool erase = rng() % 3 == 0;
                const int opacity = int(rng() % 256), radius = rng() % 2 ? 255 : int(rng() % 256);
                s.Dab(x, y, erase, opacity, radius);
                ref.Dab(brush, x, y, erase, opacity, radius);
            }
        }
        for (i32 y = ref.y0; y < ref.y0 + ref.h; ++y)
            for (i32 x = ref.x0; x < ref.x0 + ref.w; ++x)
                ASSERT_EQ(s.LiveValue(x, y), ref.Live(x, y)) << "round " << round << " at " << x << "," << y;
        // Nothing is painted outside the rectangle the masks cover.
        const IntRect& m = s.MaskRect();
        for (i32 y = ref.y0; y < ref.y0 + ref.h; ++y)
            for (i32 x = ref.x0; x < ref.x0 + ref.w; ++x)
                if (x < m.x || y < m.y || x >= m.x + m.w || y >= m.y + m.h) {
                    ASSERT_EQ(ref.Live(x, y), 0);
                }
    }
}

TEST(Stroke, DabsOfOneLineTakeTheLargerValueAndLinesAddUp) {
    // Brush value 100 at full opacity gives 100 * 255 >> 8 = 99. Two dabs of a line overlap at 99
    // still, each new line adds another 99, and the third would reach 297 and is held at 255.
    struct Case {
        int lines;
        u8 overlap, single;
    } cases[] = {{1, 99, 99}, {2, 198, 198}, {3, 255, 255}};
    for (const Case& c : cases) {
        Stroke s;
        UseBrush(s, 4, 4, 100);
        for (int l = 0; l < c.lines; ++l) {
            s.Begin();
            s.Dab(10, 10, false, 255, 255);
            s.Dab(12, 10, false, 255, 255);
        }
        // Dab one covers x 8..11, dab two 10..13.
        EXPECT_EQ(s.LiveValue(10, 10), c.overlap) << c.lines;
        EXPECT_EQ(s.LiveValue(11, 9), c.overlap) << c.lines;
        EXPECT_EQ(s.LiveValue(8, 10), c.single) << c.lines;
        EXPECT_EQ(s.LiveValue(13, 11), c.single) << c.lines;
        EXPECT_EQ(s.LiveValue(14, 10), 0) << c.lines;
    }
}

TEST(Stroke, EraseTakesAwayFromTheStartMask) {
    {
        Stroke s;
        UseBrush(s, 6, 6, 255);
        s.Begin();
        // Erasing where nothing was painted still creates the masks, filled with 0.
        s.Dab(20, 20, true, 255, 255);
        EXPECT_TRUE(s.HasMask());
        EXPECT_EQ(Values(s, IntRect(10, 10, 20, 20)), std::vector<u8>(400, 0));
    }
    {
        BrushSet brushes;
        Stroke s;
        ASSERT_TRUE(s.SetBrush(brushes.Make(0, 31, 1.0f)));
        s.Begin();
        s.Dab(50, 50, false, 255, 255);
        s.Dab(60, 50, false, 255, 255);
        ASSERT_EQ(s.LiveValue(50, 50), 254);
        ASSERT_EQ(s.LiveValue(60, 50), 254);
        // Where the dabs overlap, start holds the larger of the two brush values. Erasing with the
        // same dabs takes each from start and keeps the lower outcome, which is start less that
        // larger value, so 0 is left everywhere.
        s.Begin();
        s.Dab(50, 50, true, 255, 255);
        s.Dab(60, 50, true, 255, 255);
        EXPECT_EQ(Values(s, s.MaskRect()), std::vector<u8>(size_t(s.MaskRect().w) * s.MaskRect().h, 0));
    }
    {
        // Half strength: the erased value is the start less half the brush, never below 0.
        Stroke s;
        UseBrush(s, 4, 4, 200);
        s.FillRect(0, 0, 20, 20, 150, false);
        s.Begin();
        // The brush gives 200 * 128 >> 8 = 100, and 150 - 100 = 50.
        s.Dab(10, 10, true, 128, 255);
        EXPECT_EQ(s.LiveValue(10, 10), 50);
        // This counts from the start value 150 and not from the 50 just reached: 150 - 199 is
        // below 0 and is held there.
        s.Dab(10, 10, true, 255, 255);
        EXPECT_EQ(s.LiveValue(10, 10), 0);
        EXPECT_EQ(s.LiveValue(5, 5), 150);
    }
}

TEST(Stroke, DabSizeFollowsTheRadiusAndOutOfRangeValuesAreHeld) {
    // Opacity and radius are held to 0..255, so 1000 acts as 255 and -40 as 0. Opacity 128 gives
    // 255 * 128 >> 8 = 127.
    struct Case {
        int opacity, radius;
        IntRect painted; // where the value is not 0
        u8 value;
    } cases[] = {
        {255, 255, {8, 8, 8, 8}, 254}, // 8 x 8 brush at full size
        {255, 127, {10, 10, 4, 4}, 254}, {255, 0, {12, 12, 1, 1}, 254}, {128, 255, {8, 8, 8, 8}, 127},
        {1000, 1000, {8, 8, 8, 8}, 254}, {-7, 255, {0, 0, 0, 0}, 0},    {255, -40, {12, 12, 1, 1}, 254},
    };
    for (const Case& c : cases) {
        Stroke s;
        UseBrush(s, 8, 8, 255);
        s.Dab(12, 12, false, c.opacity, c.radius);
        // The dirty area is the full brush's size from the dab's corner.
        const i32 half = std::max(1, ((std::clamp(c.radius, 0, 255) + 1) * 8) >> 8) >> 1;
        EXPECT_EQ(s.DirtyRect(), IntRect(12 - half, 12 - half, 8, 8)) << c.opacity << " " << c.radius;
        for (i32 y = 0; y < 24; ++y)
            for (i32 x = 0; x < 24; ++x) {
                const bool in = x >= c.painted.x && y >= c.painted.y && x < c.painted.x + c.painted.w &&
                                y < c.painted.y + c.painted.h;
                ASSERT_EQ(s.LiveValue(x, y), in ? c.value : 0)
                    << c.opacity << " " << c.radius << " at " << x << "," << y;
            }
    }
}

TEST(Stroke, DirtyRectangleGathersEveryDab) {
    Stroke s;
    UseBrush(s, 5, 5, 255);
    s.Dab(10, 10, false, 255, 255);
    EXPECT_EQ(s.DirtyRect(), IntRect(8, 8, 5, 5));
    s.Dab(20, 12, false, 255, 255);
    // The union of x 8..12 with 18..22 and of y 8..12 with 10..14, with the unpainted gap between
    // them included.
    EXPECT_EQ(s.DirtyRect(), IntRect(8, 8, 15, 7));
    s.ResetDirty();
    EXPECT_EQ(s.DirtyRect().w, -1);
    s.Dab(0, 0, false, 255, 255);
    EXPECT_EQ(s.DirtyRect(), IntRect(-2, -2, 5, 5));
    // Clearing the dirty area leaves the masks alone, so they still span all three dabs.
    EXPECT_EQ(s.MaskRect(), IntRect(-2, -2, 25, 17));
}

TEST(Stroke, AnEmptyBrushPaintsNothing) {
    Stroke s;
    KelImage wrongFormat(4, 4, PF_ARGB32);
    EXPECT_FALSE(s.SetBrush(wrongFormat));
    s.Dab(5, 5, false, 255, 255);
    // A line normally takes its end points into the masks; with no brush it must not even do that.
    s.AddLine(0, 0, 50, 50, 3, false, 0, 255, 255, 255, 255);
    EXPECT_FALSE(s.HasMask());
    EXPECT_EQ(s.DirtyRect().w, -1);
}

struct LineCase {
    // first is the index of the first dab to lay. A segment that continues another passes 1, so
    // that the shared end point is not painted twice.
    i32 x1, y1, x2, y2, spacing;
    int first;
    std::vector<std::pair<i32, i32>> dabs;
};

TEST(StrokeLine, DabPositionsAlongASegment) {
    // The longer axis divided by the spacing and rounded up gives the number of steps. For (10, 5)
    // at spacing 3 that is 4 steps of 2.5 and 1.25, rounded down to whole pixels. A spacing of 0
    // acts as 1, a segment of no length has just dab 0, and a first past the last step lays none.
    const LineCase cases[] = {
        {0, 0, 10, 5, 3, 0, {{0, 0}, {2, 1}, {5, 2}, {7, 3}, {10, 5}}},
        {0, 0, 10, 5, 3, 1, {{2, 1}, {5, 2}, {7, 3}, {10, 5}}},
        // Positions round towards minus infinity going back.
        {10, 5, 0, 0, 3, 0, {{10, 5}, {7, 3}, {5, 2}, {2, 1}, {0, 0}}},
        {0, 0, 0, 7, 7, 0, {{0, 0}, {0, 7}}},
        {0, 0, 4, 0, 1, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {3, 3, 3, 3, 5, 0, {{3, 3}}},
        {3, 3, 3, 3, 5, 1, {}},
        {0, 0, 6, 0, 0, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}},
        {0, 0, 2, 0, 10, 5, {}},
    };
    for (const LineCase& c : cases) {
        Stroke s;
        // With a brush of one pixel, each dab marks exactly one point, so the mask itself lists
        // the positions.
        UseBrush(s, 1, 1, 255);
        s.Begin();
        s.AddLine(c.x1, c.y1, c.x2, c.y2, c.spacing, false, c.first, 255, 255, 255, 255);
        std::vector<std::pair<i32, i32>> got;
        for (i32 y = -2; y < 12; ++y)
            for (i32 x = -2; x < 12; ++x)
                if (s.LiveValue(x, y)) got.emplace_back(x, y);
        auto want = c.dabs;
        // The positions were collected row by row, while the cases list them in the order of
        // travel, so the expected ones are sorted the same way.
        std::sort(want.begin(), want.end(), [](auto a, auto b) {
            return a.second != b.second ? a.second < b.second : a.first < b.first;
        });
        EXPECT_EQ(got, want) << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2 << " first " << c.first;
        // Both end points are inside the mask even when no dab fell on them.
        EXPECT_TRUE(s.HasMask());
        if (c.dabs.empty()) {
            EXPECT_EQ(s.DirtyRect().w, -1);
        }
    }
}

TEST(StrokeLine, OpacityAndRadiusGoLinearlyFromEndToEnd) {
    Stroke s;
    UseBrush(s, 1, 1, 255);
    // The last four arguments are the opacity at both ends and then the radius at both ends. The
    // five dabs step by 63.75, rounded down, and the scaling by 256 takes one more off: 255 * 63
    // >> 8 = 62.
    s.AddLine(0, 0, 8, 0, 2, false, 0, 0, 255, 255, 255);
    // Opacities 0, 63, 127, 191, 255 at x = 0, 2, 4, 6, 8.
    const u8 want[] = {0, 62, 126, 190, 254};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(s.LiveValue(2 * i, 0), want[i]) << i;

    Stroke r;
    UseBrush(r, 8, 8, 255);
    r.AddLine(0, 0, 40, 0, 20, false, 0, 255, 255, 0, 255);
    // Radii 0, 127, 255: widths 1, 4, 8 around x = 0, 20, 40.
    const struct {
        // The 4 wide dab at 20 covers 18..21 and the 8 wide one at 40 covers 36..43; the pixels on
        // either side of each must stay 0.
        i32 x;
        u8 value;
    } row[] = {{0, 254}, {-1, 0},   {1, 0},    {18, 254}, {21, 254}, {17, 0},
               {22, 0},  {36, 254}, {43, 254}, {35, 0},   {44, 0}};
    for (const auto& c : row) EXPECT_EQ(r.LiveValue(c.x, 0), c.value) << c.x;
}

TEST(StrokeLine, LongSegmentsStepWithoutOverflow) {
    // 40000 pixels in 16.16 fixed point is past 32 bits.
    Stroke s;
    UseBrush(s, 1, 1, 255);
    // This makes 40 steps of -1000 across and half a pixel down, so dab i lies at (-1000 * i, i /
    // 2).
    s.AddLine(0, 0, -40000, 20, 1000, false, 0, 255, 255, 255, 255);
    EXPECT_EQ(s.MaskRect(), IntRect(-40000, 0, 40001, 21));
    for (i32 i = 0; i <= 40; ++i) EXPECT_EQ(s.LiveValue(-1000 * i, i / 2), 254) << i;
    EXPECT_EQ(s.LiveValue(-1500, 0), 0);
    EXPECT_EQ(s.LiveValue(-1000, 1), 0);
}

TEST(StrokeLine, LongStrokeOfManySegmentsKeepsEveryDab) {
    // A stroke that makes the masks grow again and again, in every direction: each segment's dabs
    // must survive the growth of the ones after it.
    BrushSet brushes;
    Stroke s;
    ASSERT_TRUE(s.SetBrush(brushes.Make(0, 21, 1.0f)));
    // Covers -600..1199 both ways, which holds the whole path and the 10 pixels the brush reaches
    // around it.
    Canvas ref(-600, -600, 1800, 1800);
    const std::pair<i32, i32> path[] = {{0, 0},       {500, 40},   {520, 600}, {-300, 650},
                                        {-350, -400}, {900, -450}, {950, 1000}};
    s.Begin();
    ref.Begin();
    for (size_t k = 1; k < std::size(path); ++k) {
        const auto [x1, y1] = path[k - 1];
        const auto [x2, y2] = path[k];
        // Segments of about 25 pixels, as a mouse drag sends them.
        const i32 steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1)) / 25;
        for (i32 i = 0; i < steps; ++i) {
            // The end of one segment and the start of the next come from the same formula, so the
            // segments join without a gap.
            const i32 ax = x1 + (x2 - x1) * i / steps, ay = y1 + (y2 - y1) * i / steps;
            const i32 bx = x1 + (x2 - x1) * (i + 1) / steps, by = y1 + (y2 - y1) * (i + 1) / steps;
            const i32 spacing = 4;
            // Starting at dab 1 leaves out the shared points, and also the very first point of the
            // stroke; the loop on the canvas starts at 1 to match.
            s.AddLine(ax, ay, bx, by, spacing, false, 1, 255, 255, 255, 255);
            // The same dabs on the plain canvas.
            const i64 n = (std::max(std::abs(bx - ax), std::abs(by - ay)) + spacing - 1) / spacing;
            // The step must be cut to 16.16 before it is multiplied, as the stroke does it. Over
            // 25 pixels in 7 steps it is 234057, and 7 times that shifts down to 24, so the last
            // dab falls one pixel short of the end.
            for (i64 j = 1; j <= n; ++j)
                ref.Dab(s.Brush(), i32(ax + ((j * ((i64(bx - ax) << 16) / n)) >> 16)),
                        i32(ay + ((j * ((i64(by - ay) << 16) / n)) >> 16)), false, 255, 255);
        }
    }
    for (i32 y = ref.y0; y < ref.y0 + ref.h; ++y)
        for (i32 x = ref.x0; x < ref.x0 + ref.w; ++x)
            ASSERT_EQ(s.LiveValue(x, y), ref.Live(x, y)) << x << "," << y;
    KelImage view;
    s.ViewLiveMask(view);
    // The view has the size of the area in use, whatever spare room the masks hold after growing.
    EXPECT_EQ(view.width, u32(s.MaskRect().w));
    EXPECT_EQ(view.height, u32(s.MaskRect().h));
}

TEST(StrokeFill, FillAddsToTheStartMaskUpToFull) {
    // The three values are where the mask was 254, 199 and 0 before the fill. Adding 50 gives 255
    // after the cap, 249 and 50; erasing 127 gives 127, 72 and 0. An amount of 300 is held to 255.
    struct Case {
        bool reset, erase;
        int amount;
        u8 painted, half, elsewhere;
    } cases[] = {
        {true, false, 127, 127, 127, 127},  // a hard fill at 50 %
        {false, false, 127, 255, 255, 127}, // a soft one adds to the painting, capped
        {false, false, 50, 255, 249, 50},   {false, false, 255, 255, 255, 255},
        {false, true, 127, 127, 72, 0},     {false, false, 0, 254, 199, 0},
        {false, false, 300, 255, 255, 255},
    };
    for (const Case& c : cases) {
        Stroke s;
        UseBrush(s, 4, 4, 255);
        s.Begin();
        s.Dab(10, 10, false, 255, 255); // 254 over 8..11
        s.Dab(20, 20, false, 200, 255); // 199 over 18..21
        // Moves both dabs into the start mask, since the fill adds to start. In the hard case
        // Reset then drops them, and the fill begins from 0.
        s.Begin();
        if (c.reset) s.Reset();
        s.FillRect(0, 0, 30, 25, c.amount, c.erase);
        // Both dabs lie inside the fill, so the masks end up exactly as large as it.
        EXPECT_EQ(s.MaskRect(), IntRect(0, 0, 30, 25)) << c.amount;
        EXPECT_EQ(s.DirtyRect(), IntRect(0, 0, 30, 25));
        EXPECT_EQ(s.LiveValue(9, 9), c.painted) << c.amount << " " << c.erase;
        EXPECT_EQ(s.LiveValue(20, 20), c.half) << c.amount << " " << c.erase;
        EXPECT_EQ(s.LiveValue(0, 0), c.elsewhere);
        // The last row and column are filled too.
        EXPECT_EQ(s.LiveValue(29, 24), c.elsewhere);
        EXPECT_EQ(s.LiveValue(30, 24), 0);
    }
}

TEST(StrokeFill, FillOfNothingDoesNothing) {
    Stroke s;
    s.FillRect(0, 0, 0, 10, 255, false);
    s.FillRect(0, 0, 10, -1, 255, false);
    EXPECT_FALSE(s.HasMask());
    EXPECT_EQ(s.DirtyRect().w, -1);
}

TEST(StrokeMask, SetMaskAndViewRoundTrip) {
    Stroke s;
    UseBrush(s, 3, 3, 255);
    s.Begin();
    s.AddLine(5, 5, 60, 30, 4, false, 0, 255, 120, 255, 200);
    const IntRect rect = s.MaskRect();
    // Three pixels more on each side show that nothing is left outside the restored mask either.
    const std::vector<u8> before = Values(s, IntRect(rect.x - 3, rect.y - 3, rect.w + 6, rect.h + 6));
    KelImage patch;
    {
        KelImage view;
        s.ViewLiveMask(view);
        ASSERT_EQ(view.width, u32(rect.w));
        // The mask is copied out and the view is gone before the stroke is painted again, so the
        // patch cannot change with it.
        ASSERT_TRUE(patch.CopyFrom(view));
    }
    s.Begin();
    // Painting over a larger area first shows that SetMask replaces the old masks and does not
    // merge with them.
    s.FillRect(0, 0, 100, 100, 255, false);
    ASSERT_TRUE(s.SetMask(patch, rect));
    EXPECT_EQ(s.MaskRect(), rect);
    EXPECT_EQ(s.DirtyRect(), rect);
    EXPECT_EQ(Values(s, IntRect(rect.x - 3, rect.y - 3, rect.w + 6, rect.h + 6)), before);
    // A mask that is set becomes live and start alike, so the next painting adds to it even
    // without a Begin.
    EXPECT_EQ(Values(s, rect, false), Values(s, rect, true));
}

TEST(StrokeMask, SetMaskFillsWhatTheImageDoesNotCoverWithZero) {
    Stroke s;
    KelImage img;
    MakeGrey(img, 2, 3, 90);
    // The image is 2 by 3 and the rectangle 3 by 2: the third column has no image pixels and
    // becomes 0, and the image's third row is not used.
    ASSERT_TRUE(s.SetMask(img, IntRect(-1, 4, 3, 2)));
    EXPECT_EQ(Values(s, IntRect(-2, 3, 5, 4)),
              (std::vector<u8>{0, 0, 0, 0, 0, 0, 90, 90, 0, 0, 0, 90, 90, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Values(s, IntRect(-1, 4, 3, 2), false), (std::vector<u8>{90, 90, 0, 90, 90, 0}));

    // An empty rectangle is a valid mask: the call succeeds and leaves the stroke with none.
    ASSERT_TRUE(s.SetMask(img, IntRect(0, 0, -1, -1)));
    EXPECT_FALSE(s.HasMask());
    EXPECT_EQ(s.DirtyRect().w, -1);
    EXPECT_EQ(s.LiveValue(0, 4), 0);
}

TEST(StrokeMask, ResetForgetsThePaintingButKeepsNothingOfIt) {
    Stroke s;
    s.FillRect(0, 0, 200, 200, 180, false);
    s.Reset();
    EXPECT_FALSE(s.HasMask());
    EXPECT_EQ(s.DirtyRect().w, -1);
    UseBrush(s, 4, 4, 255);
    s.Begin();
    s.Dab(50, 50, false, 128, 255);
    // The masks start again at the new dab; the old 200 by 200 area no longer counts.
    EXPECT_EQ(s.MaskRect(), IntRect(48, 48, 4, 4));
    EXPECT_EQ(s.LiveValue(50, 50), 127);
    EXPECT_EQ(s.LiveValue(10, 10), 0);
    // The old painting does not come back where the mask grows over it.
    s.Dab(150, 150, false, 255, 255);
    // These pixels lie between the two dabs, inside the grown masks and inside the old fill of
    // 180, so any leftover value would show here in live or start.
    EXPECT_EQ(Values(s, IntRect(60, 60, 80, 80)), std::vector<u8>(6400, 0));
    EXPECT_EQ(Values(s, IntRect(60, 60, 80, 80), false), std::vector<u8>(6400, 0));
}

TEST(StrokeMask, SlackLimitOnlyLimitsSpareRoom) {
    Stroke s;
    // The limit concerns memory kept beyond what is needed, and MaskRect() does not report that
    // room.
    s.SetSlackLimit(IntRect(0, 0, 50, 50));
    UseBrush(s, 3, 3, 255);
    s.Begin();
    s.AddLine(1, 1, 48, 48, 2, false, 0, 255, 255, 255, 255);
    // Past the limit the masks still grow as far as the stroke goes.
    s.AddLine(48, 48, 120, 48, 2, false, 1, 255, 255, 255, 255);
    // A 3 wide brush reaches one pixel past each point: 0..121 across, well over the limit of 50,
    // and 0..49 down.
    EXPECT_EQ(s.MaskRect(), IntRect(0, 0, 122, 50));
    EXPECT_EQ(s.LiveValue(120, 48), 254);
    EXPECT_EQ(s.LiveValue(25, 25), 254);
    EXPECT_EQ(s.LiveValue(40, 10), 0);
}

} // namespace
