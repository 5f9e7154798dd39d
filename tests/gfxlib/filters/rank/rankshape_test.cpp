#include "gfxlib/filters/rank/rankshape.h"

#include "rankreference.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TEST(RankShape, DiscsAndSquares) {
    struct Case {
        int kind;
        double radius;
        int size, count;
    };
    const Case cases[] = {{kRankDisc, 2.5 + 1e-6, 5, 21}, {kRankDisc, 2 + 1e-6, 5, 13},
                          {kRankDisc, 1e-6, 1, 1},        {kRankSquare, 1 + 1e-6, 3, 9},
                          {kRankDisc, 1.5 + 1e-6, 3, 9},  {kRankDisc, 5 + 1e-6, 11, 81}};
    for (const Case& c : cases) {
        const RankShape s = BuildRankShape(c.kind, c.radius);
        EXPECT_EQ(s.width, c.size) << c.radius;
        EXPECT_EQ(s.height, c.size) << c.radius;
        EXPECT_EQ(s.originX, -(c.size / 2));
        EXPECT_EQ(s.count, c.count) << c.radius;
        int inRuns = 0;
        for (const RankShape::Run& r : s.runs) inRuns += r.last - r.first + 1;
        EXPECT_EQ(inRuns, c.count);
    }
    // The 2.5 disc loses exactly its four corners.
    const RankShape disc = BuildRankShape(kRankDisc, 2.5 + 1e-6);
    EXPECT_EQ(disc.flags[0], 0);
    EXPECT_EQ(disc.flags[4], 0);
    EXPECT_EQ(disc.flags[20], 0);
    EXPECT_EQ(disc.flags[24], 0);
    EXPECT_EQ(disc.flags[1], 1);
    EXPECT_EQ(disc.runs.size(), 5u);
}

TEST(RankShape, FastFormsMatchTheSortedWindow) {
    std::mt19937 rng(8);
    RankLine line;
    for (int kind : {kRankDisc, kRankSquare})
        for (double radius : {0.0, 1.0, 1.5, 2.5, 3.2, 5.0})
            for (int w : {1, 2, 3, 4, 5, 15, 16, 17, 40}) {
                const RankShape s = BuildRankShape(kind, radius + 1e-6);
                // Few distinct values as well as all 256, so that ties are common; the fourth byte
                // random, all 255 (opaque), or 255 but for the last pixel of each row, which only the
                // last output reaches.
                for (int spread : {256, 3})
                    for (int top : {0, 1, 2}) {
                        std::vector<std::vector<u8>> rows(size_t(s.height),
                                                          std::vector<u8>(size_t(w + s.width - 1) * 4));
                        std::vector<const u8*> lines;
                        for (auto& r : rows) {
                            for (u8& b : r) b = u8(rng() % u32(spread) * (255 / (spread - 1)));
                            if (top > 0)
                                for (size_t k = 3; k < r.size(); k += 4) r[k] = 255;
                            lines.push_back(r.data());
                        }
                        if (top == 2)
                            for (auto& r : rows) r.back() = 7;
                        for (int rank : {0, 1, s.count / 2, s.count - 2, s.count - 1}) {
                            if (rank < 0 || rank >= s.count) continue;
                            std::vector<u8> got(size_t(w) * 4, 0x5A), want(size_t(w) * 4, 0xA5);
                            line.Run(s, rank, lines.data(), w, got.data());
                            SortedWindowRankLine(s, rank, lines.data(), w, want.data());
                            ASSERT_EQ(got, want)
                                << "kind " << kind << " radius " << radius << " w " << w << " rank " << rank
                                << " spread " << spread << " top " << top;
                        }
                    }
            }
}

} // namespace
