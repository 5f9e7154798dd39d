/*
 * Compares the detail sketch filters with slow, plain reference code, bit for bit. A detail sketch
 * is a horizontal kernel pass, a vertical one, and a line stage that scales the result and may
 * invert it or treat it byte by byte. Fine Sketch wraps that chain and maps its intensity to the
 * multiplier; the charcoal tests multiply a detail sketch with an edge sketch of the same input.
 * Other tests pin the limits: flat pictures, tiny radii, capped multipliers and pixels with too
 * few bytes.
 */
#include "gfxlib/filters/sketch/sketchdetail.h"

#include "../pixelcases.h"
#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/sketch/blurdetail.h"
#include "gfxlib/filters/sketch/detailkernel.h"
#include "gfxlib/filters/sketch/sketchcombine.h"
#include "gfxlib/filters/sketch/sketchdetailline.h"
#include "gfxlib/filters/sketch/sketchedge.h"
#include "gfxlib/filters/sketch/userfinesketch.h"
#include "sketchreference.h"

#include <algorithm>

namespace {

std::vector<float> KernelFor(double r) {
    FilterConvolution conv;
    BuildDetailKernel(conv, r);
    return conv.kernel;
}

// Reference for the whole detail chain: the pass with rx runs in direction 0, its result goes
// through the pass with ry in direction 1, then through the line stage. Take care with the last
// two arguments: this function takes multiplier before operation, PlainDetailLine takes them the
// other way round, and as both are int the compiler will not notice a swap.
Picture PlainDetailSketch(const Picture& in, double rx, double ry, int multiplier, int operation) {
    return PlainDetailLine(PlainDetailPass(PlainDetailPass(in, KernelFor(rx), 0), KernelFor(ry), 1),
                           operation, multiplier);
}

TEST(SketchDetail, Records) {
    struct Case {
        const char* record;
        int id;
        const char* name;
    };
    for (const Case& c : {Case{FilterSketchDetail::FilterDescriptionText, 0xAF20, "Sketch Detail"},
                          Case{FilterSketchDetailLine::FilterDescriptionText, 0x1010, "Sketch Detail Line"},
                          Case{FilterUserFineSketch::FilterDescriptionText, 0xAF21, "Fine Sketch"},
                          Case{FilterSketchCombine::FilterDescriptionText, 0x100F, "Sketch Combine"}}) {
        const FilterDescription d(c.record);
        EXPECT_EQ(d.id, c.id);
        EXPECT_STREQ(d.name.Text(), c.name);
    }
}

TEST(SketchDetailLine, EachOperation) {
    struct Case {
        int operation, multiplier;
        u32 in, want;
    };
    // The top byte is treated like the other three: it enters the mean, (16 + 32 + 48 + 64) / 4 =
    // 40 = 0x28, and is overwritten or inverted with them, 255 - 40 = 0xD7. Colour mode scales
    // each byte alone and holds it at 255: with a factor of 50, bytes 1, 2 and 6 become 50, 100
    // and, from 300, 255.
    const Case cases[] = {
        // Multiplier 100 is a factor of 1: the mean of the four bytes, truncated.
        {FilterSketchDetailLine::kDifference, 100, 0x10203040u, 0x28282828u},
        {FilterSketchDetailLine::kDifferenceInverted, 100, 0x10203040u, 0xD7D7D7D7u},
        {FilterSketchDetailLine::kDifferenceInverted, 1000, 0u, 0xFFFFFFFFu},
        {FilterSketchDetailLine::kDifference, 1000, 0u, 0u},
        // Ten times the mean 40 is 400, held at 255.
        {FilterSketchDetailLine::kDifference, 1000, 0x10203040u, 0xFFFFFFFFu},
        {FilterSketchDetailLine::kDifferenceInverted, 1000, 0x10203040u, 0u},
        // Byte by byte: 2.5 x 0x10, 0x20, 0x30, 0x40 = 40, 80, 120, 160.
        {FilterSketchDetailLine::kDifferenceColor, 250, 0x10203040u, 0x285078A0u},
        {FilterSketchDetailLine::kDifferenceColor, 5000, 0x00010206u, 0x003264FFu},
        // Multiplier 1: q = 655, about a 400th of the byte sum.
        {FilterSketchDetailLine::kDifference, 1, 0xFFFFFFFFu, 0x02020202u},
    };
    FilterUnderTest<FilterSketchDetailLine> t;
    for (const Case& c : cases) {
        t.host.params->SetInt(FilterSketchDetailLine::kOperation, c.operation);
        t.host.params->SetInt(FilterSketchDetailLine::kMultiplier, c.multiplier);
        EXPECT_EQ(RunPixel(t, c.in), c.want) << c.operation << " " << c.multiplier << " " << std::hex << c.in;
    }
}

TEST(SketchDetailLine, RowsMatchThePlainForm) {
    FilterUnderTest<FilterSketchDetailLine> t;
    for (int operation : {0, 1, 2})
        for (int multiplier : {1, 99, 100, 1562, 5000, 9000}) {
            t.host.params->SetInt(FilterSketchDetailLine::kOperation, operation);
            t.host.params->SetInt(FilterSketchDetailLine::kMultiplier, multiplier);
            // The filter is given the raw 9000 but must act as if it were 5000; the plain form
            // does not get the raw value, so the limit is applied here.
            const int held = multiplier > 5000 ? 5000 : multiplier;
            ExpectPointwise(t, [&](u32 p) {
                return PlainDetailLine(Picture{1, 1, {p}}, operation, held).px[0];
            });
        }
}

TEST(FineSketch, IntensityMapping) {
    struct Case {
        int intensity, multiplier;
    };
    // The expected values fit 50i + i * i / 2 with the fraction dropped: 25 gives 1250 + 312.5, so
    // 1562, and 100 gives 5000 + 5000 = 10000. The function itself applies no limit, hence the 0
    // and the 10000.
    for (const Case& c : {Case{0, 0}, Case{1, 50}, Case{25, 1562}, Case{50, 3750}, Case{100, 10000}})
        EXPECT_EQ(FineSketchMultiplier(c.intensity), c.multiplier) << c.intensity;
    // Through the network: the detail stage holds 0 to its minimum 1, the line stage 10000 to 5000.
    FilterUnderTest<FilterUserFineSketch> t;
    auto* fine = static_cast<FilterUserFineSketch*>(t.filter.get());
    auto* detail = static_cast<FilterSketchDetail*>(fine->Stage());
    const Picture in = RandomPicture(2, 7, 5);
    for (const Case& c : {Case{0, 1}, Case{25, 1562}, Case{100, 5000}}) {
        t.host.params->SetInt("Intensity", c.intensity);
        // The multiplier is read back from the innermost stage only after a run with the new
        // intensity, since the same filter object serves all three cases.
        t.Run(in);
        EXPECT_EQ(detail->Line()->host->params->GetIntByName(FilterSketchDetailLine::kMultiplier, 0),
                  c.multiplier)
            << c.intensity;
    }
}

TEST(FineSketch, MatchesThePlainChain) {
    struct Case {
        int rx, ry, intensity, style;
    };
    FilterUnderTest<FilterUserFineSketch> t;
    u32 seed = 900;
    for (const Case& c : {Case{10, 10, 25, 1}, Case{1, 100, 100, 1}, Case{3, 2, 0, 0}, Case{30, 30, 40, 2}}) {
        FilterParams& p = *t.host.params;
        p.SetInt("Horizontal Radius", c.rx);
        p.SetInt("Vertical Radius", c.ry);
        p.SetInt("Intensity", c.intensity);
        p.SetInt("Style", c.style);
        // Repeats the two limits of the network, so intensity 0 is drawn with multiplier 1, not 0.
        const int multiplier = std::min(std::max(FineSketchMultiplier(c.intensity), 1), 5000);
        // Widths and heights down to 1 and 3 are far smaller than the radii of 30 and 100, so
        // kernels reaching well past both borders are compared as well.
        for (auto [w, h] : {std::pair{23, 17}, std::pair{1, 9}, std::pair{40, 3}}) {
            const Picture in = RandomPicture(seed++, w, h);
            ASSERT_EQ(t.Run(in).px, PlainDetailSketch(in, c.rx, c.ry, multiplier, c.style).px)
                << c.rx << "/" << c.ry << "/" << c.intensity << "/" << c.style << " " << w << "x" << h;
        }
    }
}

TEST(FineSketch, FlatPicturesAreWhitePaper) {
    FilterUnderTest<FilterUserFineSketch> t;
    for (int intensity : {0, 25, 100}) {
        t.host.params->SetInt("Intensity", intensity);
        // White at intensity 100 demands that the passes leave exactly 0 on a flat picture. With a
        // factor of 50, a single byte one level too high would add 50 / 4, cut to 12, and the
        // inverted result would be 243 instead of 255.
        const Picture out = t.Run(Picture{16, 9, std::vector<u32>(144, 0xFF6A4E30u)});
        for (u32 p : out.px) ASSERT_EQ(p, 0xFFFFFFFFu) << intensity;
    }
}

// Sets both radii alike and leaves the other charcoal parameters as they are.
void SetCharcoal(FilterUnderTest<FilterSketchCombine>& t, double radius) {
    t.host.params->SetDouble("Radius X", radius);
    t.host.params->SetDouble("Radius Y", radius);
}

TEST(Charcoal, FlatPicturesAreWhitePaper) {
    FilterUnderTest<FilterSketchCombine> t;
    // Both sketches have to be white for their product to be white, so this also covers the edge
    // stage. The last two radii are too small to use as they stand.
    for (double r : {66.0, 1.0, 0.1, 0.0}) {
        SetCharcoal(t, r);
        const Picture out = t.Run(Picture{14, 10, std::vector<u32>(140, 0xFF3C8AD2u)});
        for (u32 p : out.px) ASSERT_EQ(p, 0xFFFFFFFFu) << r;
    }
}

TEST(Charcoal, MatchesThePlainChain) {
    // The edge sketch times the detail sketch; Multiply and Exponent reach the edge stage truncated.
    struct Case {
        double multiply, exponent;
        int range;
        double rx, ry;
        int multiplier, operation;
    };
    FilterUnderTest<FilterSketchCombine> t;
    u32 seed = 1200;
    for (const Case& c : {Case{200, 32, 2, 66, 66, 1000, 1}, Case{248.2360767, 32, 1, 22, 22, 443, 1},
                          Case{1, 4, 2, 22, 22, 5000, 0}, Case{57.9, 9.99, 0, 2.5, 0.5, 300, 2},
                          Case{100, 10, 2, 0, 0.1, 1000, 1}}) {
        FilterParams& p = *t.host.params;
        p.SetDouble("Multiply", c.multiply);
        p.SetDouble("Exponent", c.exponent);
        p.SetInt("Range", c.range);
        p.SetDouble("Radius X", c.rx);
        p.SetDouble("Radius Y", c.ry);
        p.SetInt("Multiplier", c.multiplier);
        p.SetInt("Operation", c.operation);
        for (auto [w, h] : {std::pair{23, 17}, std::pair{9, 1}, std::pair{33, 4}}) {
            const Picture in = RandomPicture(seed++, w, h);
            // The casts mirror the truncation: 248.2360767 becomes 248, 57.9 becomes 57 and 9.99
            // becomes 9. Rounding would give 58 and 10 and a different tone curve.
            const Picture edge = PlainSketch(in, int(c.multiply), int(c.exponent), c.range, 0xFFFFFF, 0);
            // Drawn from the input, not from the edge sketch: the two branches run side by side.
            // The radii keep their fractions and go in unheld, so BuildDetailKernel must itself
            // cope with the 0 and 0.1 of the last case.
            const Picture detail = PlainDetailSketch(in, c.rx, c.ry, c.multiplier, c.operation);
            ASSERT_EQ(t.Run(in).px, PlainMultiply(edge, detail).px) << c.multiply << " " << w << "x" << h;
        }
    }
}

TEST(Charcoal, RadiusZeroAndATenthDrawTheDetail) {
    // Too small a radius must neither stop the program nor give a kernel that is not a number: it is
    // held at the smallest usable radius, which keeps the finest detail. Grey paper with a patch of
    // one-pixel checks: the checks' light pixels stand out against both neighbours and turn dark.
    Picture in{16, 16, std::vector<u32>(256, 0xFF808080u)};
    // The patch covers 6 to 11 both ways; pixels with an even x + y are the light ones.
    for (int y = 6; y < 12; y++)
        for (int x = 6; x < 12; x++) in.at(x, y) = (x + y) % 2 ? 0xFF202020u : 0xFFE0E0E0u;
    FilterUnderTest<FilterSketchCombine> held;
    SetCharcoal(held, kMinDetailRadius);
    const Picture want = held.Run(in);
    for (double r : {0.0, 0.1}) {
        FilterUnderTest<FilterSketchCombine> t;
        SetCharcoal(t, r);
        const Picture out = t.Run(in);
        EXPECT_EQ(out.px, want.px) << r;
        int dark = 0;
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++) {
                // The patch widened by two pixels on each side. Beyond it the paper must stay pure
                // white, which shows that the held radius keeps the kernel short.
                const bool near = x >= 4 && x < 14 && y >= 4 && y < 14;
                if (!near) {
                    EXPECT_EQ(out.at(x, y), 0xFFFFFFFFu) << r << " at " << x << "," << y;
                }
                // Leaves out the outer ring of the patch, where a check borders on grey paper. The
                // inner 4 by 4 pixels hold 16 checks, half of them light, hence the 8 dark pixels
                // expected below.
                if (x >= 7 && x < 11 && y >= 7 && y < 11 && (x + y) % 2 == 0) {
                    if (Byte(out.at(x, y), 1) < 64) dark++;
                }
            }
        EXPECT_EQ(dark, 8) << r;
    }
}

} // namespace

