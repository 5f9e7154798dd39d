/*
 * Checks the detail blur from its kernel up to the whole filter. BuildDetailKernel makes a line
 * kernel of centre 1 with negative neighbours that cancel it, so flat areas go to 0 and only
 * detail remains. DetailConvolveLine and DetailConvolveColumns apply a kernel along and down, in
 * plain and vector forms that must give the same bytes. The blur filter connects a horizontal and
 * a vertical stage, and each needs a kernel whose length fits its radius. The death tests show
 * which condition stops a stage otherwise.
 */
#include "gfxlib/filters/sketch/detailkernel.h"

#include "../pixelcases.h"
#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/sketch/blurdetail.h"
#include "gfxlib/filters/sketch/convolutionhorz.h"
#include "gfxlib/filters/sketch/convolutionvert.h"
#include "gfxlib/filters/sketch/detailconvolve.h"
#include "sketchreference.h"

#include <cmath>
#include <limits>

namespace {

double Sum(const std::vector<float>& k) {
    double s = 0;
    for (float v : k) s += v;
    return s;
}

TEST(DetailKernel, RadiusOne) {
    // e^-3 on both sides of the centre before scaling; -0.5, 1, -0.5 after.
    FilterConvolution conv;
    // Each neighbour is divided by the sum of both, e^-3 / (2 e^-3), so the result is exactly a
    // half whatever the exponent.
    BuildDetailKernel(conv, 1.0);
    ASSERT_EQ(conv.kernel.size(), 3u);
    EXPECT_EQ(conv.kernel[0], -0.5f);
    EXPECT_EQ(conv.kernel[1], 1.0f);
    EXPECT_EQ(conv.kernel[2], -0.5f);
}

TEST(DetailKernel, CentreOneAndZeroSumForEveryRadius) {
    for (double r : {0.3, 0.5, 1.0, 1.5, 2.5, 10.0, 22.0, 66.0, 100.0}) {
        FilterConvolution conv;
        BuildDetailKernel(conv, r);
        const int n = LineKernelHalf(r);
        ASSERT_EQ(conv.kernel.size(), size_t(2 * n + 1)) << r;
        EXPECT_EQ(conv.kernel[size_t(n)], 1.0f) << r;
        // The neighbours share -1 among them, which cancels the centre up to a small remainder.
        EXPECT_NEAR(Sum(conv.kernel), 0.0, 3e-3) << r;
        for (int d = 1; d <= n; d++) {
            EXPECT_EQ(conv.kernel[size_t(n - d)], conv.kernel[size_t(n + d)]) << r;
            EXPECT_LT(conv.kernel[size_t(n + d)], 0.0f) << r;
        }
    }
    // Radius 2.5: n = 3, neighbours e^(-0.48 d^2) over their sum.
    FilterConvolution conv;
    BuildDetailKernel(conv, 2.5);
    const double g1 = std::exp(-0.48), g2 = std::exp(-1.92), g3 = std::exp(-4.32);
    const double total = 2 * (g1 + g2 + g3);
    // With the centre at entry 3, entries 4 to 6 are the right-hand side. total is about 1.557,
    // which makes them -0.397, -0.094 and -0.0085.
    EXPECT_NEAR(conv.kernel[4], -g1 / total, 1e-6);
    EXPECT_NEAR(conv.kernel[5], -g2 / total, 1e-6);
    EXPECT_NEAR(conv.kernel[6], -g3 / total, 1e-6);
}

TEST(DetailKernel, RadiiTooSmallForAFiniteKernelAreHeld) {
    // At 0.28 and below the neighbours vanish against the centre and the centre becomes 0.
    EXPECT_EQ(HeldDetailRadius(0.0), kMinDetailRadius);
    EXPECT_EQ(HeldDetailRadius(0.1), kMinDetailRadius);
    EXPECT_EQ(HeldDetailRadius(-4.0), kMinDetailRadius);
    // A NaN compares false with everything, so it reaches the minimum only if the limit is written
    // with that in mind; std::max, for one, may pass it on.
    EXPECT_EQ(HeldDetailRadius(std::nan("")), kMinDetailRadius);
    EXPECT_EQ(HeldDetailRadius(0.7), 0.7);
    for (double r : {0.0, 0.01, 0.1, 0.2, 0.28, 0.3, std::nan("")}) {
        FilterConvolution conv;
        BuildDetailKernel(conv, r);
        // One neighbour remains on each side even for radius 0; a centre alone would pass the
        // picture through instead of its detail.
        ASSERT_EQ(conv.kernel.size(), 3u) << r;
        for (float v : conv.kernel) EXPECT_TRUE(std::isfinite(v)) << r;
        EXPECT_EQ(conv.kernel[1], 1.0f);
        EXPECT_NEAR(conv.kernel[0], -0.5f, 2e-3) << r;
    }
}

TEST(DetailKernel, LengthAndTapsComeFromOneHalfWidth) {
    struct Case {
        double r;
        int half;
    };
    // A tiny fraction counts as the whole number below it: 1.0005 reads the 3 entries it was given.
    for (const Case& c : {Case{0, 0}, Case{0.3, 1}, Case{1.0, 1}, Case{1.0005, 1}, Case{1.001, 2},
                          Case{1.01, 2}, Case{2.5, 3}, Case{66, 66}, Case{100, 100}}) {
        EXPECT_EQ(LineKernelHalf(c.r), c.half) << c.r;
        // Radius 0 is left out because the two helpers part there: LineKernelHalf(0) is 0, a
        // single tap, while the builder holds the radius at its minimum and gives 3 entries.
        if (c.r > 0) {
            FilterConvolution conv;
            BuildDetailKernel(conv, c.r);
            EXPECT_EQ(conv.kernel.size(), size_t(2 * LineKernelHalf(HeldDetailRadius(c.r)) + 1)) << c.r;
        }
    }
}

TEST(DetailKernel, ScaleMultipliesTheEntriesItCovers) {
    FilterConvolution conv;
    conv.kernel = {1.0f, -2.0f, 0.5f, 3.0f};
    // The first two arguments multiply to the number of entries scaled: 3 x 1 leaves the fourth at
    // 3.0, and the 2 x 2 below takes in all four.
    conv.Scale(3, 1, -2.0);
    EXPECT_EQ(conv.kernel, (std::vector<float>{-2.0f, 4.0f, -1.0f, 3.0f}));
    conv.Scale(2, 2, 0.5);
    EXPECT_EQ(conv.kernel, (std::vector<float>{-1.0f, 2.0f, -0.5f, 1.5f}));
}

TEST(DetailConvolve, ByteRounding) {
    struct Case {
        double sum;
        u8 want;
    };
    // Halves go up, so 127.5 gives 128, and both ends saturate. A NaN gives 255, a rule that the
    // vector forms have to reproduce as well.
    for (const Case& c :
         {Case{-3.0, 0}, Case{0.0, 0}, Case{1e-9, 0}, Case{0.49, 0}, Case{0.5, 1}, Case{127.5, 128},
          Case{254.49, 254}, Case{254.5, 255}, Case{1e9, 255}, Case{std::nan(""), 255}})
        EXPECT_EQ(DetailByte(c.sum), c.want) << c.sum;
}

// Random kernels with the taps the detail blur makes, and awkward ones.
std::vector<float> KernelFor(double r) {
    FilterConvolution conv;
    BuildDetailKernel(conv, r);
    return conv.kernel;
}

TEST(DetailConvolve, RowsMatchThePlainFormOnRandomLines) {
    u32 seed = 300;
    for (double r : {0.0, 0.3, 1.0, 1.7, 4.0, 10.0, 66.0}) {
        // KernelFor(0) would give three taps, because the builder holds the radius, so the single
        // tap is written out.
        const std::vector<float> k = r == 0 ? std::vector<float>{0.75f} : KernelFor(r);
        const int n = int(k.size());
        for (auto [w, h] : EdgeSizes()) {
            (void)h;
            // One block of bytes serves both directions: its first row has the n - 1 extra pixels
            // that w outputs along a line need, and its n rows are the lines for the columns.
            const Picture line = RandomPicture(seed++, w + n - 1, n, 0xFFFFFFFFu);
            const u8* bytes = reinterpret_cast<const u8*>(line.px.data());
            std::vector<const u8*> rows;
            for (int y = 0; y < n; y++) rows.push_back(bytes + size_t(y) * size_t(line.w) * 4);
            std::vector<u8> plain(size_t(w) * 4), plainColumns(size_t(w) * 4);
            for (int i = 0; i < w; i++)
                for (int c = 0; c < 4; c++) {
                    double s = 0, sc = 0;
                    for (int t = 0; t < n; t++) {
                        // The product is rounded to float and only then added in double, tap by
                        // tap. Another order or precision could tip a sum across the .5 where
                        // DetailByte rounds.
                        s += double(float(bytes[size_t(i + t) * 4 + size_t(c)]) * k[size_t(t)]);
                        sc += double(float(rows[size_t(t)][size_t(i) * 4 + size_t(c)]) * k[size_t(t)]);
                    }
                    plain[size_t(i) * 4 + size_t(c)] = DetailByte(s);
                    plainColumns[size_t(i) * 4 + size_t(c)] = DetailByte(sc);
                }
            for (DetailPath path :
                 {DetailPath::kBest, DetailPath::kPlain, DetailPath::kSse2, DetailPath::kAvx2}) {
                // Forms that the machine cannot run are passed over, so how much is compared here
                // depends on the processor.
                if (!DetailPathAvailable(path)) continue;
                std::vector<float> scratch(size_t(w + n - 1) * 4);
                std::vector<u8> fast(size_t(w) * 4), fastColumns(size_t(w) * 4);
                DetailConvolveLine(bytes, w, k.data(), n, scratch.data(), fast.data(), path);
                DetailConvolveColumns(rows.data(), n, w, k.data(), fastColumns.data(), path);
                ASSERT_EQ(fast, plain) << "along, radius " << r << " width " << w << " form " << int(path);
                ASSERT_EQ(fastColumns, plainColumns)
                    << "down, radius " << r << " width " << w << " form " << int(path);
            }
        }
    }
}

TEST(DetailConvolve, ExtremeSumsRoundAsThePlainLoop) {
    // Sums that are not numbers, infinite, far out of range or on the rounding edge, in every form.
    const float inf = std::numeric_limits<float>::infinity();
    // In {inf, 1, -inf} infinities of opposite sign meet and give a NaN within the sum. 0.5 puts
    // odd bytes on a rounding edge: 37 x 0.5 = 18.5 gives 19.
    const std::vector<std::vector<float>> kernels = {{std::nanf("")},  {inf},  {-inf},  {1e30f},
                                                     {-1e30f},         {0.5f}, {-0.5f}, {1.0f, -0.0f, 0.0f},
                                                     {inf, 1.0f, -inf}};
    std::vector<u8> bytes(size_t(40 + 2) * 4);
    for (size_t i = 0; i < bytes.size(); i++) bytes[i] = u8(i * 37 % 256);
    bytes[0] = 0; // a zero byte times infinity is not a number
    for (const std::vector<float>& k : kernels) {
        const int n = int(k.size());
        // Widths just below, at and above 8 leave vector loops with different remainders. The last
        // width makes the taps read exactly 40 of the 42 pixels, whatever n is.
        for (int w : {1, 4, 7, 8, 9, 16, 40 - n + 1}) {
            std::vector<u8> plain(size_t(w) * 4);
            for (int i = 0; i < w; i++)
                for (int c = 0; c < 4; c++) {
                    double s = 0;
                    for (int t = 0; t < n; t++)
                        s += double(float(bytes[size_t(i + t) * 4 + size_t(c)]) * k[size_t(t)]);
                    plain[size_t(i) * 4 + size_t(c)] = DetailByte(s);
                }
            std::vector<const u8*> rows;
            for (int t = 0; t < n; t++) rows.push_back(bytes.data() + size_t(t) * 4);
            for (DetailPath path : {DetailPath::kPlain, DetailPath::kSse2, DetailPath::kAvx2}) {
                if (!DetailPathAvailable(path)) continue;
                std::vector<float> scratch(size_t(w + n - 1) * 4);
                std::vector<u8> along(size_t(w) * 4), down(size_t(w) * 4);
                DetailConvolveLine(bytes.data(), w, k.data(), n, scratch.data(), along.data(), path);
                ASSERT_EQ(along, plain) << k[0] << " width " << w << " form " << int(path);
                // Down the columns line t is the bytes from pixel t on, so output pixel i reads
                // the same bytes as along the line.
                DetailConvolveColumns(rows.data(), n, w, k.data(), down.data(), path);
                ASSERT_EQ(down, plain) << k[0] << " width " << w << " form " << int(path);
            }
        }
    }
}

TEST(DetailBlur, Records) {
    struct Case {
        const char* record;
        int id;
        const char* name;
    };
    for (const Case& c : {Case{FilterBlurDetail::FilterDescriptionText, 0x1000, "Detail Blur"},
                          Case{FilterConvolutionHorz::FilterDescriptionText, 0x1014, "Convolution Horz"},
                          Case{FilterConvolutionVert::FilterDescriptionText, 0x1015, "Convolution Vert"}}) {
        const FilterDescription d(c.record);
        EXPECT_EQ(d.id, c.id);
        EXPECT_STREQ(d.name.Text(), c.name);
    }
}

void SetRadii(FilterUnderTest<FilterBlurDetail>& t, double rx, double ry) {
    t.host.params->SetDouble(FilterBlurDetail::kRadiusX, rx);
    t.host.params->SetDouble(FilterBlurDetail::kRadiusY, ry);
}

TEST(DetailBlur, MatchesTwoPlainPassesWithMirroredEdges) {
    FilterUnderTest<FilterBlurDetail> t;
    u32 seed = 500;
    struct Radii {
        double x, y;
    };
    for (const Radii& r :
         {Radii{1, 1}, Radii{0, 0}, Radii{0.1, 3.5}, Radii{2.5, 1.0005}, Radii{10, 10}, Radii{66, 2}})
        for (auto [w, h] : EdgeSizes()) {
            SetRadii(t, r.x, r.y);
            const Picture in = RandomPicture(seed++, w, h, 0xFFFFFFFFu);
            // The first pass ends in bytes, with negative sums cut to 0, so the order matters:
            // horizontal before vertical, as the filter connects its stages.
            const Picture want = PlainDetailPass(PlainDetailPass(in, KernelFor(r.x), 0), KernelFor(r.y), 1);
            ASSERT_EQ(t.Run(in).px, want.px) << r.x << "/" << r.y << " " << w << "x" << h;
        }
    // A rectangle away from the origin reads its margins from the picture around it.
    SetRadii(t, 3.3, 5);
    const Picture in = RandomPicture(17, 41, 33, 0xFFFFFFFFu);
    // The vertical pass here sees horizontally filtered pixels above and below the rectangle, so
    // the filter has to produce those extra lines too.
    const Picture want = PlainDetailPass(PlainDetailPass(in, KernelFor(3.3), 0), KernelFor(5), 1);
    const IntRect rect(9, 6, 23, 19);
    const Picture out = t.Run(in, rect);
    for (int y = 0; y < in.h; y++)
        for (int x = 0; x < in.w; x++) {
            const bool inside = x >= rect.x && x < rect.x + rect.w && y >= rect.y && y < rect.y + rect.h;
            ASSERT_EQ(out.at(x, y), inside ? want.at(x, y) : 0x5A5A5A5Au) << x << "," << y;
        }
}

TEST(DetailBlur, FlatPicturesLoseEverything) {
    FilterUnderTest<FilterBlurDetail> t;
    for (double r : {0.0, 0.1, 1.0, 50.0}) {
        SetRadii(t, r, r);
        const Picture out = t.Run(Picture{12, 7, std::vector<u32>(84, 0xFFC08040u)});
        // Alpha is convolved like the colours, so even a full alpha ends at 0.
        for (u32 p : out.px) ASSERT_EQ(p, 0u) << r;
    }
}

TEST(DetailBlur, EveryRunConnectsTheStagesOnce) {
    FilterUnderTest<FilterBlurDetail> t;
    auto* blur = static_cast<FilterBlurDetail*>(t.filter.get());
    const Picture in = RandomPicture(8, 9, 9);
    const Picture first = t.Run(in);
    // The second run meets the connections made by the first; adding them again would raise the
    // count below above 3.
    EXPECT_EQ(t.Run(in).px, first.px);
    int count = 0;
    while (blur->GetConnection(count)) count++;
    EXPECT_EQ(count, 3);
    // Followed backwards from the output: the blur takes its input 0 from the vertical stage, and
    // that one from the horizontal stage.
    EXPECT_EQ(blur->GetConnection(blur->FindConnection(blur->Vertical(), 0))->source, blur->Horizontal());
    EXPECT_EQ(blur->GetConnection(blur->FindConnection(blur, 0))->source, blur->Vertical());
}

} // namespace

