/*
 * Runs the distortion filters through RunCase on generated pictures and checks them in two ways.
 * General properties, such as flat colour staying flat, tiny sizes, partial rectangles and
 * progress, are checked over shared tables of cases. Exact shapes are checked against formulas
 * worked out here in double precision: each node function says where a grid node reads from,
 * ReferenceWarp blends those nodes into a picture, and ExpectModel compares it with the filter's
 * output. Supertwirl and Vortex take part only in the flat-colour and tiny-picture tests.
 */
#include "distortreference.h"
#include "distortrun.h"
#include "gfxlib/filters/distort/pinch.h"
#include "gfxlib/filters/distort/ripple.h"
#include "gfxlib/filters/distort/supertwirl.h"
#include "gfxlib/filters/distort/twirl.h"
#include "gfxlib/filters/distort/vortex.h"
#include "gfxlib/filters/distort/water.h"
#include "image/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Every distortion at its strongest, its default and a middle setting.
std::vector<DistortCase> StrongCases() {
    return {
        Case<WaterFilter>("Water", "Amount=100"),
        Case<WaterFilter>("Water", "Amount=10"),
        Case<PinchFilter>("Pinch", "Pinch=100"),
        Case<PinchFilter>("Pinch", "Pinch=-100"),
        Case<PinchFilter>("Pinch", "Pinch=20"),
        Case<TwirlFilter>("Twirl", "Amount=100"),
        Case<TwirlFilter>("Twirl", "Amount=-45"),
        Case<RippleFilter>("Ripple", "Wavelength=1\nAmplitude=100"),
        Case<RippleFilter>("Ripple", "Wavelength=15\nAmplitude=30"),
    };
}

// The grid distortions and the two that look pixels up whole.
std::vector<DistortCase> AllCases() {
    std::vector<DistortCase> all = StrongCases();
    all.push_back(Case<TalvinTwirlFilter>("Supertwirl", "Strength=100\nDeform=100"));
    all.push_back(Case<TalvinTwirlFilter>("Supertwirl", "Strength=50\nDeform=40"));
    all.push_back(Case<CircleInversionsFilter>("Vortex", "Strength=100"));
    all.push_back(Case<CircleInversionsFilter>("Vortex", "Strength=15"));
    return all;
}

// Settings at which each node formula reduces to the identity: the pinch exponent is 2^0 = 1, the
// twirl angle is 0, the ripple factor is 2^0 = 1 and the water jitter is scaled by 0.
std::vector<DistortCase> ZeroCases() {
    return {Case<WaterFilter>("Water", "Amount=0"), Case<PinchFilter>("Pinch", "Pinch=0"),
            Case<TwirlFilter>("Twirl", "Amount=0"),
            Case<RippleFilter>("Ripple", "Wavelength=15\nAmplitude=0")};
}

// With cells of 10 pixels, sizes up to 40x30 sit at the minimum of 4 nodes each way, while 123x77
// gets 12x7. A side of one pixel leaves every grid cell empty along it.
const std::pair<int, int> kSizes[] = {{1, 1}, {2, 5}, {3, 3}, {1, 9}, {9, 1}, {4, 4}, {40, 30}, {123, 77}};

TEST(Distortions, UniformPictureComesOutExactly) {
    for (const DistortCase& c : AllCases())
        for (auto [w, h] : kSizes) {
            // Blending equal values with weights that sum to one gives the value back, so no
            // tolerance is needed wherever a pixel reads from. The four channels differ, so a
            // swapped pair would show.
            const Picture in{w, h, std::vector<u32>(size_t(w) * size_t(h), 0x80C04020u)};
            const Picture out = RunCase(c, in);
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++) ASSERT_EQ(out.at(x, y), 0x80C04020u) << Where(c, x, y, in);
        }
}

