/*
 * Holds the video box blur to exact per-channel means. Lines, single columns and blocks of columns
 * go through the blur functions, and the words written must equal a plain windowed mean of the
 * same input. Around that the tests vary what could disturb it: windows longer than the line,
 * source and destination strides that differ, blurring in place, and sums too large for shortcuts
 * in the division. Filler words placed between columns show whether a call wrote outside its own.
 */
#include "gfxlib/filters/video/boxblur.h"

#include "boxblurreference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// Takes the generator by reference, so successive calls continue one sequence and a fixed seed
// repeats the whole test. All 32 bits are random, alpha included.
std::vector<u32> RandomLine(std::mt19937& rng, int n) {
    std::vector<u32> line(static_cast<size_t>(n));
    for (u32& p : line) p = u32(rng());
    return line;
}

// Lengths around the band widths and windows from a copy to far longer than the line.
const int kLengths[] = {1, 2, 3, 4, 5, 7, 8, 16, 17, 31, 100, 257};
const int kWindows[] = {0, 1, 2, 3, 4, 5, 7, 9, 16, 33, 201, 513, 8193, 9001};

TEST(VideoBoxBlur, LineMatchesThePlainWindowSumsForEveryLengthAndWindow) {
    std::mt19937 rng(3);
    for (int n : kLengths)
        for (int k : kWindows) {
            const std::vector<u32> in = RandomLine(rng, n);
            // Starts from a filler value, so a word the blur failed to write shows up as a
            // difference.
            std::vector<u32> out(size_t(n), 0xDEADBEEFu);
            videofx::BoxBlurLine(in.data(), out.data(), n, k);
            ASSERT_EQ(out, ReferenceBoxBlur(in, k)) << "n " << n << " k " << k;
        }
}

TEST(VideoBoxBlur, WindowReachesOneFurtherAheadThanBehind) {
    // k = 5 (h = 2) over 0, 10, 20, ..., 250, 250: output i averages i - 1 .. i + 2.
    std::vector<u32> in(40);
    // The cap at 250 keeps the value within a byte, and the multiply copies it into the four
    // channels, so one number checks them together.
    for (int i = 0; i < 40; i++) in[size_t(i)] = u32(std::min(10 * i, 250)) * 0x01010101u;
    std::vector<u32> out(in.size());
    videofx::BoxBlurLine(in.data(), out.data(), 40, 5);
    // The window is cut at the line's ends and the divisor is the number of pixels left in it, not
    // k.
    EXPECT_EQ(out[0], 10u * 0x01010101u);   // (0 + 10 + 20) / 3
    EXPECT_EQ(out[1], 15u * 0x01010101u);   // (0 + 10 + 20 + 30) / 4
    EXPECT_EQ(out[10], 105u * 0x01010101u); // (90 + 100 + 110 + 120) / 4
    // Only pixels 38 and 39 remain in this window, and both are 250.
    EXPECT_EQ(out[39], 250u * 0x01010101u);
}

TEST(VideoBoxBlur, WidestChannelSumsStayExact) {
    // All 255 over the longest window the multiply path takes, and beyond it: no rounding drift.
    for (int k : {4095, 4097, 4099, 8193}) {
        std::vector<u32> in(5000, 0xFFFFFFFFu);
        // One pixel a step darker: a window of n pixels that holds it sums to 255 * n - 1, whose
        // truncated mean is 254, while windows without it stay at 255. An error of one in the
        // division shows either way.
        in[2500] = 0xFEFEFEFEu;
        std::vector<u32> out(in.size());
        videofx::BoxBlurLine(in.data(), out.data(), int(in.size()), k);
        ASSERT_EQ(out, ReferenceBoxBlur(in, k)) << k;
    }
}

TEST(VideoBoxBlur, InPlaceGivesTheSameAsIntoAnotherLine) {
    std::mt19937 rng(5);
    for (int n : {1, 9, 64, 300})
        for (int k : {1, 3, 8, 65, 999}) {
            std::vector<u32> line = RandomLine(rng, n);
            // Must be computed before the call, which overwrites its own input.
            const std::vector<u32> want = ReferenceBoxBlur(line, k);
            // Source and destination are the same line, so the blur has to keep the old value of
            // pixels it has already overwritten while the window still covers them.
            videofx::BoxBlurLine(line.data(), line.data(), n, k);
            ASSERT_EQ(line, want) << n << " " << k;
        }
}

