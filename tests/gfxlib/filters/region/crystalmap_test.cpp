/*
 * Checks that CrystalMap, which splits a picture into regions grown ring by ring around random
 * points, gives the same map as the slow growth in PlainCrystalMap. MapOf flattens a built map so
 * that the two can be compared as vectors. A map pixel holds three times the number of its entry,
 * which is also the index of that entry's x in the point table, and 0 means unclaimed. The
 * rendering tests use this to look up the colours they expect.
 */
#include "gfxlib/filters/region/crystalmap.h"

#include "image/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

namespace {

// The growth as first written: each entry walks every sample of its ring, duplicates and samples off
// the map included.
std::vector<u32> PlainCrystalMap(int n, int W, int H, u32 seed) {
    // Each entry takes three slots: x, y and a count of rings in a row that claimed nothing. Entry
    // 0 is the picture's centre and does not grow, which leaves the map value 0 free to mean
    // unclaimed.
    std::vector<u32> table(size_t(n + 1) * 3, 0), map(size_t(W) * H, 0);
    table[0] = W / 2;
    table[1] = H / 2;
    RandomGenerator random(seed);
    for (int j = 1; j <= n; j++) {
        // x is drawn before y, entry by entry; another order would hand the same seed's numbers to
        // other coordinates and no longer match Build.
        table[j * 3] = random.Next(W);
        table[j * 3 + 1] = random.Next(H);
    }
    std::vector<int> ringX, ringY;
    for (int r = 0;; r++) {
        // Ring r has radius 0.75 * r, so on large rings the samples lie about half a pixel apart.
        // Ring 0 is two samples on the point itself, and since the casts below truncate toward
        // zero, ring 1 with radius 0.75 stays on that pixel too.
        const int m = 2 + 9 * r;
        ringX.resize(m);
        ringY.resize(m);
        for (int t = 0; t < m; t++) {
            const double a = 2 * M_PI * t / m;
            ringX[t] = int(std::cos(a) * (0.75 * r));
            ringY[t] = int(std::sin(a) * (0.75 * r));
        }
        bool reset = false;
        for (int j = 1; j <= n; j++) {
            if (table[j * 3 + 2] >= 4) continue;
            bool claimed = false;
            for (int t = 0; t < m; t++) {
                // The unsigned table value is cast first, so a negative offset gives a negative x
                // that the bounds check can reject.
                const int x = int(table[j * 3]) + ringX[t];
                const int y = int(table[j * 3 + 1]) + ringY[t];
                if (x < 0 || x >= W || y < 0 || y >= H || map[size_t(y) * W + x]) continue;
                // Written at once, so later entries find the pixel taken within the same ring: the
                // lower entry number wins a tie.
                map[size_t(y) * W + x] = 3 * j;
                claimed = true;
            }
            // The first six rings never count as idle. From ring 6 on, four empty rings in a row
            // retire an entry: one shut in from the start counts up in rings 6 to 9 and is skipped
            // from ring 10.
            if (claimed || r < 6) {
                table[j * 3 + 2] = 0;
                reset = true;
            } else {
                table[j * 3 + 2]++;
            }
        }
        // The growth ends with the first round that resets no count, even if some counts are still
        // below 4. With n = 0 that is round 0.
        if (!reset) break;
    }
    return map;
}

std::vector<u32> MapOf(const CrystalMap& m) {
    std::vector<u32> out;
    for (int y = 0; y < m.Height(); y++) out.insert(out.end(), m.Row(y), m.Row(y) + m.Width());
    return out;
}

TEST(CrystalMap, MatchesTheSampleBySampleGrowth) {
    const struct {
        int n, w, h;
    } cases[] = {// Many points on few pixels, single rows and columns, a single pixel, no regions at all.
                 {100, 10, 10},
                 {100, 1, 200},
                 {100, 200, 1},
                 {100, 1, 3000},
                 {100, 2500, 1},
                 {5, 1, 1},
                 {0, 9, 7},
                 {1, 50, 40},
                 // Few regions on large pictures: rings reach far past the edges.
                 {2, 1000, 10},
                 {7, 300, 120},
                 {100, 400, 300},
                 {100, 1000, 750},
                 // Odd sizes, the default count and the largest one.
                 {100, 80, 60},
                 {300, 123, 77},
                 {1000, 200, 150},
                 {5000, 640, 480},
                 {10000, 301, 299}};
    // One map serves all cases, so each build must also clear what a larger or smaller picture
    // left behind.
    CrystalMap map;
    for (const auto& c : cases) {
        ASSERT_TRUE(map.Build(c.n, c.w, c.h, 1111));
        EXPECT_EQ(MapOf(map), PlainCrystalMap(c.n, c.w, c.h, 1111)) << c.n << " " << c.w << "x" << c.h;
    }
}

TEST(CrystalMap, RingSamplesTruncateLikeTheirOwnCosineAndSine) {
    // Every ring a picture of a few thousand pixels reaches, and a few that only huge pictures reach.
    std::vector<int> rings;
    for (int r = 0; r <= 1200; r++) rings.push_back(r);
    for (int r : {2000, 4096, 5003, 12345, 40000}) rings.push_back(r);
    std::vector<i32> dx, dy;
    for (int r : rings) {
        const int m = CrystalRingSize(r);
        ASSERT_EQ(m, 2 + 9 * r);
        // The filler lies far outside the largest offset, 30000 for ring 40000, so a sample left
        // unwritten counts as wrong.
        dx.assign(size_t(m), -1 << 30);
        dy.assign(size_t(m), -1 << 30);
        CrystalRingSamples(r, dx.data(), dy.data());
        int wrong = 0;
        for (int t = 0; t < m; t++) {
            const double a = 2 * M_PI * t / m;
            wrong += dx[t] != int(std::cos(a) * (0.75 * r)) || dy[t] != int(std::sin(a) * (0.75 * r));
        }
        ASSERT_EQ(wrong, 0) << "ring " << r;
    }
}

TEST(CrystalMap, EveryPixelIsClaimedByOneOfTheRegions) {
    const struct {
        int n, w, h;
    } cases[] = {{100, 10, 10}, {100, 400, 300}, {5000, 400, 400}, {10000, 300, 200}, {100, 640, 480}};
    CrystalMap map;
    for (const auto& c : cases) {
        ASSERT_TRUE(map.Build(c.n, c.w, c.h, 1111));
        int unclaimed = 0;
        std::set<u32> regions;
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++) {
                const u32 v = map.Row(y)[x];
                unclaimed += v == 0;
                if (v) {
                    EXPECT_EQ(v % 3, 0u);
                    EXPECT_LE(v, u32(3 * c.n));
                    regions.insert(v);
                }
            }
        EXPECT_EQ(unclaimed, 0) << c.n << " " << c.w << "x" << c.h;
        EXPECT_LE(regions.size(), size_t(c.n));
    }
}