TEST(Distortions, TinyPicturesAreDrawnWholeFromTheirOwnColours) {
    // Channels from 0x80 up, so that a pixel left unwritten (0x5A in every channel) shows.
    for (const DistortCase& c : AllCases())
        for (auto [w, h] : kSizes) {
            Picture in = RandomPicture(u32(w * 31 + h), w, h, 0xFFFFFFFFu);
            for (u32& p : in.px) p |= 0x80808080u;
            const Picture out = RunCase(c, in);
            if (w == 1 && h == 1) {
                EXPECT_EQ(out.px, in.px) << c.label;
                continue;
            }
            // Each channel is bounded separately, because comparing whole words would let the top
            // channel hide errors in the others. Interpolation cannot leave the range of its
            // inputs, so a value outside it did not come from the picture.
            for (int k = 0; k < 32; k += 8) {
                u32 lo = 255, hi = 0;
                for (u32 p : in.px) lo = std::min(lo, (p >> k) & 255), hi = std::max(hi, (p >> k) & 255);
                for (int y = 0; y < h; y++)
                    for (int x = 0; x < w; x++) {
                        const u32 v = (out.at(x, y) >> k) & 255;
                        ASSERT_TRUE(v >= lo && v <= hi) << Where(c, x, y, in) << " channel " << k / 8;
                    }
            }
        }
}

TEST(Distortions, NoDistortionIsNearlyTheIdentity) {
    // The grid's nodes start on the source's whole pixels but its cells on the destination's, so
    // the picture is stretched by at most one pixel: on a gentle picture that is a level or two.
    const Picture gentle = SmoothPicture(160, 120, 90.0);
    // At scale 90 the steepest channel, green, changes by about 100 / 72 = 1.4 levels per pixel,
    // so a one-pixel stretch stays within the tolerance of 2.
    for (const DistortCase& c : ZeroCases()) {
        const Picture out = RunCase(c, gentle);
        for (int y = 0; y < gentle.h; y++)
            for (int x = 0; x < gentle.w; x++)
                ASSERT_LE(ChannelDifference(out.at(x, y), gentle.at(x, y)), 2) << Where(c, x, y, gentle);
    }
}

// Moves a node along its ray from the centre, raising its distance d to the power 2^(pinch/100).
// With pinch 100, (0.75, 0.5) has u = 0.5 and d = 0.5; d becomes 0.25, f is 0.5, and the result is
// (0.625, 0.5).
RefPoint PinchNode(double x, double y, int pinch) {
    double u = 2 * x - 1, v = 2 * y - 1;
    const double d = std::hypot(u, v);
    // The centre has no direction and would divide by zero. From d = 1 outward nodes stay put,
    // which joins up without a seam because 1 to any power is 1.
    if (d <= 1e-7 || d >= 1) return {x, y};
    const double f = std::pow(d, std::pow(2.0, pinch / 100.0)) / d;
    u *= f;
    v *= f;
    return {u / 2 + 0.5, v / 2 + 0.5};
}

// Keeps the distance and adds an angle that falls linearly to 0 at the rim: with amount 100 and d
// = 0.5 the node turns by 0.5 * 100 * 0.04 = 2 radians.
RefPoint TwirlNode(double x, double y, int amount) {
    const double u = 2 * x - 1, v = 2 * y - 1;
    const double d = std::hypot(u, v);
    if (d <= 1e-7 || d >= 1) return {x, y};
    const double a = std::atan2(v, u) + (1 - d) * amount * 0.04;
    return {d * std::cos(a) / 2 + 0.5, d * std::sin(a) / 2 + 0.5};
}

RefPoint RippleNode(double x, double y, int wavelength, int amplitude) {
    const double u = 2 * x - 1, v = 2 * y - 1;
    const double d = std::hypot(u, v);
    // The strength ramps up over the first tenth of the radius and is full beyond it. At amplitude
    // 30 the factor stays between 2^-0.3 = 0.81 and 2^0.3 = 1.23. Nothing divides by d, so the
    // centre needs no special case.
    const double k =
        std::pow(2.0, std::min(d / 0.1, 1.0) * amplitude / 100.0 * std::sin(d * 100.0 / wavelength));
    return {u * k / 2 + 0.5, v * k / 2 + 0.5};
}