TEST(VideoBoxBlur, ColumnsWithTheirStridesMatchTheLineBlurOfEachColumn) {
    std::mt19937 rng(7);
    for (int columns : {1, 3, 4, 5, 15, 16, 17, 21, 37, 70, 513, 1030})
        for (int rows : {1, 2, 5, 33})
            for (int k : {1, 2, 5, 11, 67}) {
                // Two different strides, so mixing them up would move the rows and show.
                const int srcStride = columns + 3, dstStride = columns + 5;
                const std::vector<u32> src = RandomLine(rng, srcStride * rows);
                std::vector<u32> dst(size_t(dstStride) * size_t(rows), 0x5A5A5A5Au);
                videofx::BoxBlurColumns(src.data(), dst.data(), columns, rows, srcStride, dstStride, k);
                // Goes past the last column up to the stride, so the five spare words of each row
                // are checked too.
                for (int x = 0; x < dstStride; x++) {
                    // The words between the columns and the stride stay as they were.
                    std::vector<u32> want(static_cast<size_t>(rows), 0x5A5A5A5Au);
                    if (x < columns) {
                        std::vector<u32> column(static_cast<size_t>(rows));
                        // Gathers one column from the strided source into a plain line for the
                        // reference.
                        for (int y = 0; y < rows; y++) column[size_t(y)] = src[size_t(y * srcStride + x)];
                        want = ReferenceBoxBlur(column, k);
                    }
                    for (int y = 0; y < rows; y++)
                        ASSERT_EQ(dst[size_t(y * dstStride + x)], want[size_t(y)])
                            << columns << " columns, " << rows << " rows, k " << k << " at " << x << "," << y;
                }
            }
}

TEST(VideoBoxBlur, OneColumnInPlaceAndIntoAnotherStride) {
    std::mt19937 rng(9);
    const int rows = 50, stride = 7;
    std::vector<u32> image = RandomLine(rng, rows * stride);
    std::vector<u32> column(rows);
    for (int y = 0; y < rows; y++) column[size_t(y)] = image[size_t(y * stride + 2)];
    // Taken from a copy of the column, before the in-place call below changes the image.
    const std::vector<u32> want = ReferenceBoxBlur(column, 9);
    std::vector<u32> other(size_t(rows) * 3, 0);
    // This call has to come before the in-place one, which overwrites the source column both of
    // them read.
    videofx::BoxBlurColumn(&image[2], &other[1], rows, stride, 3, 9);
    videofx::BoxBlurColumn(&image[2], &image[2], rows, stride, stride, 9);
    for (int y = 0; y < rows; y++) {
        ASSERT_EQ(image[size_t(y * stride + 2)], want[size_t(y)]) << y;
        ASSERT_EQ(other[size_t(y * 3 + 1)], want[size_t(y)]) << y;
    }
}

TEST(VideoBoxBlur, ColumnsOfAnyStepsInPlaceOrNotLeaveTheWordsBetweenAlone) {
    std::mt19937 rng(11);
    for (int n : {1, 2, 3, 5, 8, 17, 64, 101})
        for (int k : {0, 1, 2, 3, 4, 5, 9, 31, 200, 1001}) {
            const std::vector<u32> line = RandomLine(rng, n);
            const std::vector<u32> want = ReferenceBoxBlur(line, k);
            // A column three words apart in the source and two apart in the destination.
            std::vector<u32> src(size_t(n) * 3, 0xDEADBEEFu), dst(size_t(n) * 2, 0x12345678u);
            // The words between the column's pixels keep the filler, and the blur must neither
            // read them into a sum nor write them.
            for (int i = 0; i < n; i++) src[size_t(i) * 3] = line[size_t(i)];
            videofx::BoxBlurColumn(src.data(), dst.data(), n, 3, 2, k);
            for (int i = 0; i < n; i++) {
                ASSERT_EQ(dst[size_t(i) * 2], want[size_t(i)]) << "column " << n << " k " << k;
                ASSERT_EQ(dst[size_t(i) * 2 + 1], 0x12345678u);
            }
            // Runs last because it destroys the source; the call above still needed it.
            videofx::BoxBlurColumn(src.data(), src.data(), n, 3, 3, k);
            for (int i = 0; i < n; i++) {
                ASSERT_EQ(src[size_t(i) * 3], want[size_t(i)]) << "column in place " << n << " k " << k;
                ASSERT_EQ(src[size_t(i) * 3 + 1], 0xDEADBEEFu);
            }
        }
}

