/*
 * Checks two filters against results worked out separately. LiteralWaves runs the damped waves
 * step by step in plain float loops, and Watery has to give the same pixels for whole pictures and
 * for a rectangle. Wicked is then checked as a chain: crystallize, the waves at fixed settings,
 * and a darken blend with the original picture. SetWaves passes a WaveCase to the filter, so both
 * sides of a comparison work from the same numbers.
 */
#include "gfxlib/filters/stain/watery.h"

#include "../pixelcases.h"
#include "gfxlib/blend.h"
#include "gfxlib/filters/region/crystallize.h"
#include "gfxlib/filters/stain/wicked.h"

#include <array>
#include <cmath>

namespace {

// k is used as given, while k2, c1, c2 and d1 are thousandths: 364 means 0.364. An even steps runs
// one step more, so 4 becomes 5.
struct WaveCase {
    int steps, k, k2, c1, c2, d1;
};

// The waves as written: two arrays of colour vectors taking turns, one velocity per channel.
Picture LiteralWaves(const Picture& in, const IntRect& r, const WaveCase& p) {
    const int w = r.w, h = r.h;
    using Vec = std::array<float, 3>;
    // The steps write interior cells alone, so B's border stays 0 while A's keeps the picture's
    // colours. A rectangle under 3 pixels wide or high therefore comes out as 0 throughout.
    std::vector<Vec> A(size_t(w * h)), B(size_t(w * h), Vec{0, 0, 0}), V(size_t(w * h), Vec{0, 0, 0});
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const u32 q = in.at(r.x + x, r.y + y);
            A[size_t(y * w + x)] = {float(Byte(q, 2)), float(Byte(q, 1)), float(Byte(q, 0))};
        }
    const float k = float(p.k), k2 = float(p.k2) * 0.001f, c1 = float(p.c1) * 0.001f,
                c2 = float(p.c2) * 0.001f, d1 = float(p.d1) * 0.001f;
    // With an odd count the last step has an even index and writes B, the array that is read at
    // the end.
    const int steps = p.steps | 1;
    for (int s = 0; s < steps; s++) {
        const std::vector<Vec>& src = s % 2 == 0 ? A : B;
        std::vector<Vec>& dst = s % 2 == 0 ? B : A;
        for (int y = 1; y < h - 1; y++)
            for (int x = 1; x < w - 1; x++)
                for (int ch = 0; ch < 3; ch++) {
                    auto at = [&](int xx, int yy) { return src[size_t(yy * w + xx)][size_t(ch)]; };
                    const float c = at(x, y);
                    const float lap = at(x - 1, y) + at(x + 1, y) + at(x, y - 1) + at(x, y + 1) - 4 * c;
                    float& v = V[size_t(y * w + x)][size_t(ch)];
                    // On a flat area of 100 with k2 = 0.15, c1 = 0.364, c2 = 0.464 and d1 = 0.9,
                    // lap is 0, v grows from 0 by 99.5 * 0.15 * 0.364 = 5.43, and the new value is
                    // (100 + 0.464 * 5.43) * 0.9 = 92.27. The value uses the velocity just
                    // updated, so these two lines can't trade places.
                    v += (lap * k - (0.5f - c) * k2) * c1;
                    dst[size_t(y * w + x)][size_t(ch)] = (c + c2 * v) * d1;
                }
    }
    // Whole pictures are compared, so pixels outside the rectangle need the fill that a run leaves
    // where it writes nothing.
    Picture out{in.w, in.h, std::vector<u32>(in.px.size(), 0x5A5A5A5Au)};
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            u32 q = 0;
            for (int ch = 0; ch < 3; ch++) {
                const float f = std::fabs(B[size_t(y * w + x)][size_t(ch)]);
                // NaN fails the comparison and becomes 255, as does anything from 255 up. Alpha
                // stays 0.
                q |= (f < 255.0f ? u32(f) : 255u) << (16 - 8 * ch);
            }
            out.at(r.x + x, r.y + y) = q;
        }
    return out;
}