TEST(CrystalMap, SmallPictureWithManyRegionsLetsEarlierEntriesWin) {
    // 100 points on 100 pixels: points meet, and a pixel goes to the first entry that reaches it.
    CrystalMap map;
    ASSERT_TRUE(map.Build(100, 10, 10, 1111));
    const std::vector<u32>& p = map.Points();
    for (int j = 1; j <= 100; j++) {
        const u32 x = p[j * 3], y = p[j * 3 + 1];
        ASSERT_LT(x, 10u);
        ASSERT_LT(y, 10u);
        // Ring 0 claims the point itself unless an earlier entry sits on the same pixel.
        int first = j;
        for (int k = 1; k < j; k++)
            if (p[k * 3] == x && p[k * 3 + 1] == y) {
                first = k;
                break;
            }
        EXPECT_EQ(map.Row(int(y))[x], u32(3 * first)) << j;
    }
}

TEST(CrystalMap, RowsTakeTheColourUnderTheirRegionsPoint) {
    const int w = 60, h = 40;
    std::mt19937 rng(3);
    std::vector<u32> img(size_t(w) * h);
    for (u32& q : img) q = rng();
    std::vector<const u8*> lines;
    for (int y = 0; y < h; y++) lines.push_back(reinterpret_cast<const u8*>(&img[size_t(y) * w]));
    CrystalMap map;
    ASSERT_TRUE(map.Build(100, w, h, 1111));
    std::vector<u32> row(w);
    for (int y = 0; y < h; y++) {
        map.RenderRow(y, 0, w, lines.data(), row.data());
        for (int x = 0; x < w; x++) {
            const u32 v = map.Row(y)[x];
            ASSERT_NE(v, 0u);
            // The map value indexes the point table directly: entry 5 is stored as 15, so its x is
            // at 15 and its y at 16.
            EXPECT_EQ(row[x], img[size_t(map.Points()[v + 1]) * w + map.Points()[v]]);
        }
        // A part of the row gives the same pixels as the whole row there.
        std::vector<u32> part(7);
        map.RenderRow(y, 50, 7, lines.data(), part.data());
        EXPECT_TRUE(std::equal(part.begin(), part.end(), row.begin() + 50)) << y;
    }
}

