/*
 * Compares the fast box blurs for a line, a column and a block of columns with means summed
 * directly. A window of size k covers i - h + 1 to i + h with h = k / 2, so k = 4 and k = 5 blur
 * alike, and the sum is divided by the pixels inside the line, rounding down. Each of the four
 * bytes of a word is blurred on its own, and k of 1 or less copies. The last test uses prefix
 * sums, as its windows are too wide to sum afresh for each output.
 */
#include "gfxlib/filters/video/videoboxblur.h"

#include "../filterrun.h"

#include <gtest/gtest.h>

namespace {

// The mean of every window, summed afresh: pixels i - h + 1 .. i + h inside the line.
std::vector<u32> PlainBlur(const std::vector<u32>& in, int k) {
    const int n = int(in.size());
    if (k <= 1) return in;
    const int h = k / 2;
    std::vector<u32> out(in.size());
    for (int i = 0; i < n; i++) {
        // Clipping both ends first makes the divisor last - first + 1, which is at least 1 because
        // pixel i lies in its own window.
        const int first = std::max(0, i - h + 1), last = std::min(n - 1, i + h);
        u32 word = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            u64 sum = 0;
            for (int j = first; j <= last; j++) sum += (in[size_t(j)] >> shift) & 255;
            word |= u32(sum / u64(last - first + 1)) << shift;
        }
        out[size_t(i)] = word;
    }
    return out;
}

TEST(VideoBoxBlur, WindowReachesOnePixelFurtherAheadThanBehind) {
    std::vector<u32> row(20);
    for (int i = 0; i < 20; i++) row[size_t(i)] = u32(std::min(10 * i, 250));
    std::vector<u32> out(20);
    BoxBlurLine(row.data(), out.data(), 20, 5);
    // Here the window reaches from i - 1 to i + 2. Output 0 has 0, 10 and 20 inside, mean 10;
    // output 1 has 0 to 30, mean 15; output 10 has 90 to 120, mean 105.
    EXPECT_EQ(out[0], 10u);
    EXPECT_EQ(out[1], 15u);
    EXPECT_EQ(out[10], 105u);
}

TEST(VideoBoxBlur, LinesAndColumnsMatchThePlainMeanInPlaceOrNot) {
    u32 seed = 1;
    for (int n : {1, 2, 3, 5, 8, 17, 64, 101}) {
        // 0 and 1 must copy, pairs such as 4 and 5 must agree, and at 1001 each window holds the
        // whole line.
        for (int k : {0, 1, 2, 3, 4, 5, 9, 31, 200, 1001}) {
            const Picture p = RandomPicture(seed++, n, 1, 0xFFFFFFFFu);
            const std::vector<u32> want = PlainBlur(p.px, k);
            std::vector<u32> out(size_t(n), 0);
            BoxBlurLine(p.px.data(), out.data(), n, k);
            ASSERT_EQ(out, want) << n << " k " << k;
            // In place, output i overwrites a pixel that later windows still need, so the blur has
            // to keep the old values somewhere.
            std::vector<u32> same = p.px;
            BoxBlurLine(same.data(), same.data(), n, k);
            ASSERT_EQ(same, want) << "in place " << n << " k " << k;
            // A column three words apart in the source and two apart in the destination.
            std::vector<u32> src(size_t(n) * 3, 0xDEADBEEFu), dst(size_t(n) * 2, 0x12345678u);
            for (int i = 0; i < n; i++) src[size_t(i) * 3] = p.px[size_t(i)];
            BoxBlurColumn(src.data(), dst.data(), n, 3, 2, k);
            for (int i = 0; i < n; i++) {
                ASSERT_EQ(dst[size_t(i) * 2], want[size_t(i)]) << "column " << n << " k " << k;
                // The word between two outputs must stay untouched.
                ASSERT_EQ(dst[size_t(i) * 2 + 1], 0x12345678u);
            }
            BoxBlurColumn(src.data(), src.data(), n, 3, 3, k);
            for (int i = 0; i < n; i++) ASSERT_EQ(src[size_t(i) * 3], want[size_t(i)]) << "column in place";
        }
    }
}