void SetWaves(FilterParams& p, const WaveCase& c) {
    p.SetInt(Tal_Watery::kSteps, c.steps);
    p.SetInt(Tal_Watery::kK, c.k);
    p.SetInt(Tal_Watery::kK2, c.k2);
    p.SetInt(Tal_Watery::kC1, c.c1);
    p.SetInt(Tal_Watery::kC2, c.c2);
    p.SetInt(Tal_Watery::kD1, c.d1);
}

TEST(Watery, EveryPixelAsTheLiteralWaves) {
    u32 seed = 1;
    // The last case has c1 = 0 and d1 = 0: no velocity builds up and every value is multiplied to
    // 0.
    for (const WaveCase& c : {WaveCase{4, 1, 150, 364, 464, 900}, WaveCase{6, 4, 250, 285, 500, 940},
                              WaveCase{1, 8, 1000, 1000, 1000, 1000}, WaveCase{64, 8, 1, 1000, 1000, 1000},
                              WaveCase{3, 2, 500, 0, 300, 0}}) {
        FilterUnderTest<Tal_Watery> t;
        SetWaves(*t.host.params, c);
        for (auto [w, h] : EdgeSizes()) {
            const Picture in = RandomPicture(seed++, w, h, 0xFFFFFFFFu);
            ASSERT_EQ(t.Run(in).px, LiteralWaves(in, IntRect(0, 0, w, h), c).px)
                << c.steps << " " << c.k << " " << w << "x" << h;
        }
        const Picture in = RandomPicture(seed++, 50, 40);
        // There is picture on all four sides of this rectangle, and none of it may leak in: the
        // zero frame is the rectangle's own.
        const IntRect r(7, 3, 37, 29);
        ASSERT_EQ(t.Run(in, r).px, LiteralWaves(in, r, c).px) << c.steps;
    }
}

TEST(Watery, NoDampingNoCouplingKeepsTheInterior) {
    // d1 = 1, c2 = 0: each step copies its source's interior; the border stays 0 and alpha is 0.
    FilterUnderTest<Tal_Watery> t;
    // The velocity still builds up here, but c2 = 0 keeps it out of the colours.
    SetWaves(*t.host.params, WaveCase{5, 3, 400, 700, 0, 1000});
    const Picture in = RandomPicture(9, 23, 17);
    const Picture out = t.Run(in);
    for (int y = 0; y < in.h; y++)
        for (int x = 0; x < in.w; x++) {
            const bool border = x == 0 || y == 0 || x == in.w - 1 || y == in.h - 1;
            ASSERT_EQ(out.at(x, y), border ? 0u : in.at(x, y) & 0xFFFFFFu) << x << "," << y;
        }
}

TEST(OilStains, BlackFrameAndNoBrighterChannel) {
    FilterUnderTest<Tal_Wicked> t;
    // 3 x 3 is the smallest picture with an interior, a single pixel.
    for (auto [w, h] : {std::pair{64, 48}, {3, 3}, {130, 7}}) {
        const Picture in = RandomPicture(u32(w), w, h);
        const Picture out = t.Run(in);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                const u32 p = out.at(x, y), q = in.at(x, y);
                if (x == 0 || y == 0 || x == w - 1 || y == h - 1) {
                    ASSERT_EQ(p, 0u) << x << "," << y;
                }
                for (int c = 0; c < 3; c++) ASSERT_LE(Byte(p, c), Byte(q, c)) << x << "," << y;
                ASSERT_EQ(Byte(p, 3), 0u);
            }
    }
}

TEST(OilStains, IsTheCrystalsWavesDarkeningThePicture) {
    const Picture in = RandomPicture(4, 90, 70);
    FilterUnderTest<FilterPixelCrystalize> crystal;
    crystal.host.params->SetInt("Regions", 10000);
    FilterUnderTest<Tal_Watery> waves;
    SetWaves(*waves.host.params, WaveCase{6, 4, 250, 285, 500, 940});
    const Picture wave = waves.Run(crystal.Run(in));
    FilterUnderTest<Tal_Wicked> t;
    const Picture out = t.Run(in);
    for (size_t i = 0; i < in.px.size(); i++)
        ASSERT_EQ(out.px[i], BlendPixel(in.px[i], wave.px[i], BLEND_DARKEN)) << i;
}

} // namespace
