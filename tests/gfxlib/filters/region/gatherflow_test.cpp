/*
 * Tests the fast gather in parts and as a whole: GatherPriorities gives each pixel a level from 0
 * to 255, GatherFlow works through the levels, and GatherMix blends the colours of filled
 * neighbours. FastGather makes the calls in the order the flow needs, from Prepare over the rows
 * and the sort to the result, which has to equal that of PlainGather bit for bit. The last two
 * tests check priorities and mixes against worked numbers instead.
 */
#include "gfxlib/filters/region/gatherflow.h"

#include "gatherreference.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace {

std::vector<u32> FastGather(GatherFlow& flow, const std::vector<u32>& in, int w, int h,
                            const GatherSettings& s) {
    // EXPECT and not ASSERT, since a failing ASSERT returns without a value and does not compile
    // in a function that returns a vector.
    EXPECT_TRUE(flow.Prepare(w, h));
    std::vector<u8> priorities(static_cast<size_t>(w));
    for (int y = 0; y < h; y++) {
        GatherPriorities(&in[size_t(y) * w], w, s, priorities.data());
        flow.SetRow(y, &in[size_t(y) * w], priorities.data());
    }
    flow.Sort();
    // Levels run from high to low, as in the reference, because a pixel takes its colour from
    // neighbours filled at higher levels.
    for (int v = 255; v >= 0; v--) flow.FlowLevel(v, s);
    std::vector<u32> out(size_t(w) * h);
    for (int y = 0; y < h; y++) flow.GetResultRow(y, &out[size_t(y) * w]);
    return out;
}

// Pictures with few distinct colours give many equal priorities and black pixels, the hard cases.
std::vector<u32> RandomPicture(std::mt19937& rng, int w, int h, int palette) {
    // palette must be at least 1, as entry 0 is written and the modulo below divides by it.
    std::vector<u32> colours(palette);
    for (u32& c : colours) c = rng();
    colours[0] = 0xFF000000u;        // opaque black: a set pixel whose word is not zero
    if (palette > 1) colours[1] = 0; // transparent black: a seed that counts as empty
    std::vector<u32> img(size_t(w) * h);
    for (u32& p : img) p = colours[rng() % palette];
    return img;
}

TEST(GatherFlow, MatchesTheLevelByLevelFormOnRandomPictures) {
    struct Case {
        int sortBy, lightness, flow;
        bool crax;
        int add2, add3, add4;
    };
    // Flow 81 divides by 82, which leaves only the priorities 0 to 3 and so many ties; Flow 0
    // leaves the priorities unscaled.
    const Case cases[] = {
        {0, 256, 1, false, 0, 200, 256}, {1, 128, 1, false, 0, 200, 256},   {2, 256, 1, false, 0, 200, 256},
        {3, 40, 3, false, 0, 200, 256},  {4, 0, 81, false, 0, 200, 256},    {2, 196, 1, true, 0, 200, 256},
        {1, 256, 2, true, -256, 0, 256}, {0, 10, 1, true, 256, -256, -100}, {4, 256, 0, false, 0, 200, 256},
    };
    std::mt19937 rng(7);
    // Kept across all cases and sizes, so leftovers of an earlier picture would show up as
    // differences.
    GatherFlow flow;
    for (const Case& c : cases) {
        const GatherSettings s{c.sortBy, c.lightness, c.flow, c.crax, c.add2, c.add3, c.add4};
        for (int palette : {3, 12, 1 << 20}) {
            const int w = 1 + int(rng() % 40), h = 1 + int(rng() % 30);
            const std::vector<u32> in = RandomPicture(rng, w, h, palette);
            EXPECT_EQ(FastGather(flow, in, w, h, s), PlainGather(in, w, h, s))
                << "sort " << c.sortBy << " L " << c.lightness << " flow " << c.flow << " crax " << c.crax
                << " " << w << "x" << h << " palette " << palette;
        }
    }
}

TEST(GatherFlow, BuffersShrinkingAndGrowingGiveTheSameResult) {
    std::mt19937 rng(11);
    const GatherSettings s;
    GatherFlow reused;
    for (auto [w, h] : {std::pair{50, 40}, std::pair{7, 3}, std::pair{64, 64}, std::pair{1, 1}}) {
        const std::vector<u32> in = RandomPicture(rng, w, h, 1 << 20);
        GatherFlow fresh;
        EXPECT_EQ(FastGather(reused, in, w, h, s), FastGather(fresh, in, w, h, s)) << w << "x" << h;
    }
}

