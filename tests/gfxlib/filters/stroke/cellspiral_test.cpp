/*
 * Checks the order in which CellSpiral visits a grid's cells: clockwise from the top left corner,
 * ring by ring inward. Walk collects the cells, which are compared with a hand-written list and
 * with RingOrder.
 */
#include "gfxlib/filters/stroke/cellspiral.h"

#include "strokereference.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

std::vector<std::pair<int, int>> Walk(int cols, int rows) {
    std::vector<std::pair<int, int>> out;
    // The size limit ends a spiral that never reports Done: a 4 x 3 grid stops at 13 cells, one
    // too many, so the comparison fails instead of hanging.
    for (CellSpiral s(cols, rows); !s.Done() && out.size() <= size_t(cols) * size_t(rows); s.Next())
        out.push_back({s.X(), s.Y()});
    return out;
}

TEST(CellSpiral, FourByThreeGoesClockwiseInward) {
    const std::vector<std::pair<int, int>> want = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2},
                                                   {2, 2}, {1, 2}, {0, 2}, {0, 1}, {1, 1}, {2, 1}};
    EXPECT_EQ(Walk(4, 3), want);
}

TEST(CellSpiral, EveryGridUpTo59VisitsEachCellOnceRingByRing) {
    for (int cols = 1; cols <= 59; cols++)
        for (int rows = 1; rows <= 59; rows++) {
            const auto order = Walk(cols, rows);
            std::vector<int> seen(size_t(cols) * size_t(rows), 0);
            for (auto [x, y] : order) {
                // Has to come before the count, which would otherwise index outside seen.
                ASSERT_TRUE(x >= 0 && x < cols && y >= 0 && y < rows) << cols << "x" << rows;
                seen[size_t(y) * size_t(cols) + size_t(x)]++;
            }
            for (int n : seen) ASSERT_EQ(n, 1) << cols << "x" << rows;
            ASSERT_EQ(order, RingOrder(cols, rows)) << cols << "x" << rows;
        }
}

TEST(CellSpiral, NoColumnOrNoRowHasNoCell) {
    // Asks Done directly, since Walk would turn -1 into a huge size_t limit.
    for (auto [cols, rows] : {std::pair{0, 0}, std::pair{0, 5}, std::pair{5, 0}, std::pair{-1, 3}})
        EXPECT_TRUE(CellSpiral(cols, rows).Done()) << cols << "x" << rows;
    EXPECT_FALSE(CellSpiral(1, 1).Done());
}

} // namespace
