/*
 * Tests the Gaussian kernel builders and the blur that uses them. The kernel's sizes and weights
 * are checked first, then the filter is compared with hand-worked pixels and with two plain
 * passes. The reference passes run along lines first and then down columns, with a truncation to
 * bytes after each, so they must keep that order to match exactly.
 */
#include "gfxlib/filters/blur/gaussblur.h"

#include "../pixelcases.h"
#include "convolvereference.h"
#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/blur/gausskernel.h"
#include "gfxlib/filters/blur/subconv1d.h"

namespace {

TEST(GaussKernel, SizesAndValues) {
    std::vector<double> k;
    // The sizes tested here fit 2 * ceil(radius) + 1, held between 3 and 121. Radius 2.5 gives 7,
    // 1.01 gives 5, and 100 gives 121 instead of 201. Radius 0 still yields a usable kernel of 3.
    MakeGaussKernel(k, 2.5);
    ASSERT_EQ(k.size(), 7u);
    const double want[7] = {0.0236, 0.0973, 0.2278, 0.3026, 0.2278, 0.0973, 0.0236};
    double sum = 0;
    for (size_t i = 0; i < 7; i++) {
        EXPECT_NEAR(k[i], want[i], 5e-5) << i;
        sum += k[i];
    }
    EXPECT_NEAR(sum, 1.0, 1e-15);
    MakeGaussKernel(k, 0.1);
    ASSERT_EQ(k.size(), 3u);
    EXPECT_LT(k[0], 1e-70);
    // The neighbours are too small to change a double near 1, so the centre weight is exactly 1.
    EXPECT_EQ(k[1], 1.0);
    MakeGaussKernel(k, 100);
    EXPECT_EQ(k.size(), 121u);
    MakeGaussKernel(k, 0);
    EXPECT_EQ(k.size(), 3u);
    MakeGaussKernel(k, 1.0);
    EXPECT_EQ(k.size(), 3u);
    MakeGaussKernel(k, 1.01);
    EXPECT_EQ(k.size(), 5u);
}

TEST(GaussKernel, TwoDimensionalIsTheOuterProduct) {
    std::vector<double> line, square;
    MakeGaussKernel(line, 1.7);
    MakeGauss2DKernel(square, 1.7);
    ASSERT_EQ(square.size(), line.size() * line.size());
    // Stored row by row; the products must be exact, since no tolerance is given.
    for (size_t r = 0; r < line.size(); r++)
        for (size_t q = 0; q < line.size(); q++) EXPECT_EQ(square[r * line.size() + q], line[r] * line[q]);
}

TEST(GaussBlur, Records) {
    const FilterDescription d(Mer_GaussBlur::FilterDescriptionText);
    EXPECT_EQ(d.id, 0x9320);
    EXPECT_STREQ(d.name.Text(), "Gaussian Blur");
    const FilterDescription stage(Mer_SubConv1D::FilterDescriptionText);
    EXPECT_EQ(stage.id, 0x9300);
    EXPECT_STREQ(stage.name.Text(), "Convolution SubFilter");
}

TEST(GaussBlur, SingleBrightPixelAfterBothPasses) {
    FilterUnderTest<Mer_GaussBlur> t;
    Picture in{15, 15, std::vector<u32>(15 * 15, 0xFF000000u)};
    in.at(7, 7) = 0xFFFFFFFFu;
    // Runs with the default radius, whose results fit the 7-weight kernel of radius 2.5. The
    // centre is 255 * 0.3026, truncated to 77, then 77 * 0.3026, truncated to 23.
    const Picture out = t.Run(in);
    // The line pass gives 6, 24, 58, 77, 58, 24, 6 and is truncated before the column pass.
    EXPECT_EQ(Byte(out.at(7, 7), 2), 23u);
    EXPECT_EQ(Byte(out.at(7, 6), 2), 17u);
    EXPECT_EQ(Byte(out.at(7, 8), 2), 17u);
    EXPECT_EQ(Byte(out.at(7, 7), 3), 255u);
    // Four pixels from the bright one, just beyond the kernel's reach of three.
    EXPECT_EQ(out.at(7, 3), 0xFF000000u);
    EXPECT_EQ(out.at(3, 7), 0xFF000000u);
    // Symmetric both ways.
    for (int d = 1; d <= 3; d++) {
        EXPECT_EQ(out.at(7 + d, 7), out.at(7 - d, 7));
        EXPECT_EQ(out.at(7, 7 + d), out.at(7, 7 - d));
    }
}

TEST(GaussBlur, UniformStaysUniform) {
    FilterUnderTest<Mer_GaussBlur> t;
    for (double r : {0.1, 2.5, 10.0, 100.0}) {
        t.host.params->SetDouble("Radius", r);
        // The conversion scales 200 to about 200.78 before truncating, so a kernel sum slightly
        // below 1 does not drop it to 199. At radius 100 the kernel reaches 60 pixels each way,
        // far past this 9 x 5 picture.
        const Picture out = t.Run(Picture{9, 5, std::vector<u32>(45, 0xC8C8C8C8u)});
        for (u32 p : out.px) ASSERT_EQ(p, 0xC8C8C8C8u) << "radius " << r;
    }
}

TEST(GaussBlur, MatchesTwoPlainPassesWithMirroredEdges) {
    FilterUnderTest<Mer_GaussBlur> t;
    u32 seed = 40;
    for (double r : {0.1, 1.0, 2.5, 3.7, 12.0})
        for (auto [w, h] : EdgeSizes()) {
            t.host.params->SetDouble("Radius", r);
            std::vector<double> k;
            MakeGaussKernel(k, r);
            const Picture in = RandomPicture(seed++, w, h, 0xFFFFFFFFu);
            const Picture want = PlainConvolvePass(PlainConvolvePass(in, k, 0), k, 1);
            ASSERT_EQ(t.Run(in).px, want.px) << "radius " << r << " " << w << "x" << h;
        }
    // A rectangle away from the origin reads its margins from the picture around it.
    t.host.params->SetDouble("Radius", 4.2);
    std::vector<double> k;
    MakeGaussKernel(k, 4.2);
    const Picture in = RandomPicture(9, 50, 40, 0xFFFFFFFFu);
    const Picture want = PlainConvolvePass(PlainConvolvePass(in, k, 0), k, 1);
    // Radius 4.2 reaches 5 pixels, and the rectangle lies at least 6 from every picture edge.
    // Mirroring at the rectangle's own borders would therefore show as a difference.
    const IntRect rect(11, 6, 23, 17);
    const Picture out = t.Run(in, rect);
    for (int y = 0; y < in.h; y++)
        for (int x = 0; x < in.w; x++) {
            const bool inside = x >= rect.x && x < rect.x + rect.w && y >= rect.y && y < rect.y + rect.h;
            ASSERT_EQ(out.at(x, y), inside ? want.at(x, y) : 0x5A5A5A5Au) << x << "," << y;
        }
}

} // namespace