namespace {

TEST(SketchDetailLine, ThreeBytePixels) {
    const u8 in[] = {10, 20, 30, 200, 250, 255, 0, 0, 1};
    for (int operation : {0, 1, 2}) {
        u8 out[9];
        // A factor of 7 in 16.16 fixed point, 458752.
        const i32 q = (700 << 16) / 100;
        SketchDetailRow(in, out, 3, 3, operation, q);
        for (int i = 0; i < 3; i++) {
            const int s = in[i * 3] + in[i * 3 + 1] + in[i * 3 + 2];
            // Dividing q before multiplying loses a little, and the row code must lose the same.
            // For the first pixel, q / 3 = 152917, times the sum 60 is 9175020, and the shift
            // gives 139, although 7 times the mean 20 is 140.
            int grey = std::min(((q / 3) * s) >> 16, 255);
            if (operation == 1) grey = 255 - grey;
            for (int k = 0; k < 3; k++) {
                const int want = operation == 2 ? std::min((in[i * 3 + k] * q) >> 16, 255) : grey;
                EXPECT_EQ(out[i * 3 + k], want) << operation << " " << i << " " << k;
            }
        }
    }
}

} // namespace

namespace {

// A grey picture has one byte per pixel, less than the line stage can average. EXPECT_DEATH runs
// the block in a child process, so the stop does not end the test program, and it matches the
// message against the child's error output; rewording the assertion or renaming its file text
// breaks this test.
TEST(SketchDetailLineDeath, FewerThanThreeBytesStop) {
    EXPECT_DEATH(
        {
            FilterUnderTest<FilterSketchDetailLine> t;
            KelImage input(4, 2, u32(PF_GRAY8));
            KelImageAccessor in(&input, 0);
            in.format = PF_GRAY8;
            t.host.inputs = {&in};
            KelImage output(4, 2, u32(PF_ARGB32));
            KelImageAccessor out(&output, 0);
            t.filter->Run(IntRect(0, 0, 4, 2), 4, 2);
            t.filter->ProcessLines(&out);
        },
        "Assertion failed: iChannels >= 3, file filter_sketch_detail");
}

} // namespace
