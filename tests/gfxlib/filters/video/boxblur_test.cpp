#include "gfxlib/filters/video/boxblur.h"

#include "boxblurreference.h"

#include <gtest/gtest.h>

#include <random>

namespace {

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
            std::vector<u32> out(size_t(n), 0xDEADBEEFu);
            videofx::BoxBlurLine(in.data(), out.data(), n, k);
            ASSERT_EQ(out, ReferenceBoxBlur(in, k)) << "n " << n << " k " << k;
        }
}

TEST(VideoBoxBlur, WindowReachesOneFurtherAheadThanBehind) {
    // k = 5 (h = 2) over 0, 10, 20, ..., 250, 250: output i averages i - 1 .. i + 2.
    std::vector<u32> in(40);
    for (int i = 0; i < 40; i++) in[size_t(i)] = u32(std::min(10 * i, 250)) * 0x01010101u;
    std::vector<u32> out(in.size());
    videofx::BoxBlurLine(in.data(), out.data(), 40, 5);
    EXPECT_EQ(out[0], 10u * 0x01010101u);   // (0 + 10 + 20) / 3
    EXPECT_EQ(out[1], 15u * 0x01010101u);   // (0 + 10 + 20 + 30) / 4
    EXPECT_EQ(out[10], 105u * 0x01010101u); // (90 + 100 + 110 + 120) / 4
    EXPECT_EQ(out[39], 250u * 0x01010101u);
}

TEST(VideoBoxBlur, WidestChannelSumsStayExact) {
    // All 255 over the longest window the multiply path takes, and beyond it: no rounding drift.
    for (int k : {4095, 4097, 4099, 8193}) {
        std::vector<u32> in(5000, 0xFFFFFFFFu);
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
            const std::vector<u32> want = ReferenceBoxBlur(line, k);
            videofx::BoxBlurLine(line.data(), line.data(), n, k);
            ASSERT_EQ(line, want) << n << " " << k;
        }
}

TEST(VideoBoxBlur, ColumnsWithTheirStridesMatchTheLineBlurOfEachColumn) {
    std::mt19937 rng(7);
    for (int columns : {1, 3, 4, 5, 15, 16, 17, 21, 37, 70, 513, 1030})
        for (int rows : {1, 2, 5, 33})
            for (int k : {1, 2, 5, 11, 67}) {
                const int srcStride = columns + 3, dstStride = columns + 5;
                const std::vector<u32> src = RandomLine(rng, srcStride * rows);
                std::vector<u32> dst(size_t(dstStride) * size_t(rows), 0x5A5A5A5Au);
                videofx::BoxBlurColumns(src.data(), dst.data(), columns, rows, srcStride, dstStride, k);
                for (int x = 0; x < dstStride; x++) {
                    std::vector<u32> column(static_cast<size_t>(rows));
                    for (int y = 0; y < rows; y++) column[size_t(y)] = src[size_t(y * srcStride + x)];
                    const std::vector<u32> want = ReferenceBoxBlur(column, k);
                    for (int y = 0; y < rows; y++)
                        ASSERT_EQ(dst[size_t(y * dstStride + x)], x < columns ? want[size_t(y)] : 0x5A5A5A5Au)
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
    const std::vector<u32> want = ReferenceBoxBlur(column, 9);
    std::vector<u32> other(size_t(rows) * 3, 0);
    videofx::BoxBlurColumn(&image[2], &other[1], rows, stride, 3, 9);
    videofx::BoxBlurColumn(&image[2], &image[2], rows, stride, stride, 9);
    for (int y = 0; y < rows; y++) {
        ASSERT_EQ(image[size_t(y * stride + 2)], want[size_t(y)]) << y;
        ASSERT_EQ(other[size_t(y * 3 + 1)], want[size_t(y)]) << y;
    }
}

} // namespace