namespace {

// Runs a filter over an input that delivers lines of another pixel format, into an ARGB32 output.
template <class F> void RunOnFormat(FilterUnderTest<F>& t, u32 format) {
    KelImage input(8, 6, format);
    KelImageAccessor in(&input, 0);
    in.format = format;
    t.host.inputs = {&in};
    KelImage output(8, 6, u32(PF_ARGB32));
    KelImageAccessor out(&output, 0);
    t.filter->Run(IntRect(0, 0, 8, 6), 8, 6);
    t.filter->ProcessLines(&out);
    t.filter->Finish();
    // in is a local object; without this the host would keep a pointer to it after the function
    // returns.
    t.host.inputs.clear();
}

// EXPECT_DEATH runs its statement in a child process and matches the message on the error stream,
// so each filter is built inside its block and the test itself goes on. In the length mismatch,
// radius 1 gives 3 entries where radius 2 needs 5.
TEST(DetailConvolveDeath, ProgrammingErrorsStopWithTheirCondition) {
    // Without the kernel its network builds, a line convolution cannot run.
    EXPECT_DEATH(
        {
            FilterUnderTest<FilterConvolutionHorz> t;
            t.Run(RandomPicture(1, 5, 4));
        },
        "Assertion failed: pMatrix, file filter_convolution");
    EXPECT_DEATH(
        {
            FilterUnderTest<FilterConvolutionVert> t;
            t.Run(RandomPicture(1, 5, 4));
        },
        "Assertion failed: pMatrix, file filter_convolution");
    // A kernel shorter than the radius asks for would be read past its end.
    EXPECT_DEATH(
        {
            FilterUnderTest<FilterConvolutionHorz> t;
            auto& conv = static_cast<FilterConvolutionHorz&>(*t.filter);
            BuildDetailKernel(conv, 1.0);
            t.host.params->SetDouble(FilterConvolutionHorz::kRadius, 2.0);
            t.Run(RandomPicture(1, 5, 4));
        },
        "kernel length");
    // Kernel and radius agree here, 3 entries for radius 1, so only the three-byte pixels are left
    // to stop the stage.
    EXPECT_DEATH(
        {
            FilterUnderTest<FilterConvolutionVert> t;
            auto& conv = static_cast<FilterConvolutionVert&>(*t.filter);
            BuildDetailKernel(conv, 1.0);
            t.host.params->SetDouble(FilterConvolutionVert::kRadius, 1.0);
            RunOnFormat(t, PF_RGB24);
        },
        "Assertion failed: iChannels == 4, file filter_convolution");
}

TEST(DetailConvolve, AKernelOfTheRadiusRuns) {
    FilterUnderTest<FilterConvolutionHorz> t;
    auto& conv = static_cast<FilterConvolutionHorz&>(*t.filter);
    // Outside its network the stage must get both parts by hand, the kernel and the radius it
    // belongs to: 2.5 means 3 pixels on each side, 7 entries.
    BuildDetailKernel(conv, 2.5);
    t.host.params->SetDouble(FilterConvolutionHorz::kRadius, 2.5);
    const Picture in = RandomPicture(6, 17, 3, 0xFFFFFFFFu);
    EXPECT_EQ(t.Run(in).px, PlainDetailPass(in, conv.kernel, 0).px);
    // Radius 0 is one tap.
    conv.kernel = {0.5f};
    // The stage takes Radius as it is, without the builder's minimum. It has to change together
    // with the kernel: 2.5 would still ask for 7 entries and find one.
    t.host.params->SetDouble(FilterConvolutionHorz::kRadius, 0.0);
    EXPECT_EQ(t.Run(in).px, PlainDetailPass(in, conv.kernel, 0).px);
}

} // namespace
