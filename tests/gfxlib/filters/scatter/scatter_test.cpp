/*
 * Checks two scatter filters and the kind of offset table they both use. The table is built for
 * one radius and yields displacements inside its disc; Splash copies one displaced pixel per
 * output pixel, and the fuzzy smoother averages several and clears alpha. Both pick entries by an
 * index made from the pixel's coordinates and the radius, so results repeat and do not depend on
 * the rectangle. The tests check bounds, recompute the index walk exactly, and last mix rectangles
 * and radii on one filter.
 */
#include "gfxlib/filters/scatter/fuzzysmooth.h"
#include "gfxlib/filters/scatter/splash.h"

#include "../filterrun.h"
#include "../pixelcases.h"
#include "gfxlib/accessor.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Every pixel a colour of its own: its index, with a full alpha.
Picture Numbered(int w, int h) {
    // Colours stay distinct as long as the index fits in the 24 bits below alpha; the largest
    // picture made here has 3072 pixels.
    Picture p{w, h, std::vector<u32>(size_t(w) * size_t(h))};
    for (size_t i = 0; i < p.px.size(); i++) p.px[i] = 0xFF000000u | u32(i);
    return p;
}

// The input pixel at (x, y) as the default mirror edge shows it.
u32 Mirrored(const Picture& in, int x, int y) {
    return in.at(MapEdgeCoordinate(x, in.w, EDGE_MIRROR), MapEdgeCoordinate(y, in.h, EDGE_MIRROR));
}

// A filter with some of its values set.
template <class F> struct With : FilterUnderTest<F> {
    // The this-> is required, because host comes from a base class that depends on the template
    // parameter.
    With(std::initializer_list<std::pair<const char*, int>> values) {
        for (auto [name, v] : values) this->host.params->SetInt(name, v);
    }
};

TEST(ScatterOffsets, StayInsideTheDiscAndDependOnlyOnTheRadius) {
    ScatterOffsets a, b;
    a.Init();
    b.Init();
    EXPECT_EQ(a.Radius(), ScatterOffsets::kNoRadius);
    for (int r : {0, 1, 2, 7, 20, 50}) {
        a.Ensure(r);
        // b takes a detour through another radius, 43 before 7 for example, while a goes straight
        // up the list. Equal entries then show that nothing of the radius before is left in a
        // table.
        b.Ensure(50 - r);
        b.Ensure(r);
        int moved = 0;
        for (u32 k = 0; k < ScatterOffsets::kCount; k++) {
            const ScatterOffset o = a.At(k);
            // The bound is strict, so radius 1 allows only {0, 0}. At radius 7 an offset {6, 3}
            // passes with 45 < 49 and {5, 5} fails with 50.
            ASSERT_TRUE(r == 0 ? o.dx == 0 && o.dy == 0 : o.dx * o.dx + o.dy * o.dy < r * r) << r << " " << k;
            ASSERT_EQ(o.dx, b.At(k).dx);
            ASSERT_EQ(o.dy, b.At(k).dy);
            moved += o.dx != 0 || o.dy != 0;
        }
        // Truncation leaves the offsets of distances below about 1 at {0, 0}; the rest move.
        if (r >= 7) {
            // The required share rises with the radius: 5/7 of the entries at 7, 90 % at 20 and 96
            // % at 50.
            EXPECT_GT(moved, int(ScatterOffsets::kCount * (1.0 - 2.0 / r))) << r;
        }
        // Entries repeat every kCount.
        EXPECT_EQ(a.At(5).dx, a.At(5 + ScatterOffsets::kCount).dx);
    }
}

TEST(Splash, RadiusZeroCopiesThePicture) {
    With<FilterFuzzy> t({{"Radius", 0}});
    for (auto [w, h] : EdgeSizes()) {
        const Picture in = RandomPicture(u32(w * h), w, h, 0xFFFFFFFFu);
        ASSERT_EQ(t.Run(in).px, in.px) << w << "x" << h;
    }
}

