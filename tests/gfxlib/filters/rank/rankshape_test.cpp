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
            for (int w : {1, 2, 3, 4, 5, 15, 16, 17, 18, 32, 33, 34, 40, 49}) {
                const RankShape s = BuildRankShape(kind, radius + 1e-6);
                // Few distinct values as well as all 256, so that ties are common; the fourth byte
                // random, all 255 (opaque), or 255 but for the last pixel of each row, which only the
                // last output reaches, or but for one pixel amid the middle row.
                for (int spread : {256, 3})
                    for (int top : {0, 1, 2, 3}) {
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
                        if (top == 3) rows[rows.size() / 2][(rows[0].size() / 8) * 4 + 3] = 254;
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

// Rows of w + width - 1 pixels whose bytes come from value(column, row, byte).
template <class Value> std::vector<std::vector<u8>> MakeRows(const RankShape& s, int w, Value value) {
    std::vector<std::vector<u8>> rows(size_t(s.height), std::vector<u8>(size_t(w + s.width - 1) * 4));
    for (int r = 0; r < s.height; r++)
        for (size_t k = 0; k < rows[size_t(r)].size(); k++)
            rows[size_t(r)][k] = u8(value(int(k / 4), r, int(k % 4)));
    return rows;
}

std::vector<const u8*> Pointers(const std::vector<std::vector<u8>>& rows) {
    std::vector<const u8*> lines;
    for (const auto& r : rows) lines.push_back(r.data());
    return lines;
}

TEST(RankShape, EveryRankMatchesTheSortedWindow) {
    std::mt19937 rng(9);
    RankLine line;
    struct Case {
        int kind;
        double radius;
    };
    for (const Case& c : {Case{kRankDisc, 1.5}, Case{kRankDisc, 2.5}, Case{kRankSquare, 1}})
        for (int w : {17, 33, 40})
            for (u32 spread : {256u, 2u, 3u}) {
                const RankShape s = BuildRankShape(c.kind, c.radius + 1e-6);
                const auto rows =
                    MakeRows(s, w, [&](int, int, int) { return rng() % spread * (255 / (spread - 1)); });
                const auto lines = Pointers(rows);
                for (int rank = 0; rank < s.count; rank++) {
                    std::vector<u8> got(size_t(w) * 4, 0x5A), want(size_t(w) * 4, 0xA5);
                    line.Run(s, rank, lines.data(), w, got.data());
                    SortedWindowRankLine(s, rank, lines.data(), w, want.data());
                    ASSERT_EQ(got, want)
                        << "radius " << c.radius << " w " << w << " spread " << spread << " rank " << rank;
                }
            }
}

// Answers that move far between neighbouring pixels: the walk has to go more than a few values, up
// and down, inside a run of outputs as well as between them.
TEST(RankShape, FarMovesMatchTheSortedWindow) {
    std::mt19937 rng(10);
    struct Pattern {
        const char* name;
        int (*value)(int x, int y, int ch, u32 noise);
    };
    const Pattern patterns[] = {
        {"stripes",
         [](int x, int, int ch, u32 noise) { return (x / 7) % 2 ? 200 + int(noise % 40) : 10 + ch; }},
        {"ramp", [](int x, int y, int ch, u32) { return (5 * x + 3 * y + 40 * ch) % 256; }},
        {"falling ramp", [](int x, int, int ch, u32) { return 255 - (11 * x + ch) % 256; }},
        {"step",
         [](int x, int y, int, u32 noise) { return x + y > 30 ? 250 - int(noise % 3) : int(noise % 3); }},
    };
    RankLine line;
    for (const Pattern& p : patterns)
        for (double radius : {1.0, 3.2, 5.0}) {
            const RankShape s = BuildRankShape(kRankDisc, radius + 1e-6);
            const int w = 61;
            const auto rows = MakeRows(s, w, [&](int x, int y, int ch) { return p.value(x, y, ch, rng()); });
            const auto lines = Pointers(rows);
            for (int rank : {1, s.count / 3, s.count / 2, s.count - 2}) {
                std::vector<u8> got(size_t(w) * 4, 0x5A), want(size_t(w) * 4, 0xA5);
                line.Run(s, rank, lines.data(), w, got.data());
                SortedWindowRankLine(s, rank, lines.data(), w, want.data());
                ASSERT_EQ(got, want) << p.name << " radius " << radius << " rank " << rank;
            }
        }
}

// Squares of 181 x 181 and 183 x 183 pixels hold either side of 32767 values, where the counts change
// width; few distinct values put thousands of them in one count. The fourth byte is opaque with all
// 256 values, and ranked with two. A falling edge under the whole height makes every row's slide
// move the count below the answer the same way at once.
TEST(RankShape, LargeShapesMatchTheOrderedValues) {
    std::mt19937 rng(11);
    RankLine line;
    enum Input { kTwoValues, kAllValues, kFallingEdge };
    for (double radius : {90.0, 91.0})
        for (Input input : {kTwoValues, kAllValues, kFallingEdge}) {
            const RankShape s = BuildRankShape(kRankSquare, radius + 1e-6);
            const int w = 19;
            const auto rows = MakeRows(s, w, [&](int x, int, int ch) -> int {
                if (input == kFallingEdge) return x < s.width + 4 ? 255 - ch : ch;
                if (input == kAllValues) return ch == 3 ? 255 : int(rng() % 256);
                return int(rng() % 2) * 255;
            });
            const auto lines = Pointers(rows);
            for (int rank : {1, s.count / 2, s.count / 2 + 7, s.count - 2}) {
                std::vector<u8> got(size_t(w) * 4, 0x5A), want(size_t(w) * 4, 0xA5);
                line.Run(s, rank, lines.data(), w, got.data());
                OrderedValuesRankLine(s, rank, lines.data(), w, want.data());
                ASSERT_EQ(got, want) << "radius " << radius << " input " << input << " rank " << rank;
            }
        }
}

} // namespace
