/*
 * Checks how a brush stroke becomes dabs: the spacing between them, the clamping of end points
 * around the image, and the rectangle that can hold the result. The segment tests call Begin and
 * AddStrokeSegment and then read the live mask with its mask and dirty rectangles. Rectangles are
 * given as left, top, width and height.
 */
#include "engine/paint/brushset.h"
#include "engine/paint/stroke.h"
#include "engine/paint/strokesegment.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Swapping the two pressures changes nothing: 100, 50 and 50, 100 both give 13. Negative sizes and
// zero pressure still give 1, since a step of zero would never reach the end point.
TEST(StrokeSpacing, WiderForLargeBrushesAtFullPressure) {
    struct Case {
        int size, r1, r2;
        i32 spacing;
    } cases[] = {
        {121, 255, 255, 26}, {121, 100, 50, 13}, {121, 50, 100, 13},  {401, 255, 255, 96},
        {120, 255, 255, 26}, {16, 255, 255, 1},  {12, 255, 255, 1},   {1, 255, 255, 1},
        {121, 0, 0, 1},      {121, -50, 300, 8}, {-400, 255, 255, 1}, {INT_MAX, 255, 255, 535821306},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrokeSpacing(c.size, c.r1, c.r2), c.spacing) << c.size << " " << c.r1 << " " << c.r2;
}

// The range runs from -size to extent - 1 + size, so 1000 becomes 99 + 121 = 220. A negative size
// counts as 0, an empty extent gives 0, and an upper bound beyond the int range is held at
// INT_MAX.
TEST(StrokeSegmentClamp, PointsStayWithinABrushSizeOfTheImage) {
    struct Case {
        i32 v;
        int size;
        u32 extent;
        i32 clamped;
    } cases[] = {
        {-1000, 121, 100, -121},   {5, 121, 100, 5},
        {1000, 121, 100, 220},     {220, 121, 100, 220},
        {-5, 0, 100, 0},           {150, 0, 100, 99},
        {-5, -30, 100, 0},         {7, 0, 0, 0},
        {INT_MIN, 121, 100, -121}, {INT_MAX, INT_MAX, 100, INT_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClampStrokeCoord(c.v, c.size, c.extent), c.clamped)
            << c.v << " " << c.size << " " << c.extent;
}

TEST(StrokeSegment, AStrokeFromFarOutsideStartsOneBrushSizeOff) {
    BrushSet brushes;
    Stroke s;
    ASSERT_TRUE(s.SetBrush(brushes.MakeForEngine(0, 121, 100)));
    StrokeSegment seg;
    seg.x1 = seg.y1 = -1000;
    seg.x2 = seg.y2 = 5;
    seg.startLine = true;
    s.Begin();
    AddStrokeSegment(s, seg, 121, 100, 100);
    // The masks take in the full brush at both end points.
    EXPECT_EQ(s.MaskRect(), IntRect(-181, -181, 247, 247));
    // Dabs 25 or 26 pixels apart (spacing 26, five steps); the truncated 16.16 steps put the last
    // one a pixel short of the end point, at (4, 4).
    EXPECT_EQ(s.DirtyRect(), IntRect(-181, -181, 246, 246));
    EXPECT_EQ(s.LiveValue(-121, -121), 254);
    // This is the corner of the first dab's box, which the brush leaves blank.
    EXPECT_EQ(s.LiveValue(-181, -181), 0);
    EXPECT_EQ(s.LiveValue(5, 5), 254);
}

TEST(StrokeSegment, AContinuedLineSkipsItsFirstPoint) {
    Stroke s;
    KelImage dot(1, 1, PF_GRAY8);
    dot.Row(0)[0] = 255;
    ASSERT_TRUE(s.SetBrush(dot));
    StrokeSegment seg;
    seg.x1 = 0;
    seg.x2 = 3;
    s.Begin();
    AddStrokeSegment(s, seg, 1, 10, 10);
    EXPECT_EQ(s.LiveValue(0, 0), 0);
    for (i32 x = 1; x <= 3; ++x) EXPECT_EQ(s.LiveValue(x, 0), 254) << x;
    EXPECT_EQ(s.DirtyRect(), IntRect(1, 0, 3, 1));

    // Two equal points continuing the line paint nothing and leave nothing dirty.
    s.ResetDirty();
    seg.x1 = seg.x2 = 7;
    AddStrokeSegment(s, seg, 1, 10, 10);
    // After ResetDirty a width of -1 means that nothing has been touched.
    EXPECT_EQ(s.DirtyRect().w, -1);
    EXPECT_EQ(s.LiveValue(7, 0), 0);
    // Beginning a line there makes one dab.
    seg.startLine = true;
    AddStrokeSegment(s, seg, 1, 10, 10);
    EXPECT_EQ(s.DirtyRect(), IntRect(7, 0, 1, 1));
    EXPECT_EQ(s.LiveValue(7, 0), 254);

    seg.erase = true;
    // Begin keeps what is in the live mask, so the eraser clears the pixel at 7 and the one at 3
    // stays 254.
    s.Begin();
    AddStrokeSegment(s, seg, 1, 10, 10);
    EXPECT_EQ(s.LiveValue(7, 0), 0);
    EXPECT_EQ(s.LiveValue(3, 0), 254);
}

} // namespace

namespace {

// For size 121 on 100 pixels the centre runs from -121 to 220 and the brush adds 60 on either
// side, so the reach starts at -181 and is 341 + 121 = 462 wide. An even brush has its extra pixel
// on the left and top: 120 reaches 60 before the centre and 59 after it.
TEST(StrokeReach, HoldsEveryDabOfTheHeldEndPoints) {
    struct Case {
        int size;
        u32 bw, bh, width, height;
        IntRect reach;
    } cases[] = {
        {121, 121, 121, 100, 100, {-181, -181, 462, 462}},
        {120, 120, 120, 4000, 3000, {-180, -180, 4359, 3359}},
        {5, 5, 4, 10, 10, {-7, -7, 24, 23}},
        {0, 0, 0, 10, 10, {0, 0, 9, 9}},
    };
    for (const Case& c : cases) {
        const IntRect reach = StrokeReach(c.size, c.bw, c.bh, c.width, c.height);
        EXPECT_EQ(reach, c.reach) << c.size;
        if (c.bw == 0) continue;
        KelImage brush(c.bw, c.bh, PF_GRAY8);
        // Dabs at the four held corners fit the reach exactly.
        Stroke s;
        ASSERT_TRUE(s.SetBrush(brush));
        for (i32 x : {-1000000, 1000000})
            for (i32 y : {-1000000, 1000000})
                ASSERT_TRUE(s.IncludeDab(ClampStrokeCoord(x, c.size, c.width),
                                         ClampStrokeCoord(y, c.size, c.height)));
        EXPECT_EQ(s.MaskRect(), reach) << c.size;
    }
}

} // namespace
