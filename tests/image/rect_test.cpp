/*
 * Pins the edge rules of integer rectangles, whose right and bottom edges are exclusive, and the
 * rounding of points.
 */
#include "image/rect.h"

#include <gtest/gtest.h>

TEST(IntRect, DefaultIsUnset) {
    IntRect r;
    EXPECT_EQ(r, IntRect(0, 0, -1, -1));
    EXPECT_TRUE(r.IsUnset());
}

TEST(IntRect, TouchingEdgesDoNotOverlap) {
    EXPECT_EQ(IntRect::Intersection(IntRect(0, 0, 10, 10), IntRect(10, 0, 5, 5)), IntRect(0, 0, 0, 0));
    // x runs from max(0, -2) = 0 to min(10, 3) = 3, and y from 3 to min(10, 23) = 10.
    EXPECT_EQ(IntRect::Intersection(IntRect(0, 0, 10, 10), IntRect(-2, 3, 5, 20)), IntRect(0, 3, 3, 7));
}

TEST(IntRect, IncludeGrowsAndReportsChange) {
    IntRect r(0, 0, 10, 10);
    EXPECT_TRUE(r.Include(12, -3));
    // Column 12 needs an exclusive right edge of 13. The top moves to -3 while the bottom stays at
    // 10, so the height is 13 too.
    EXPECT_EQ(r, IntRect(0, -3, 13, 13));
    EXPECT_FALSE(r.Include(5, 5));
    EXPECT_EQ(r, IntRect(0, -3, 13, 13));
}

TEST(IntRect, IncludeDoesNotSpecialCaseUnset) {
    // Callers must test for the unset rectangle first: growing it keeps the origin.
    IntRect r;
    EXPECT_TRUE(r.Include(5, 5));
    EXPECT_EQ(r, IntRect(0, 0, 6, 6));
}

TEST(IntRect, UnionAndInflate) {
    IntRect u(0, 0, 2, 2);
    u.Union(IntRect(5, 5, 1, 1));
    EXPECT_EQ(u, IntRect(0, 0, 6, 6));
    IntRect i(10, 10, 5, 5);
    i.Inflate(1, 2, 3, 4);
    // The amounts are left, top, right, bottom: width 5 + 1 + 3 = 9, height 5 + 2 + 4 = 11.
    EXPECT_EQ(i, IntRect(9, 8, 9, 11));
}

TEST(Points, TruncateTowardZeroAndFloatArithmetic) {
    IntPoint p(FloatPoint(-1.7, 2.9));
    EXPECT_EQ(p.x, -1);
    EXPECT_EQ(p.y, 2);
    FloatPoint d = FloatPoint(3.5, 1.0) - FloatPoint(1.0, 4.0);
    EXPECT_FLOAT_EQ(d.x, 2.5f);
    EXPECT_FLOAT_EQ(d.y, -3.0f);
    FloatPoint s = FloatPoint(0.1, 3.0) * 3.0;
    EXPECT_EQ(s.x, 3.0f * 0.1f); // computed in single precision
    EXPECT_FLOAT_EQ(s.y, 9.0f);
}