struct Model {
    DistortCase c;
    // Must equal the filter's own cell size, since it decides how many nodes the reference grid
    // has and where they start.
    int cell;
    NodeMap map;
};

// At scale 9 green changes by up to 14 levels per pixel, so a tolerance of 2 catches a position
// error of about a seventh of a pixel where the slope is steepest.
void ExpectModel(const Model& m, int w, int h) {
    const Picture in = SmoothPicture(w, h, 9.0);
    const Picture out = RunCase(m.c, in);
    const ReferenceResult want = ReferenceWarp(in, m.cell, m.map);
    int checked = 0;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            if (!want.trusted[size_t(y) * size_t(w) + size_t(x)]) continue;
            checked++;
            ASSERT_LE(ChannelDifference(out.at(x, y), want.picture.at(x, y)), 2)
                << Where(m.c, x, y, in) << std::hex << " out " << out.at(x, y) << " want "
                << want.picture.at(x, y);
        }
    // Keeps the test from passing with hardly anything compared, should the map send most pixels
    // near or past the edges.
    EXPECT_GT(checked, w * h / 3) << m.c.label;
}

TEST(Distortions, RippleAndWaterFollowTheirGrids) {
    // Water's jitter: the generator seeded as the filter seeds it, x then y of each node in turn.
    auto water = [](int w, int h, int amount) {
        const int nx = std::max(w / 10, 4), ny = std::max(h / 10, 4);
        // Shared, because the returned map outlives this call and is copied into a NodeMap; the
        // copies all read one table.
        auto jitter = std::make_shared<std::vector<RefPoint>>();
        RandomGenerator random(12345);
        for (int k = 0; k < nx * ny; k++) {
            // The draws come from one sequence, so both their order and the node count matter: one
            // draw too many or too few shifts every later node.
            const double dx = random.NextFloat(-1.0f, 1.0f) * amount * 0.002;
            const double dy = random.NextFloat(-1.0f, 1.0f) * amount * 0.002;
            jitter->push_back({dx, dy});
        }
        return [=](double x, double y) {
            // Recovers the node's index from its start position, which was truncated to a whole
            // pixel. For w = 61 there are 6 nodes; node 1 starts at 12/61, and 12/61 * 5 = 0.98
            // rounds back to 1.
            const int i = int(std::lround(x * (nx - 1))), j = int(std::lround(y * (ny - 1)));
            const RefPoint d = (*jitter)[size_t(j) * size_t(nx) + size_t(i)];
            return RefPoint{x + d.x, y + d.y};
        };
    };
    for (auto [w, h] : {std::pair{120, 90}, std::pair{61, 47}}) {
        ExpectModel({Case<RippleFilter>("Ripple", "Wavelength=15\nAmplitude=30"), 6,
                     [](double x, double y) { return RippleNode(x, y, 15, 30); }},
                    w, h);
        ExpectModel({Case<RippleFilter>("Ripple", "Wavelength=4\nAmplitude=80"), 6,
                     [](double x, double y) { return RippleNode(x, y, 4, 80); }},
                    w, h);
        ExpectModel({Case<WaterFilter>("Water", "Amount=10"), 10, water(w, h, 10)}, w, h);
        ExpectModel({Case<WaterFilter>("Water", "Amount=3"), 10, water(w, h, 3)}, w, h);
    }
}

TEST(Distortions, PinchAndTwirlFollowTheirGrids) {
    // The number in each lambda must match the one in its settings text; nothing ties the two
    // together.
    const Model models[] = {
        {Case<PinchFilter>("Pinch", "Pinch=100"), 10,
         [](double x, double y) { return PinchNode(x, y, 100); }},
        {Case<PinchFilter>("Pinch", "Pinch=-100"), 10,
         [](double x, double y) { return PinchNode(x, y, -100); }},
        {Case<PinchFilter>("Pinch", "Pinch=35"), 10, [](double x, double y) { return PinchNode(x, y, 35); }},
        {Case<TwirlFilter>("Twirl", "Amount=100"), 10,
         [](double x, double y) { return TwirlNode(x, y, 100); }},
        {Case<TwirlFilter>("Twirl", "Amount=-45"), 10,
         [](double x, double y) { return TwirlNode(x, y, -45); }},
        {Case<TwirlFilter>("Twirl", "Amount=20"), 10, [](double x, double y) { return TwirlNode(x, y, 20); }},
    };
    for (const Model& m : models)
        for (auto [w, h] : {std::pair{120, 90}, std::pair{61, 47}}) ExpectModel(m, w, h);
}

