#include "gfxlib/filters/common/channelsum.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Rows of every length up to a few vectors against the plain lookup, in place as well.
TEST(ChannelSum, RowsMatchThePlainLookup) {
    std::mt19937 rng(3);
    std::vector<u32> table(766);
    for (u32& v : table) v = u32(rng());
    for (int w = 0; w <= 41; w++) {
        const size_t n = size_t(w);
        std::vector<u32> in(n), out(n, 0x5A5A5A5Au);
        for (u32& p : in) p = u32(rng());
        // The largest sum, at the end of the table, in every lane position.
        if (w > 0) in[n - 1] |= 0x00FFFFFFu;
        MapChannelSumRow(table.data(), in.data(), out.data(), w);
        std::vector<u32> same = in;
        MapChannelSumRow(table.data(), same.data(), same.data(), w);
        for (size_t i = 0; i < n; i++) {
            const u32 p = in[i];
            const u32 want = table[((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255)];
            ASSERT_EQ(out[i], want) << "w " << w << " pixel " << i;
            ASSERT_EQ(same[i], want) << "in place, w " << w << " pixel " << i;
        }
    }
}

} // namespace