TEST(Splash, EveryPixelComesFromInsideItsDiscMirroredAtTheBorders) {
    for (int r : {1, 3, 20, 50})
        for (auto [w, h] : std::vector<std::pair<int, int>>{{64, 48}, {1, 9}, {7, 1}, {3, 3}}) {
            With<FilterFuzzy> t({{"Radius", r}});
            const Picture in = Numbered(w, h);
            const Picture out = t.Run(in);
            int moved = 0;
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++) {
                    bool found = false;
                    // Strictly inside the disc, coordinates run from -r + 1 to r - 1. In a small
                    // picture mirroring can show one pixel at several offsets, so the first match
                    // is enough.
                    for (int dy = -r + 1; dy < r && !found; dy++)
                        for (int dx = -r + 1; dx < r && !found; dx++)
                            found = dx * dx + dy * dy < r * r && Mirrored(in, x + dx, y + dy) == out.at(x, y);
                    ASSERT_TRUE(found || (r == 1 && out.at(x, y) == in.at(x, y)))
                        << "radius " << r << " " << w << "x" << h << " at " << x << "," << y;
                    moved += out.at(x, y) != in.at(x, y);
                }
            // Tiny pictures are left out, since mirroring often brings a pixel back to itself
            // there. Of the 3072 pixels of the 64 x 48 picture at least 2458 must change.
            if (r >= 20 && w * h > 100) {
                EXPECT_GT(moved, w * h * 8 / 10) << r;
            }
        }
}

TEST(Splash, FollowsThePrimeWalkThroughTheTable) {
    const int r = 9;
    With<FilterFuzzy> t({{"Radius", r}});
    const Picture in = RandomPicture(2, 45, 31, 0xFFFFFFFFu);
    const Picture out = t.Run(in);
    const ScatterOffsets& table = static_cast<FilterFuzzy&>(*t.filter).Offsets();
    const u32 primes[9] = {3, 5, 7, 11, 13, 17, 19, 23, 29};
    for (int y = 0; y < in.h; y++)
        for (int x = 0; x < in.w; x++) {
            // The index is unsigned and the table repeats, so it may grow freely. Pixel (2, 1) at
            // radius 9 reads entry 2 x 5 + 3023 + 8163 = 11196.
            const ScatterOffset o = table.At(u32(x) * primes[y % 9] + 3023u * u32(y) + 907u * r);
            ASSERT_EQ(out.at(x, y), Mirrored(in, x + o.dx, y + o.dy)) << x << "," << y;
        }
}

TEST(FuzzySmooth, RadiusZeroGivesTheColoursWithoutAlpha) {
    for (int n : {1, 15, 50}) {
        // With all offsets zero the n samples are the same pixel, and n x v / n gives v back
        // exactly; only alpha is lost.
        With<FilterFuzzyBlur> t({{"Radius", 0}, {"Smoothness", n}});
        const Picture in = RandomPicture(u32(n), 33, 17, 0xFFFFFFFFu);
        const Picture out = t.Run(in);
        for (size_t i = 0; i < in.px.size(); i++) ASSERT_EQ(out.px[i], in.px[i] & 0xFFFFFFu) << n;
    }
}

TEST(FuzzySmooth, EachChannelLiesWithinTheDiscsRangeAndAlphaIsZero) {
    for (auto [r, n] : std::vector<std::pair<int, int>>{{1, 5}, {4, 15}, {15, 50}})
        for (auto [w, h] : std::vector<std::pair<int, int>>{{40, 30}, {1, 6}, {5, 1}}) {
            With<FilterFuzzyBlur> t({{"Radius", r}, {"Smoothness", n}});
            const Picture in = RandomPicture(u32(r + w), w, h);
            const Picture out = t.Run(in);
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++) {
                    const u32 p = out.at(x, y);
                    ASSERT_EQ(p >> 24, 0u);
                    for (int c = 0; c < 3; c++) {
                        // An average cannot leave the range of its samples, and truncating it
                        // cannot go below lo, as the sum is at least n x lo. At radius 1 the range
                        // is the pixel itself.
                        u32 lo = 255, hi = 0;
                        for (int dy = -r + 1; dy < r; dy++)
                            for (int dx = -r + 1; dx < r; dx++)
                                if (dx * dx + dy * dy < r * r || (dx == 0 && dy == 0)) {
                                    const u32 v = Byte(Mirrored(in, x + dx, y + dy), c);
                                    lo = std::min(lo, v), hi = std::max(hi, v);
                                }
                        ASSERT_GE(Byte(p, c), lo) << x << "," << y << " channel " << c;
                        ASSERT_LE(Byte(p, c), hi) << x << "," << y << " channel " << c;
                    }
                }
        }
}