TEST(GatherFlow, UniformPictureComesOutUnchangedAndOpaque) {
    const int w = 9, h = 5;
    const std::vector<u32> in(w * h, 0x40336699u);
    GatherFlow flow;
    // Whatever the sort mode, equal pixels get equal priorities, so all of them are seeded in one
    // level from their own colour.
    for (int sortBy = 0; sortBy < 5; sortBy++) {
        GatherSettings s;
        s.sortBy = sortBy;
        EXPECT_EQ(FastGather(flow, in, w, h, s), std::vector<u32>(w * h, 0xFF336699u)) << sortBy;
    }
}

TEST(GatherPriorities, FollowTheDistanceToTheLightness) {
    struct Case {
        int sortBy, lightness, flow;
        u32 pixel;
        int expected;
    };
    // Modes 0 and 1 rank pixels near the lightness highest, modes 2 to 4 those far from it. Flow n
    // then multiplies by 65536 / (n + 1) and shifts right by 16: grey 0x80 with Flow 3 gives 128 *
    // 16384 >> 16 = 32.
    const Case cases[] = {
        // HighestRGB: 255 - |L - max|, halved by Flow 1.
        {0, 256, 1, 0xFF0000FFu, ((255 - 1) * 32768) >> 16},
        {0, 100, 1, 0x00641E0Au, (255 * 32768) >> 16},
        // |256 - 0| is 256, kept in 8 bits it is 0: the brightest priority for black.
        {0, 256, 1, 0x00000000u, (255 * 32768) >> 16},
        // R+G+B wraps too: |768 - 0| = 768 is 0 in 8 bits.
        {1, 256, 1, 0x00000000u, ((765 / 3) * 32768) >> 16},
        {1, 256, 1, 0x00FFFFFFu, (((765 - 3) / 3) * 32768) >> 16},
        // Saturation of pure red is 255; L 256 gives distance 1.
        {2, 256, 1, 0x00FF0000u, (1 * 32768) >> 16},
        {2, 0, 1, 0x00FF0000u, (255 * 32768) >> 16},
        {2, 0, 0, 0x00FF0000u, 255},
        // Hue of pure green is 85, value of grey 0x80 is 128.
        {3, 0, 1, 0x0000FF00u, (85 * 32768) >> 16},
        {4, 0, 3, 0x00808080u, (128 * 16384) >> 16},
    };
    for (const Case& c : cases) {
        GatherSettings s;
        s.sortBy = c.sortBy;
        s.lightness = c.lightness;
        s.flow = c.flow;
        u8 out = 0;
        GatherPriorities(&c.pixel, 1, s, &out);
        EXPECT_EQ(out, c.expected) << c.sortBy << " " << c.lightness << " " << std::hex << c.pixel;
    }
}

TEST(GatherMix, RoundsTheMeanAndAppliesTheCraxOffsets) {
    struct Case {
        bool crax;
        int count, sr, sg, sb;
        u32 single, expected;
    };
    // A count of 1 takes the single colour without its alpha and ignores the sums. With Crax on,
    // three neighbours with a red sum of 700 give (700 + 200) / 3 = 300, limited to 255.
    const Case cases[] = {
        {false, 1, 0, 0, 0, 0xFF123456u, 0x123456u},
        {false, 2, 3, 510, 0, 0, 0x02FF00u},
        {false, 3, 4, 765, 1, 0, 0x02FF01u},
        {false, 4, 5, 1020, 2, 0, 0x01FF01u},
        {true, 1, 0, 0, 0, 0xFF654321u, 0x654321u},
        {true, 2, 10, 500, 0, 0, 0x05FA00u},
        // The offsets may push a channel out of range, and division truncates toward zero.
        {true, 3, 700, 0, 100, 0, 0xFF4264u},
        {true, 4, 1020, 0, 3, 0, 0xFF4040u},
    };
    for (const Case& c : cases) {
        GatherSettings s;
        s.crax = c.crax;
        EXPECT_EQ(GatherMix(c.count, c.sr, c.sg, c.sb, c.single, s), c.expected) << c.count << " " << c.crax;
    }
    GatherSettings negative;
    negative.crax = true;
    negative.add2 = -256;
    // Red is (100 - 256) / 2 = -78, limited to 0; green is (255 - 256) / 2, which truncates to 0.
    EXPECT_EQ(GatherMix(2, 100, 255, 300, 0, negative), 0x000000u | u32((300 - 256) / 2));
    negative.add4 = -200;
    EXPECT_EQ(GatherMix(4, 199, 0, 1020, 0, negative), u32((1020 - 200) / 4) & 0xFFu);
}

} // namespace