TEST(Distortions, TwirlLeavesTheCornersAndTurnsTheMiddle) {
    // Beyond the circle that touches the edges nothing moves; inside, the middle turns by
    // Amount x 0.04 radians: 4 radians at 100.
    const int w = 200, h = 200;
    Picture in{w, h, std::vector<u32>(size_t(w) * size_t(h))};
    // Red holds the column and blue the row, so an output pixel tells where it was read from. This
    // needs both sides to be at most 256.
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) in.at(x, y) = 0xFF000000u | u32(x) << 16 | u32(y);
    const Picture out = RunCase(Case<TwirlFilter>("Twirl", "Amount=100"), in);
    for (auto [x, y] : {std::pair{3, 3}, std::pair{190, 8}, std::pair{8, 190}, std::pair{185, 185}})
        EXPECT_LE(ChannelDifference(out.at(x, y), in.at(x, y)), 2) << x << "," << y;
    // A pixel 20 px right of the centre (d = 0.2) comes from 0.8 x 4 = 3.2 radians further round.
    const double a = 3.2;
    // Works out to about (80.0, 98.8): nearly the opposite side of the centre, slightly above it.
    const double sx = 100 + 20 * std::cos(a), sy = 100 + 20 * std::sin(a);
    const u32 p = out.at(120, 100);
    EXPECT_NEAR(double((p >> 16) & 255), sx, 2.0);
    EXPECT_NEAR(double(p & 255), sy, 2.0);
}

TEST(Distortions, SubRectangleEqualsTheWholeRun) {
    const Picture in = RandomPicture(5, 40, 30, 0xFFFFFFFFu);
    // Starts inside a grid cell both ways and runs on into the next, so a cell drawn only in part
    // must still interpolate as in the whole run.
    const IntRect r(5, 7, 21, 9);
    for (const DistortCase& c : StrongCases()) ExpectPartEqualsWhole(c, in, r);
}

TEST(Distortions, ProgressClimbsFromZeroBelowOne) {
    const Picture in = RandomPicture(8, 64, 50);
    for (const DistortCase& c : StrongCases()) {
        std::vector<float> progress;
        // The rectangle is RunCase's default, spelled out only to reach the progress argument.
        RunCase(c, in, IntRect(0, 0, -1, -1), &progress);
        ASSERT_FALSE(progress.empty()) << c.label;
        EXPECT_EQ(progress.front(), 0.0f);
        for (size_t i = 1; i < progress.size(); i++) {
            EXPECT_GE(progress[i], progress[i - 1]) << c.label;
            EXPECT_LT(progress[i], 1.0f) << c.label;
        }
    }
}

TEST(Distortions, WaterIsTheSameOnEveryRunAndMovesThePicture) {
    const Picture in = SmoothPicture(80, 60, 5.0);
    const DistortCase c = Case<WaterFilter>("Water", "Amount=25");
    const Picture a = RunCase(c, in), b = RunCase(c, in);
    EXPECT_EQ(a.px, b.px);
    int moved = 0;
    // Amount 25 jitters nodes by up to 0.05 of each side, 4 pixels across and 3 down. Differences
    // of up to 4 levels are not counted as movement.
    for (size_t i = 0; i < in.px.size(); i++) moved += ChannelDifference(a.px[i], in.px[i]) > 4;
    EXPECT_GT(moved, int(in.px.size()) / 4);
}

} // namespace
