/*
 * Checks the mapping between rows of the blend mode list and blend mode ids in both directions. It
 * is not one to one: id 6 stands in rows 4 and 7, so going from row 7 to an id and back ends at
 * row 4.
 */
#include "engine/filters/blendmodelist.h"

#include <gtest/gtest.h>

namespace {

TEST(BlendModeList, RowsMapOntoBlendModeIds) {
    const int ids[kBlendModeListCount] = {0, 1, 2, 5, 6, 3, 4, 6, 10, 11, 12, 13, 14, 15};
    for (int row = 0; row < kBlendModeListCount; row++) EXPECT_EQ(BlendIdForRow(row), ids[row]) << row;
    EXPECT_STREQ(BlendModeList[4].name, "Screen");
    EXPECT_STREQ(BlendModeList[7].name, "Screen");
    EXPECT_STREQ(BlendModeList[13].name, "Hard Light");
}

TEST(BlendModeList, IdToRowTakesTheFirstRowAndRowZeroForUnknownIds) {
    struct Case {
        int id, row;
    };
    // Ids 7, 16, 17 and -1 stand in no row, so they share the answer 0 with the real id 0.
    const Case cases[] = {{0, 0},   {5, 3}, {6, 4},  {3, 5},  {10, 8},
                          {15, 13}, {7, 0}, {16, 0}, {17, 0}, {-1, 0}};
    for (const Case& c : cases) EXPECT_EQ(BlendRowForId(c.id), c.row) << c.id;
}

TEST(BlendModeList, RowsOutsideTheListTakeRowZero) {
    for (int row : {-1, 14, 15, 1000}) EXPECT_EQ(BlendIdForRow(row), 0) << row;
}

} // namespace