TEST(VideoBoxBlur, BlocksOfColumnsInPlaceMatchThePlainMeanOfEachColumn) {
    std::mt19937 rng(13);
    // One buffer serves calls of different sizes, so what an earlier call left in it must not
    // influence a later one.
    std::vector<u32> scratch;
    for (int n : {1, 2, 5, 33, 200})
        for (int columns : {1, 3, 4, 8, 10})
            for (int k : {0, 1, 2, 3, 11, 101, 1001}) {
                // Columns side by side in rows of 11 words; the words outside the block stay as they are.
                const std::vector<u32> image = RandomLine(rng, 11 * n);
                std::vector<u32> out = image;
                // The block starts at column 1 of 11, so column 0 is always outside it, and with
                // 10 columns the block ends exactly at the row's end.
                videofx::BoxBlurColumnsInPlace(out.data() + 1, 11, columns, n, k, scratch);
                for (int c = 0; c < 11; c++) {
                    std::vector<u32> column(static_cast<size_t>(n));
                    for (int i = 0; i < n; i++) column[size_t(i)] = image[size_t(i) * 11 + size_t(c)];
                    const bool inBlock = c >= 1 && c < 1 + columns;
                    // Columns outside the block must equal the original image, those inside the
                    // reference blur of their original content.
                    const std::vector<u32> want = inBlock ? ReferenceBoxBlur(column, k) : column;
                    for (int i = 0; i < n; i++)
                        ASSERT_EQ(out[size_t(i) * 11 + size_t(c)], want[size_t(i)])
                            << "n " << n << " columns " << columns << " k " << k << " column " << c << " row "
                            << i;
                }
            }
}

TEST(VideoBoxBlur, WideWindowsOnLongLinesKeepExactMeans) {
    // Windows of tens of thousands of pixels, far beyond the counts divided by one multiply.
    const int n = 100000;
    std::mt19937 rng(17);
    const std::vector<u32> line = RandomLine(rng, n);
    // Entry i + 1 holds the channel sums of pixels 0 .. i, and entry 0 is zero. Any window's sum
    // is then a difference of two entries, which keeps the check quick however wide the window is.
    std::vector<u64> prefix(size_t(n + 1) * 4, 0);
    for (int i = 0; i < n; i++)
        for (int c = 0; c < 4; c++)
            prefix[size_t(i + 1) * 4 + size_t(c)] =
                prefix[size_t(i) * 4 + size_t(c)] + ((line[size_t(i)] >> (8 * c)) & 255);
    std::vector<u32> out(static_cast<size_t>(n));
    // Half widths of 30000, 64000 and 90000 on a line of 100000 pixels: from windows that fit in
    // the middle to ones cut at one or both ends.
    for (int k : {2 * 30000 + 1, 2 * 64000, 2 * 90000 + 1}) {
        videofx::BoxBlurLine(line.data(), out.data(), n, k);
        const int h = k / 2;
        for (int i = 0; i < n; i += 7) {
            // The window runs from i - h + 1 to i + h, cut to the line. For i = 0 and h = 30000
            // that is pixels 0 .. 30000, so the divisor is 30001.
            const int first = std::max(0, i - h + 1), last = std::min(n - 1, i + h);
            u32 want = 0;
            for (int c = 0; c < 4; c++) {
                const u64 sum =
                    prefix[size_t(last + 1) * 4 + size_t(c)] - prefix[size_t(first) * 4 + size_t(c)];
                // Integer division truncates, and the blur must match that exactly in each
                // channel.
                want |= u32(sum / u64(last - first + 1)) << (8 * c);
            }
            ASSERT_EQ(out[size_t(i)], want) << "k " << k << " at " << i;
        }
    }
    // A white line stays white: sums that are exact multiples must not come out one short.
    std::vector<u32> white(static_cast<size_t>(n), 0xFFFFFFFFu);
    // Here the sum is 255 times the pixel count, so a quotient even slightly too small would
    // truncate to 254.
    videofx::BoxBlurLine(white.data(), out.data(), n, 2 * 64999 + 1);
    for (u32 v : out) ASSERT_EQ(v, 0xFFFFFFFFu);
}

} // namespace
