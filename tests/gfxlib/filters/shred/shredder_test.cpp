/*
 * Checks the shredder and its two stages, which sample displaced points cell by cell and blend
 * them over the original. A SourceRule works out the source point, TurnedCells by turning the
 * pixel about its cell's centre and RippledCells by moving it along its ray, and LiteralShred
 * samples and blends through the accessor. The stages are compared with this first; then the
 * combined filter has to choose the stage and convert its parameters. Bytes are compared exactly,
 * so the order of the float steps matters.
 */
#include "gfxlib/filters/shred/shredder.h"

#include "../pixelcases.h"
#include "gfxlib/accessor.h"
#include "gfxlib/blend.h"
#include "gfxlib/filters/shred/shredder1.h"
#include "gfxlib/filters/shred/shredder2.h"

#include <cmath>

namespace {

// A source point per output pixel, as the stages' rules give it.
using SourceRule = std::function<void(int x, int y, float* sx, float* sy)>;

// Each pixel through the accessor itself: the pixel and the bilinear sample with both edges wrapped,
// laid over it by the opacity.
Picture LiteralShred(const Picture& in, const IntRect& r, u32 opacity, const SourceRule& source) {
    auto image = ToImage(in);
    KelImageAccessor acc(image.get(), 0);
    acc.xEdgeMode = EDGE_WRAP;
    acc.yEdgeMode = EDGE_WRAP;
    Picture out{in.w, in.h, std::vector<u32>(in.px.size(), 0x5A5A5A5Au)};
    for (int y = r.y; y < r.y + r.h; y++)
        for (int x = r.x; x < r.x + r.w; x++) {
            u32 p = 0, s = 0;
            acc.GetPixel(x, y, &p);
            float sx, sy;
            source(x, y, &sx, &sy);
            acc.GetPixelBilinear(sx, sy, reinterpret_cast<u8*>(&s));
            out.at(x, y) = BlendPixelOpacity(p, s, BLEND_NORMAL, opacity);
        }
    return out;
}

SourceRule TurnedCells(int w, int h, int parts, int amplitude) {
    const int cw = w / parts, ch = h / parts;
    // The division is in whole numbers, before the cast: 64 pixels in 5 parts give cw = 12, and
    // 1383 / 12 gives 115. An amplitude below the cell width gives no turn at all.
    const float k = float(amplitude / cw);
    return [=](int x, int y, float* sx, float* sy) {
        // w and h must be at least parts, or this divides by zero. Pixels left over at the far
        // side get a cell number of parts or more: with cw = 12, column 60 lies in cell 5.
        const int cellX = x / cw, cellY = y / ch;
        const float cx = float(cw * cellX) + 0.5f * float(cw), cy = float(ch * cellY) + 0.5f * float(ch);
        float dx = float(x) - cx, dy = float(y) - cy;
        float dist = std::sqrt(dx * dx + dy * dy) + 1e-9f;
        // Avoids 0 / 0 at the centre itself, which would carry a NaN into the source point.
        if (dx == 0) dx = 1e-10f;
        const float a = std::atan(dy / dx);
        const float turn = (std::sin(float(cellX) * 0.1f) + std::cos(float(cellY) * 0.1f)) * k;
        const float angle = turn * (3.14159265358979323846f / 180.0f) + a;
        // atan covers only the right half, so points to the left take a negative distance: (-3, 4)
        // has the angle of (3, -4), and -5 times its cosine and sine leads back to (-3, 4).
        if (dx < 0) dist = -dist;
        *sx = cx + std::cos(angle) * dist;
        *sy = cy + std::sin(angle) * dist;
    };
}

SourceRule RippledCells(int w, int h, int parts, int amplitude) {
    // One divisor serves both axes and is no larger than either side, so a cell is at least one
    // pixel: 9 x 3 with 6 parts gives d = 3 and cells of 3 x 1.
    const int d = std::min({w, h, parts});
    const int cw = w / d, ch = h / d;
    return [=](int x, int y, float* sx, float* sy) {
        const float cx = float((x / cw) * cw) + 0.5f * float(cw),
                    cy = float((y / ch) * ch) + 0.5f * float(ch);
        float dx = float(x) - cx, dy = float(y) - cy;
        const float dist = std::sqrt(dx * dx + dy * dy);
        if (dx == 0) dx = 1e-10f;
        const float a = std::atan(dy / dx);
        // The sine of dx x dy / 100 shifts the distance by at most the amplitude; on the centre's
        // row it is 0 and the point stays.
        float r = std::sin(dx * 0.1f * dy * 0.1f) * float(amplitude) + dist;
        if (dx < 0) r = -r;
        *sx = std::max(cx + std::cos(a) * r, 0.0f);
        *sy = std::max(cy + std::sin(a) * r, 0.0f);
        // The limit applies only from w on: at width 10 a source of 9.5 stays as it is, and 10
        // becomes 9.
        if (*sx >= float(w)) *sx = float(w - 1);
        if (*sy >= float(h)) *sy = float(h - 1);
    };
}

TEST(Shredder, TurnedCellsAsTheAccessorSamplesThem) {
    u32 seed = 1;
    for (auto [parts, amplitude] : {std::pair{5, 1383}, {1, 3600}, {3, 1}, {15, 701}}) {
        FilterUnderTest<Tal_Shredder1> t;
        t.host.params->SetInt(Tal_Shredder1::kParts, parts);
        t.host.params->SetInt(Tal_Shredder1::kAmplitude, amplitude);
        for (auto [w, h] :
             std::vector<std::pair<int, int>>{{15, 15}, {16, 31}, {33, 17}, {64, 48}, {97, 11}}) {
            if (w < parts || h < parts) continue;
            const Picture in = RandomPicture(seed++, w, h, 0xFFFFFFFFu);
            const IntRect all(0, 0, w, h);
            ASSERT_EQ(t.Run(in).px, LiteralShred(in, all, 127, TurnedCells(w, h, parts, amplitude)).px)
                << parts << " " << amplitude << " " << w << "x" << h;
            const IntRect r(w / 4, h / 3, w / 2, h / 2);
            ASSERT_EQ(t.Run(in, r).px, LiteralShred(in, r, 127, TurnedCells(w, h, parts, amplitude)).px);
        }
    }
}

TEST(Shredder, RippledCellsAsTheAccessorSamplesThem) {
    u32 seed = 50;
    for (auto [parts, amplitude] : {std::pair{6, 2}, {1, 3600}, {15, 71}, {100, 700}}) {
        FilterUnderTest<Tal_Shredder2> t;
        t.host.params->SetInt(Tal_Shredder2::kParts, parts);
        t.host.params->SetInt(Tal_Shredder2::kAmplitude, amplitude);
        // Pictures smaller than the parts take one cell per pixel.
        for (auto [w, h] : EdgeSizes()) {
            const Picture in = RandomPicture(seed++, w, h, 0xFFFFFFFFu);
            const IntRect all(0, 0, w, h);
            ASSERT_EQ(t.Run(in).px, LiteralShred(in, all, 255, RippledCells(w, h, parts, amplitude)).px)
                << parts << " " << amplitude << " " << w << "x" << h;
        }
        const Picture in = RandomPicture(seed++, 70, 45, 0xFFFFFFFFu);
        const IntRect r(9, 20, 50, 19);
        ASSERT_EQ(t.Run(in, r).px, LiteralShred(in, r, 255, RippledCells(70, 45, parts, amplitude)).px);
    }
}

TEST(Shredder, FewerPixelsThanPartsKeepThePicture) {
    // Turned cells of zero width or height: the input line comes back.
    for (auto [w, h] : {std::pair{9, 40}, {40, 9}, {1, 1}}) {
        FilterUnderTest<Tal_Shredder1> t;
        t.host.params->SetInt(Tal_Shredder1::kParts, 10);
        const Picture in = RandomPicture(7, w, h, 0xFFFFFFFFu);
        EXPECT_EQ(t.Run(in).px, in.px) << w << "x" << h;
        FilterUnderTest<Tal_Shredder> net;
        net.host.params->SetInt(Tal_Shredder::kParts, 10);
        // Distort 0 selects the turned stage, so the combined filter must hand the picture back
        // just as that stage does alone.
        net.host.params->SetInt(Tal_Shredder::kDistort, 0);
        EXPECT_EQ(net.Run(in).px, in.px) << w << "x" << h;
    }
}

TEST(Shredder, DistortChoosesTheStageAndItsAmplitude) {
    struct Case {
        bool distort;
        int amplitude, parts;
        i32 passed; // as read by the stage
    };
    // The two stages get different conversions: 10 becomes 71 for the ripple and 25 becomes 2298
    // for the turn. A ripple of 0 is still passed on as 1.
    for (const Case& c : {Case{true, 10, 15, 71}, Case{false, 100, 10, 3600}, Case{false, 25, 35, 2298},
                          Case{true, 0, 50, 1}}) {
        FilterUnderTest<Tal_Shredder> t;
        t.host.params->SetInt(Tal_Shredder::kDistort, c.distort ? 1 : 0);
        t.host.params->SetInt(Tal_Shredder::kAmplitude, c.amplitude);
        t.host.params->SetInt(Tal_Shredder::kParts, c.parts);
        const Picture in = RandomPicture(u32(c.amplitude), 80, 60);
        const Picture out = t.Run(in);
        auto* net = static_cast<Tal_Shredder*>(t.filter.get());
        ASSERT_NE(net->Chosen(), nullptr);
        FilterParams& stage = *net->Chosen()->host->params;
        // Both stages are read with the first one's names, so the two have to call these
        // parameters the same.
        EXPECT_EQ(stage.GetIntByName(Tal_Shredder1::kAmplitude, 0), c.passed);
        EXPECT_EQ(stage.GetIntByName(Tal_Shredder1::kParts, 0), c.parts);
        const Picture want =
            c.distort ? LiteralShred(in, IntRect(0, 0, 80, 60), 255, RippledCells(80, 60, c.parts, c.passed))
                      : LiteralShred(in, IntRect(0, 0, 80, 60), 127, TurnedCells(80, 60, c.parts, c.passed));
        EXPECT_EQ(out.px, want.px) << c.distort << " " << c.amplitude;
    }
}

TEST(Shredder, RippleOfAmplitudeZeroLeavesAFlatPicture) {
    FilterUnderTest<Tal_Shredder> t;
    t.host.params->SetInt(Tal_Shredder::kAmplitude, 0);
    // All source points in a flat picture have the same colour, so this checks that sampling and
    // blending give it back byte for byte, whatever the displacement.
    const Picture in{50, 40, std::vector<u32>(2000, 0xFF3A7BC4u)};
    EXPECT_EQ(t.Run(in).px, in.px);
}

TEST(Shredder, ProgressReachesTheEndWithOneStageWired) {
    for (int distort : {0, 1}) {
        FilterUnderTest<Tal_Shredder> t;
        t.host.params->SetInt(Tal_Shredder::kDistort, distort);
        t.Run(RandomPicture(2, 40, 20));
        ASSERT_FALSE(t.host.progress.empty());
        EXPECT_GE(t.host.progress.back(), 19.0f / 20.0f) << distort;
    }
}

} // namespace