TEST(CrystalMap, UnclaimedPixelsComeOutPureRedWithoutAlpha) {
    // Without regions nothing grows, so every pixel stays unclaimed.
    CrystalMap map;
    ASSERT_TRUE(map.Build(0, 6, 4, 1111));
    // Opaque input of another colour, and a row preset to 1, make sure that the red was written by
    // RenderRow and not copied or left over.
    std::vector<u32> img(24, 0xFF123456u);
    std::vector<const u8*> lines(4, reinterpret_cast<const u8*>(img.data()));
    std::vector<u32> row(6, 1);
    for (int y = 0; y < 4; y++) {
        map.RenderRow(y, 0, 6, lines.data(), row.data());
        EXPECT_EQ(row, std::vector<u32>(6, 0x00FF0000u)) << y;
    }
}

TEST(CrystalMapDeathTest, ARunOutsideTheMapStopsTheProgram) {
    CrystalMap map;
    ASSERT_TRUE(map.Build(100, 10, 10, 1111));
    std::vector<u32> img(100, 0);
    std::vector<const u8*> lines(10, reinterpret_cast<const u8*>(img.data()));
    std::vector<u32> row(20);
    EXPECT_DEATH(map.RenderRow(10, 0, 10, lines.data(), row.data()), "outside");
    // The start column is valid here, but 5 + 6 = 11 runs one pixel past the width of 10.
    EXPECT_DEATH(map.RenderRow(0, 5, 6, lines.data(), row.data()), "outside");
    EXPECT_DEATH(map.RenderRow(-1, 0, 10, lines.data(), row.data()), "outside");
}

TEST(CrystalMap, RemembersWhatItWasBuiltFor) {
    CrystalMap map;
    EXPECT_FALSE(map.IsBuiltFor(100, 10, 10, 1111));
    ASSERT_TRUE(map.Build(100, 10, 10, 1111));
    EXPECT_TRUE(map.IsBuiltFor(100, 10, 10, 1111));
    EXPECT_FALSE(map.IsBuiltFor(101, 10, 10, 1111));
    EXPECT_FALSE(map.IsBuiltFor(100, 11, 10, 1111));
    EXPECT_FALSE(map.IsBuiltFor(100, 10, 9, 1111));
    EXPECT_FALSE(map.IsBuiltFor(100, 10, 10, 1112));
    // Another seed lays the points elsewhere.
    const std::vector<u32> first = MapOf(map);
    ASSERT_TRUE(map.Build(100, 10, 10, 1112));
    EXPECT_NE(MapOf(map), first);
}

} // namespace
