/*
 * Checks the row, single-column and all-columns box blurs against a mean summed anew for each
 * pixel. At the ends of a line the window is clipped and the sum divided by the pixels really
 * inside it. Random lines go through both sides, with target memory prefilled so that stray or
 * missing writes show. The all-columns form also reports each row to a callback, whose answer
 * decides whether it goes on.
 */
#include "gfxlib/filters/common/boxblurline.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

u32 Grey(u32 v) {
    return v << 24 | v << 16 | v << 8 | v;
}

// Each pixel as the mean of its clipped window, summed afresh.
std::vector<u32> LiteralBlur(const std::vector<u32>& src, int k) {
    // The window spans 2 * half + 1 pixels, which equals k only for odd k; the tests pass odd
    // sizes. It contains pixel i itself, so count is at least 1 when it divides.
    const int n = int(src.size()), half = k / 2;
    std::vector<u32> out(src.size());
    for (int i = 0; i < n; i++) {
        u32 sum[4] = {}, count = 0;
        for (int j = i - half; j <= i + half; j++) {
            if (j < 0 || j >= n) continue;
            for (int c = 0; c < 4; c++) sum[c] += (src[size_t(j)] >> (8 * c)) & 255;
            ++count;
        }
        for (int c = 0; c < 4; c++) out[size_t(i)] |= (sum[c] / count) << (8 * c);
    }
    return out;
}

TEST(BoxBlurLine, ThreeOfThreeAveragesTheClippedWindows) {
    const std::vector<u32> src = {Grey(0), Grey(30), Grey(60)};
    std::vector<u32> dst(3);
    BoxBlurRow(src.data(), dst.data(), 3, 3);
    EXPECT_EQ(dst, (std::vector<u32>{Grey(15), Grey(30), Grey(45)}));
}

TEST(BoxBlurLine, RowAndColumnMatchTheMeanOfEveryWindow) {
    std::mt19937 rng(9);
    for (int n : {1, 2, 3, 4, 7, 16, 33, 300}) {
        // 257 and 259 lie on either side of what a 16-bit sum can hold: 257 * 255 = 65535 just
        // fits, 259 * 255 = 66045 does not. Sizes beyond n, such as 601, clip at both ends and
        // average the whole line.
        for (int k : {1, 3, 5, 9, 31, 65, 257, 259, 601}) {
            std::vector<u32> src(static_cast<size_t>(n));
            for (u32& p : src) p = u32(rng());
            const std::vector<u32> want = LiteralBlur(src, k);
            std::vector<u32> row(static_cast<size_t>(n));
            BoxBlurRow(src.data(), row.data(), n, k);
            EXPECT_EQ(row, want) << "n " << n << " k " << k;
            // The same line as a column of a 3-wide picture, the other columns untouched.
            const int stride = 3;
            std::vector<u32> column(size_t(n * stride)), out(size_t(n * stride), 0x5A5A5A5Au);
            // The line sits in the middle column and its neighbours stay 0, so a read with the
            // wrong stride or offset pulls zeros into the mean.
            for (int i = 0; i < n; i++) column[size_t(i * stride + 1)] = src[size_t(i)];
            BoxBlurColumn(column.data() + 1, out.data() + 1, n, stride, k);
            for (int i = 0; i < n; i++) {
                ASSERT_EQ(out[size_t(i * stride + 1)], want[size_t(i)]);
                ASSERT_EQ(out[size_t(i * stride)], 0x5A5A5A5Au);
                ASSERT_EQ(out[size_t(i * stride + 2)], 0x5A5A5A5Au);
            }
        }
    }
}

TEST(BoxBlurLine, AllColumnsAtOnceMatchEachColumn) {
    std::mt19937 rng(4);
    for (auto [w, h] : {std::pair{1, 1}, {1, 9}, {9, 1}, {17, 3}, {5, 40}, {33, 300}})
        for (int k : {1, 3, 7, 31, 257, 259, 601}) {
            std::vector<u32> src(size_t(w * h)), dst(size_t(w * h), 0x5A5A5A5Au);
            for (u32& p : src) p = u32(rng());
            int rows = 0;
            BoxBlurColumns(src.data(), dst.data(), w, h, k, [&](int y) {
                // Rows must be reported in rising order from 0 and without gaps, as rows advances
                // by one per call; the count after the run shows that the last row was reported
                // too.
                EXPECT_EQ(y, rows++);
                return true;
            });
            EXPECT_EQ(rows, h);
            for (int x = 0; x < w; x++) {
                std::vector<u32> column(static_cast<size_t>(h));
                for (int y = 0; y < h; y++) column[size_t(y)] = src[size_t(y * w + x)];
                const std::vector<u32> want = LiteralBlur(column, k);
                for (int y = 0; y < h; y++)
                    ASSERT_EQ(dst[size_t(y * w + x)], want[size_t(y)])
                        << w << "x" << h << " k " << k << " at " << x << "," << y;
            }
        }
    // White everywhere fills every 16-bit lane of the widest packed window to the top.
    std::vector<u32> white(300 * 2, 0xFFFFFFFFu), out(300 * 2);
    // Height 300 is more than the window, so rows 128 to 171 have all 257 pixels inside it and
    // reach the full sum.
    BoxBlurColumns(white.data(), out.data(), 2, 300, 257, [](int) { return true; });
    for (u32 p : out) ASSERT_EQ(p, 0xFFFFFFFFu);
}

TEST(BoxBlurLine, AllColumnsStopWhenTold) {
    std::vector<u32> src(40, 0xFF102030u), dst(40, 0x5A5A5A5Au);
    // The callback for a row comes after that row is written: it returns false at y = 2, and rows
    // 0 to 2, which are 12 pixels, are filled. The source is uniform, so blurred pixels equal it.
    BoxBlurColumns(src.data(), dst.data(), 4, 10, 3, [](int y) { return y < 2; });
    for (int i = 0; i < 40; i++) EXPECT_EQ(dst[size_t(i)], i < 12 ? 0xFF102030u : 0x5A5A5A5Au) << i;
}

} // namespace
