/*
 * Checks the row routines for painting and filling masks in two steps. The fast versions must
 * equal the plain ones on random rows, and the plain ones must give values worked out by hand,
 * which ties both to the rules.
 */
#include "engine/paint/maskrows.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

std::vector<u8> RandomBytes(std::mt19937& rng, size_t n) {
    std::vector<u8> v(n);
    // Many values at the ends, where the clamps act.
    for (u8& b : v) {
        // Separate bits of one draw are used: the low two send about a quarter of the bytes to an
        // end, bit 8 picks which end, and bits 16 to 23 give the ordinary values.
        const u32 r = rng();
        b = (r & 3) == 0 ? u8((r >> 8) & 1 ? 255 : 0) : u8(r >> 16);
    }
    return v;
}

TEST(MaskRows, FastRowsMatchThePlainOnes) {
    std::mt19937 rng(5);
    // Lengths from 0 to 70 take in the empty row and every remainder that blocks of up to 64 bytes
    // can leave.
    for (u32 n = 0; n <= 70; ++n)
        for (u32 opacity : {0u, 1u, 127u, 128u, 200u, 254u, 255u})
            for (bool erase : {false, true}) {
                // Offsets of one byte, so the rows are not aligned.
                const std::vector<u8> m0 = RandomBytes(rng, n + 1), s = RandomBytes(rng, n + 1),
                                      b = RandomBytes(rng, n + 1);
                std::vector<u8> fast = m0, plain = m0;
                PaintMaskRow(fast.data() + 1, s.data() + 1, b.data() + 1, n, opacity, erase);
                PaintMaskRowPlain(plain.data() + 1, s.data() + 1, b.data() + 1, n, opacity, erase);
                // The whole vectors are compared, so a write to the byte in front of the row is
                // caught as well.
                ASSERT_EQ(fast, plain) << n << " " << opacity << " " << erase;
                for (u32 amount : {0u, 1u, 128u, 254u, 255u}) {
                    std::vector<u8> f = m0, p = m0;
                    FillMaskRow(f.data() + 1, s.data() + 1, u8(amount), n, erase);
                    FillMaskRowPlain(p.data() + 1, s.data() + 1, u8(amount), n, erase);
                    ASSERT_EQ(f, p) << n << " " << amount << " " << erase;
                }
            }
}

TEST(MaskRows, PlainRowsFollowTheRules) {
    // The brush is scaled by opacity / 256 and added to or taken from s. For the third case 50 *
    // 255 >> 8 = 49 and 80 + 49 = 129, which beats m = 100. In the second, 0 + 49 is below 100 and
    // m stays.
    struct Case {
        u8 m, s, b;
        u32 opacity;
        bool erase;
        u8 out;
    } cases[] = {
        {0, 0, 255, 255, false, 254},    {100, 0, 50, 255, false, 100}, {100, 80, 50, 255, false, 129},
        {10, 250, 255, 255, false, 255}, {200, 100, 255, 128, true, 0}, {200, 100, 100, 128, true, 50},
        {30, 100, 100, 128, true, 30},   {0, 0, 255, 255, true, 0},     {77, 77, 255, 0, false, 77},
    };
    for (const Case& c : cases) {
        u8 m = c.m;
        PaintMaskRowPlain(&m, &c.s, &c.b, 1, c.opacity, c.erase);
        EXPECT_EQ(m, c.out) << int(c.m) << " " << int(c.s) << " " << int(c.b) << " " << c.opacity << " "
                            << c.erase;
    }
    u8 m = 40;
    const u8 s = 200;
    FillMaskRowPlain(&m, &s, 127, 1, false);
    EXPECT_EQ(m, 255);
    // The erase counts from s, 200 - 127 = 73, and not from the 255 the fill before it left in m.
    FillMaskRowPlain(&m, &s, 127, 1, true);
    EXPECT_EQ(m, 73);
}

} // namespace