TEST(FuzzySmooth, AveragesTheSamplesOfItsOwnWalk) {
    const int r = 6, n = 7;
    With<FilterFuzzyBlur> t({{"Radius", r}, {"Smoothness", n}});
    const Picture in = RandomPicture(4, 37, 29);
    const Picture out = t.Run(in);
    const ScatterOffsets& table = static_cast<FilterFuzzyBlur&>(*t.filter).Offsets();
    const u32 primes[8] = {3, 5, 7, 11, 13, 17, 19, 23};
    for (int y = 0; y < in.h; y++)
        for (int x = 0; x < in.w; x++) {
            const u32 step = primes[y & 7];
            // Each pixel reads n entries, step apart, and the next pixel goes on where it stopped:
            // in row 0 pixel 0 reads 29262 to 29280 by threes, and pixel 1 starts at 29283.
            u32 k = u32(n) * u32(x) * step + 7919u * u32(y) + 4877u * r, sum[3] = {};
            for (int j = 0; j < n; j++, k += step) {
                const ScatterOffset o = table.At(k);
                for (int c = 0; c < 3; c++) sum[c] += Byte(Mirrored(in, x + o.dx, y + o.dy), c);
            }
            ASSERT_EQ(out.at(x, y), Argb(0, sum[2] / n, sum[1] / n, sum[0] / n)) << x << "," << y;
        }
}

TEST(FuzzySmooth, SmoothnessOneScattersWholePixelsWithoutAlpha) {
    With<FilterFuzzyBlur> t({{"Radius", 12}, {"Smoothness", 1}});
    const Picture in = Numbered(50, 40);
    const Picture out = t.Run(in);
    With<FilterFuzzy> splash({{"Radius", 12}});
    const Picture other = splash.Run(in);
    int differ = 0;
    for (size_t i = 0; i < in.px.size(); i++) {
        // Still one input pixel (a numbered one), alpha dropped.
        ASSERT_LT(out.px[i], u32(in.px.size()));
        differ += out.px[i] != (other.px[i] & 0xFFFFFFu);
    }
    EXPECT_GT(differ, int(in.px.size()) / 2) << "walks differently from Splash";
}

TEST(Scatter, RectangleRunsGiveTheWholeRunsPixelsAndRepeat) {
    const Picture in = RandomPicture(6, 90, 70, 0xFFFFFFFFu);
    const IntRect r(13, 21, 37, 30);
    With<FilterFuzzy> splash({{"Radius", 25}});
    With<FilterFuzzyBlur> fuzzy({{"Radius", 10}, {"Smoothness", 9}});
    for (GfxFilter* f : {splash.filter.get(), fuzzy.filter.get()}) {
        FilterRunHost& host = *static_cast<FilterRunHost*>(f->host);
        const Picture whole = RunOnce(*f, host, in);
        EXPECT_EQ(RunOnce(*f, host, in).px, whole.px);
        const Picture part = RunOnce(*f, host, in, r);
        for (int y = 0; y < in.h; y++)
            for (int x = 0; x < in.w; x++) {
                const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                // Entries are chosen by picture coordinates, not by the position within the
                // rectangle, so the inside must equal the whole run; the rest keeps the output's
                // fill.
                ASSERT_EQ(part.at(x, y), inside ? whole.at(x, y) : 0x5A5A5A5Au) << x << "," << y;
            }
    }
    // Another radius in between does not leave its table behind.
    const Picture before = splash.Run(in);
    splash.host.params->SetInt("Radius", 3);
    splash.Run(in);
    splash.host.params->SetInt("Radius", 25);
    EXPECT_EQ(splash.Run(in).px, before.px);
}

} // namespace
