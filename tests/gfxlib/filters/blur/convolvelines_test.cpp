/*
 * Compares the line and column convolutions with sums written out one byte at a time. Random
 * kernels and many widths exercise both the forms that yield bytes and the ones that leave
 * unrounded doubles. In the second group the column sums become the input of the line sums, as a
 * square kernel needs. A last test pins the conversion to bytes with sums inside and outside the
 * byte range.
 */
#include "gfxlib/filters/blur/convolvelines.h"

#include "../pixelcases.h"
#include "convolvereference.h"

#include <random>

namespace {

// Without negative weights the kernel is scaled to sum to 1, like a blur. With them it is left
// unscaled, so sums can leave 0 .. 255 and reach the clamps.
std::vector<double> RandomKernel(std::mt19937& rng, int n, bool withNegative) {
    std::uniform_real_distribution<double> d(withNegative ? -0.6 : 0.0, 1.0);
    std::vector<double> k(static_cast<size_t>(n));
    double sum = 0;
    for (double& v : k) sum += v = d(rng);
    if (!withNegative)
        for (double& v : k) v /= sum;
    return k;
}

TEST(ConvolveLines, VectorFormsMatchThePlainSums) {
    std::mt19937 rng(5);
    for (int n : {1, 2, 3, 7, 21, 121})
        for (int w : {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 33, 100})
            for (bool negative : {false, true}) {
                const std::vector<double> k = RandomKernel(rng, n, negative);
                // The bias is in byte units here: a quarter of full scale is 63.75.
                const double bias = negative ? 0.25 * 255 : 0.0;
                // Output pixel i reads source pixels i .. i + n - 1, so w outputs need w + n - 1
                // inputs. For w = 3 and n = 7 that is 9 pixels, or 36 bytes.
                std::vector<u8> src(size_t(w + n - 1) * 4);
                for (u8& b : src) b = u8(rng());
                std::vector<double> scratch(src.size());
                std::vector<u8> out(size_t(w) * 4, 0x5A);
                ConvolveLine(src.data(), w, k.data(), n, bias, scratch.data(), out.data());
                for (int i = 0; i < w; i++)
                    for (int c = 0; c < 4; c++) {
                        double s = bias;
                        // Terms are added to the bias in kernel order. Floating-point sums depend
                        // on the order, so the reference has to fix one.
                        for (int t = 0; t < n; t++) s += src[size_t(i + t) * 4 + size_t(c)] * k[size_t(t)];
                        ASSERT_EQ(out[size_t(i) * 4 + size_t(c)], PlainConvolvedByte(s))
                            << "line n " << n << " w " << w << " pixel " << i;
                    }

                std::vector<std::vector<u8>> rows(size_t(n), std::vector<u8>(size_t(w) * 4));
                std::vector<const u8*> lines;
                for (auto& r : rows) {
                    for (u8& b : r) b = u8(rng());
                    lines.push_back(r.data());
                }
                ConvolveColumns(lines.data(), n, w, k.data(), bias, out.data());
                for (int j = 0; j < w * 4; j++) {
                    double s = bias;
                    for (int t = 0; t < n; t++) s += rows[size_t(t)][size_t(j)] * k[size_t(t)];
                    ASSERT_EQ(out[size_t(j)], PlainConvolvedByte(s))
                        << "columns n " << n << " w " << w << " byte " << j;
                }

                // The unrounded sums of the square kernels, down the same columns and then along them.
                std::vector<double> columns(size_t(w + n - 1) * 4), sums(size_t(w) * 4);
                // The rows are n - 1 pixels wider than the output, because the line pass that
                // follows uses up that margin.
                std::vector<std::vector<u8>> wide(size_t(n), std::vector<u8>(columns.size()));
                std::vector<const u8*> wideLines;
                for (auto& r : wide) {
                    for (u8& b : r) b = u8(rng());
                    wideLines.push_back(r.data());
                }
                // The width is passed in bytes here, whereas ConvolveColumns above takes it in
                // pixels.
                SumColumns(wideLines.data(), n, int(columns.size()), k.data(), columns.data());
                for (size_t j = 0; j < columns.size(); j++) {
                    double c = 0;
                    for (int t = 0; t < n; t++) c += wide[size_t(t)][j] * k[size_t(t)];
                    // The doubles are compared exactly, without a tolerance, so adding the terms
                    // in another order could already fail.
                    ASSERT_EQ(columns[j], c) << "column sums n " << n << " w " << w << " byte " << j;
                }
                SumAlongLine(columns.data(), w, k.data(), n, sums.data());
                for (int i = 0; i < w; i++)
                    for (int c = 0; c < 4; c++) {
                        double t = 0;
                        for (int m = 0; m < n; m++)
                            t += columns[size_t(i + m) * 4 + size_t(c)] * k[size_t(m)];
                        ASSERT_EQ(sums[size_t(i) * 4 + size_t(c)], t) << "line sums n " << n << " w " << w;
                    }
            }
}

TEST(ConvolveLines, FullScaleStaysFullAndSumsAreClamped) {
    const double one[] = {1.0};
    const double big[] = {3.0}, negative[] = {-1.0};
    const u8 src[4] = {255, 0, 100, 200};
    u8 out[4];
    std::vector<double> scratch(4);
    ConvolveLine(src, 1, one, 1, 0, scratch.data(), out);
    EXPECT_EQ(std::vector<u8>(out, out + 4), (std::vector<u8>{255, 0, 100, 200}));
    ConvolveLine(src, 1, big, 1, 0, scratch.data(), out);
    // 100 and 200 tripled exceed 255 and are clamped, while 0 stays 0.
    EXPECT_EQ(std::vector<u8>(out, out + 4), (std::vector<u8>{255, 0, 255, 255}));
    ConvolveLine(src, 1, negative, 1, 255, scratch.data(), out);
    // Each result is 255 minus the source: 255 gives 0 and 100 gives 155.
    EXPECT_EQ(std::vector<u8>(out, out + 4), (std::vector<u8>{0, 255, 155, 55}));
}

} // namespace
