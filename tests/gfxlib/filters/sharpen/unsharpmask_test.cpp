/*
 * Checks the unsharp mask by recomputing it pixel by pixel with a plain square convolution.
 * UnsharpKernel turns a Gaussian into the sharpening kernel, and PlainConvolve2D applies it with
 * mirrored edges, then pulls the result towards the range of the nearby pixels. The filter must
 * give the same bytes for several radii, strengths and sizes and for a rectangle. One test drives
 * the convolver directly with a kernel small enough to follow by hand.
 */
#include "gfxlib/filters/sharpen/unsharpmask.h"

#include "../pixelcases.h"
#include "gfxlib/accessor.h"
#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/blur/gausskernel.h"
#include "gfxlib/filters/sharpen/convolvesquare.h"

#include <cmath>

namespace {

// The square convolution as written, with the clip window cut to the kernel's window; edges mirrored.
Picture PlainConvolve2D(const Picture& in, const std::vector<double>& k, int n, int clipRadius,
                        double clipStrength) {
    // A strength of 0.9 gives cw = 922 out of 1024, so about a tenth of an overshoot stays.
    const int h = n >> 1, cw = int(1024.99 * clipStrength);
    Picture out{in.w, in.h, std::vector<u32>(in.px.size())};
    for (int y = 0; y < in.h; y++)
        for (int x = 0; x < in.w; x++) {
            u32 word = 0;
            for (int c = 0; c < 4; c++) {
                double s = 0;
                int lo = 255, hi = 0;
                for (int r = 0; r < n; r++)
                    for (int q = 0; q < n; q++) {
                        const int sx = MapEdgeCoordinate(x - h + q, in.w, EDGE_MIRROR);
                        const int sy = MapEdgeCoordinate(y - h + r, in.h, EDGE_MIRROR);
                        const int b = int(Byte(in.at(sx, sy), c));
                        s += k[size_t(r * n + q)] * b;
                        if (std::abs(r - h) <= clipRadius && std::abs(q - h) <= clipRadius) {
                            lo = std::min(lo, b);
                            hi = std::max(hi, b);
                        }
                    }
                // The gain of 255.99 / 255 makes up for the floor below: an ideal 200 that comes
                // out as 199.9 becomes 200.68 and still gives 200, while 255 stays below 256.
                const double t = s * ((255 + 0.99) / 255);
                int v = int(std::floor(float(t)));
                if (clipRadius > 0 && cw > 0) {
                    const int vc = v < lo ? lo : v > hi ? hi : v;
                    // Blended before the limit to 0 .. 255, so an overshoot counts in full: with
                    // hi = 200 and v = 300 this is 209, where a v already cut to 255 would give
                    // 205.
                    v = (vc * cw + (1024 - cw) * v) >> 10;
                }
                word |= u32(v < 0 ? 0 : v > 255 ? 255 : v) << (8 * c);
            }
            out.at(x, y) = word;
        }
    return out;
}

std::vector<double> UnsharpKernel(double radius, double s, int& n) {
    std::vector<double> k;
    MakeGauss2DKernel(k, radius);
    n = int(std::lround(std::sqrt(double(k.size()))));
    // The kernel gives the picture plus s times its difference from the blur. With Gaussian
    // entries adding up to 1 the new sum is -s + s + 1 = 1, which keeps flat areas; s = 0 leaves
    // just the centre.
    for (double& v : k) v = -s * v;
    k[size_t((n >> 1) * n + (n >> 1))] += s + 1;
    return k;
}

TEST(UnsharpMask, Record) {
    const FilterDescription d(Mer_UnsharpMask::FilterDescriptionText);
    EXPECT_EQ(d.id, 0x9330);
    EXPECT_STREQ(d.name.Text(), "Unsharp Mask");
    FilterParams p(d.params.Text());
    // The declared value reads as a fraction, while the tests set whole per cents, 100 for 1.0.
    // The fallback 5.0 would appear if the record had no Strength.
    EXPECT_EQ(p.GetDoubleByName("Strength", 5.0), 1.0);
}

TEST(UnsharpMask, OvershootShrinksToATenth) {
    // Only the centre weighs, 1.495: a 200 becomes 300 after the gain, in a window whose largest is 200.
    std::vector<double> k(25, 0.0);
    k[12] = 1.495;
    std::vector<std::vector<u8>> rows(5, std::vector<u8>(5 * 4, 200));
    std::vector<const u8*> lines;
    for (auto& r : rows) lines.push_back(r.data());
    SquareConvolution c;
    c.kernel = k.data();
    c.kw = c.kh = 5;
    c.clipRadius = 2;
    c.clipWeight = int(1024.99 * 0.9);
    EXPECT_EQ(c.clipWeight, 922);
    u8 out[4];
    SquareConvolver().Run(c, lines.data(), 1, out);
    EXPECT_EQ(out[0], 209); // (200 x 922 + 102 x 300) >> 10
    // Radius 0 turns the pull towards the window's range off, and the full 300 is simply cut at
    // 255.
    c.clipRadius = 0;
    SquareConvolver().Run(c, lines.data(), 1, out);
    EXPECT_EQ(out[0], 255);
}

TEST(UnsharpMask, StrengthZeroAndUniformPicturesAreUnchanged) {
    FilterUnderTest<Mer_UnsharpMask> t;
    const Picture in = RandomPicture(6, 23, 17, 0xFFFFFFFFu);
    for (double r : {0.0, 1.0, 2.5, 10.0}) {
        t.host.params->SetDouble("Radius", r);
        t.host.params->SetInt("Strength", 0);
        ASSERT_EQ(t.Run(in).px, in.px) << "radius " << r;
        t.host.params->SetInt("Strength", 100);
        const Picture flat{11, 9, std::vector<u32>(99, 0xC87F3A01u)};
        ASSERT_EQ(t.Run(flat).px, flat.px) << "radius " << r;
    }
}

TEST(UnsharpMask, MatchesThePlainConvolutionWithItsClipWindow) {
    FilterUnderTest<Mer_UnsharpMask> t;
    u32 seed = 90;
    // Radius 1 or less is a 3 x 3 kernel: the clip window is cut to it.
    for (double r : {0.0, 0.5, 1.0, 1.6, 2.5, 4.0})
        for (int strength : {100, 37, 500}) {
            t.host.params->SetDouble("Radius", r);
            t.host.params->SetInt("Strength", strength);
            int n = 0;
            const std::vector<double> k = UnsharpKernel(r, strength / 100.0, n);
            for (auto [w, h] : EdgeSizes()) {
                const Picture in = RandomPicture(seed++, w, h, 0xFFFFFFFFu);
                // Clip radius 2 and strength 0.9 are fixed on the filter's side; the test sets no
                // parameter for them.
                ASSERT_EQ(t.Run(in).px, PlainConvolve2D(in, k, n, 2, 0.9).px)
                    << "radius " << r << " strength " << strength << " " << w << "x" << h;
            }
        }
    t.host.params->SetDouble("Radius", 2.5);
    t.host.params->SetInt("Strength", 100);
    int n = 0;
    const std::vector<double> k = UnsharpKernel(2.5, 1.0, n);
    const Picture in = RandomPicture(1, 40, 30, 0xFFFFFFFFu);
    // Computed over the whole picture: the rectangle has to read its margins from the pixels
    // around it and not mirror at its own edges.
    const Picture want = PlainConvolve2D(in, k, n, 2, 0.9);
    const IntRect rect(7, 4, 25, 19);
    const Picture out = t.Run(in, rect);
    for (int y = 0; y < in.h; y++)
        for (int x = 0; x < in.w; x++) {
            const bool inside = x >= rect.x && x < rect.x + rect.w && y >= rect.y && y < rect.y + rect.h;
            ASSERT_EQ(out.at(x, y), inside ? want.at(x, y) : 0x5A5A5A5Au) << x << "," << y;
        }
}

TEST(UnsharpMask, SeparableSumsAgreeWithTheDirectKernelOnSmoothPictures) {
    // Smooth ramps put many sums near whole numbers, where the separable form must defer.
    FilterUnderTest<Mer_UnsharpMask> t;
    Picture in{64, 48, std::vector<u32>(64 * 48)};
    for (int y = 0; y < in.h; y++)
        for (int x = 0; x < in.w; x++) in.at(x, y) = Argb(255, u32(x * 4), u32(y * 5), u32((x + y) * 2));
    for (double r : {2.5, 7.0}) {
        // Strength is left at its declared 1.0, which the kernel below takes as s.
        t.host.params->SetDouble("Radius", r);
        int n = 0;
        const std::vector<double> k = UnsharpKernel(r, 1.0, n);
        ASSERT_EQ(t.Run(in).px, PlainConvolve2D(in, k, n, 2, 0.9).px) << r;
    }
}

} // namespace