TEST(VideoBoxBlur, BlocksOfColumnsMatchThePlainMeanOfEachColumn) {
    u32 seed = 500;
    // One scratch buffer serves all sizes, so a call must not depend on what an earlier, larger
    // one left in it.
    std::vector<u32> scratch;
    for (int n : {1, 2, 5, 33, 200})
        for (int columns : {1, 3, 8})
            for (int k : {0, 1, 2, 3, 11, 101, 1001}) {
                // Columns side by side in rows of 11 words; the words right of the block stay as they are.
                const Picture p = RandomPicture(seed++, 11, n, 0xFFFFFFFFu);
                std::vector<u32> image = p.px;
                // The block starts at column 1, so it has an unblurred neighbour on its left as
                // well as on its right.
                BoxBlurColumnsInPlace(image.data() + 1, 11, columns, n, k, scratch);
                for (int c = 0; c < 11; c++) {
                    std::vector<u32> column(static_cast<size_t>(n));
                    for (int i = 0; i < n; i++) column[size_t(i)] = p.at(c, i);
                    const bool inBlock = c >= 1 && c < 1 + columns;
                    const std::vector<u32> want = inBlock ? PlainBlur(column, k) : column;
                    for (int i = 0; i < n; i++)
                        ASSERT_EQ(image[size_t(i) * 11 + size_t(c)], want[size_t(i)])
                            << "n " << n << " columns " << columns << " k " << k << " column " << c << " row "
                            << i;
                }
            }
}

TEST(VideoBoxBlur, WideWindowsOnLongLinesKeepExactMeans) {
    // Windows of tens of thousands of pixels, beyond and below the counts divided by one multiply.
    const int n = 100000;
    const Picture p = RandomPicture(77, n, 1, 0xFFFFFFFFu);
    // For each channel prefix holds the sum of the pixels before a position, so a window's sum is
    // one subtraction: pixels 2 to 5 are prefix 6 minus prefix 2.
    std::vector<u64> prefix(size_t(n + 1) * 4, 0);
    for (int i = 0; i < n; i++)
        for (int c = 0; c < 4; c++)
            prefix[size_t(i + 1) * 4 + size_t(c)] =
                prefix[size_t(i) * 4 + size_t(c)] + ((p.px[size_t(i)] >> (8 * c)) & 255);
    std::vector<u32> out(static_cast<size_t>(n));
    // The half widths are 30000, 64000 and 90000. The first leaves whole windows of 60000 pixels
    // in the middle of the line; with the other two each window is clipped at one end or both.
    for (int k : {2 * 30000 + 1, 2 * 64000, 2 * 90000 + 1}) {
        BoxBlurLine(p.px.data(), out.data(), n, k);
        const int h = k / 2;
        for (int i = 0; i < n; i += 7) {
            const int first = std::max(0, i - h + 1), last = std::min(n - 1, i + h);
            u32 want = 0;
            for (int c = 0; c < 4; c++) {
                const u64 sum =
                    prefix[size_t(last + 1) * 4 + size_t(c)] - prefix[size_t(first) * 4 + size_t(c)];
                want |= u32(sum / u64(last - first + 1)) << (8 * c);
            }
            ASSERT_EQ(out[size_t(i)], want) << "k " << k << " at " << i;
        }
    }
    // A white line stays white: sums that are exact multiples must not come out one short.
    std::vector<u32> white(static_cast<size_t>(n), 0xFFFFFFFFu);
    // The counts run from 64999 to 100000, each with a sum of exactly 255 times the count; a
    // quotient cut just below that would show as 254.
    BoxBlurLine(white.data(), out.data(), n, 2 * 64999 + 1);
    for (u32 v : out) ASSERT_EQ(v, 0xFFFFFFFFu);
}

} // namespace
