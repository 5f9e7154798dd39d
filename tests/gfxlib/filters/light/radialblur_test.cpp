/*
 * Checks a blur that pulls colour outward from the picture's centre against a literal version
 * working in place. LiteralRadialBlur visits pixels from the centre outward and mixes each with a
 * LiteralSample taken from the same array, so later pixels read earlier results and the visiting
 * order is part of the expected output. Further tests cover a second filter that sets the blur
 * from one strength value, and cancelling.
 */
#include "gfxlib/filters/light/radialblur.h"

#include "../pixelcases.h"
#include "gfxlib/filters/light/userradialblur.h"

#include <cmath>

namespace {

// The bilinear sample channel by channel, positions held inside the array.
u32 LiteralSample(const Picture& a, float x, float y) {
    // Holding the position first keeps x0 and y0 inside, so only x1 and y1 need a limit of their
    // own.
    x = std::min(std::max(x, 0.0f), float(a.w - 1));
    y = std::min(std::max(y, 0.0f), float(a.h - 1));
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const int x1 = std::min(x0 + 1, a.w - 1), y1 = std::min(y0 + 1, a.h - 1);
    // The two weights add up to 256, so a whole position returns its pixel unchanged after the
    // shift. The fraction is cut, not rounded: 0.5 gives 127.
    const u32 fx = u32((x - std::floor(x)) * 255.0f), fy = u32((y - std::floor(y)) * 255.0f);
    u32 out = 0;
    // Only the three low bytes are built, so samples have alpha 0.
    for (int c = 0; c < 3; c++) {
        const u32 top = (Byte(a.at(x0, y0), c) * (256 - fx) + Byte(a.at(x1, y0), c) * fx) >> 8;
        const u32 bottom = (Byte(a.at(x0, y1), c) * (256 - fx) + Byte(a.at(x1, y1), c) * fx) >> 8;
        out |= ((top * (256 - fy) + bottom * fy) >> 8) << (8 * c);
    }
    return out;
}

// Three passes as written: rows from the centre row outward, in each row the columns from the centre
// column outward, every position outside the rectangle skipped.
Picture LiteralRadialBlur(const Picture& image, const IntRect& r, int feedback, int step, int mix,
                          int method) {
    Picture a = Crop(image, r);
    // The centre belongs to the whole picture, even when r lies far from it.
    const int cx = image.w >> 1, cy = image.h >> 1;
    const float f = float(feedback) * 0.001f, st = float(step) * 0.1f, m = float(mix) / 100.0f, k = 1.0f - m;
    auto visit = [&](int x, int y) {
        if (x < r.x || x >= r.x + r.w || y < r.y || y >= r.y + r.h) return;
        float sx, sy;
        if (method == 0) {
            // Scales the distance to the centre: with feedback 980, a pixel 100 to the right
            // samples 98 to the right.
            sx = float(cx) + float(x - cx) * f;
            sy = float(cy) + float(y - cy) * f;
        } else {
            // The small addition keeps the centre pixel, at distance 0, from dividing by zero.
            const float d =
                std::sqrt(float(cx - x) * float(cx - x) + float(cy - y) * float(cy - y)) + 0.0001f;
            // Moves st pixels straight towards the centre, whatever the distance: step 50 gives 5.
            sx = float(x) + float(cx - x) / d * st;
            sy = float(y) + float(cy - y) / d * st;
        }
        // The array holds only the rectangle, so the position is moved to its corner; a sample
        // beyond its sides takes the nearest edge pixel.
        const u32 s = LiteralSample(a, sx - float(r.x), sy - float(r.y));
        u32& p = a.at(x - r.x, y - r.y);
        u32 out = 0;
        for (int c = 0; c < 3; c++) {
            float v = float(Byte(s, c)) * m + float(Byte(p, c)) * k;
            if (v < 0) v = 0;
            out |= std::min(255u, u32(v)) << (8 * c);
        }
        // Written back at once, for later pixels of this pass to sample. Alpha becomes 0.
        p = out;
    };
    // The ranges are widened to take in the centre, so the walk starts there even when r lies
    // beside it. In a picture 64 wide with r.x = 40 it starts at column 32, and visits to 32 to 39
    // do nothing.
    const int lowX = std::min(r.x, cx), highX = std::max(r.x + r.w - 1, cx + 1);
    const int lowY = std::min(r.y, cy), highY = std::max(r.y + r.h - 1, cy + 1);
    auto row = [&](int y) {
        for (int x = cx; x >= lowX; x--) visit(x, y);
        for (int x = cx + 1; x <= highX; x++) visit(x, y);
    };
    // Each pass starts from the array the one before it left.
    for (int pass = 0; pass < 3; pass++) {
        for (int y = cy; y >= lowY; y--) row(y);
        for (int y = cy + 1; y <= highY; y++) row(y);
    }
    Picture out{image.w, image.h, std::vector<u32>(image.px.size(), 0x5A5A5A5Au)};
    for (int y = 0; y < r.h; y++)
        for (int x = 0; x < r.w; x++) out.at(r.x + x, r.y + y) = a.at(x, y);
    return out;
}

TEST(RadialBlur, EveryPixelAsTheLiteralPasses) {
    struct Case {
        int feedback, step, mix, method;
    };
    u32 seed = 1;
    for (const Case& c : {Case{989, 50, 30, 0}, Case{980, 40, 80, 1}, Case{1, 100, 100, 1},
                          Case{500, 0, 47, 0}, Case{1000, 7, 23, 1}}) {
        FilterUnderTest<Tal_RadialBlur> t;
        t.host.params->SetInt(Tal_RadialBlur::kFeedback, c.feedback);
        t.host.params->SetInt(Tal_RadialBlur::kStep, c.step);
        t.host.params->SetInt(Tal_RadialBlur::kMix, c.mix);
        t.host.params->SetInt(Tal_RadialBlur::kMethod, c.method);
        for (auto [w, h] : EdgeSizes()) {
            const Picture in = RandomPicture(seed++, w, h, 0xFFFFFFFFu);
            const IntRect all(0, 0, w, h);
            ASSERT_EQ(t.Run(in).px, LiteralRadialBlur(in, all, c.feedback, c.step, c.mix, c.method).px)
                << c.feedback << " " << c.method << " " << w << "x" << h;
        }
        // Rectangles with the centre inside, beside it and wholly to one side of it.
        const Picture in = RandomPicture(seed++, 64, 48);
        for (const IntRect& r : {IntRect(5, 3, 50, 40), IntRect(40, 30, 20, 15), IntRect(2, 1, 20, 12)})
            ASSERT_EQ(t.Run(in, r).px, LiteralRadialBlur(in, r, c.feedback, c.step, c.mix, c.method).px)
                << c.feedback << " " << c.method << " " << r.x << "," << r.y;
    }
}

TEST(RadialBlur, StrengthZeroKeepsEveryColour) {
    FilterUnderTest<Tal_UserRadialBlur> t;
    t.host.params->SetInt(Tal_UserRadialBlur::kStrength, 0);
    const Picture in = RandomPicture(7, 45, 31);
    const Picture out = t.Run(in);
    // Colours come back exact, but alpha is cleared, hence the mask.
    for (size_t i = 0; i < in.px.size(); i++) ASSERT_EQ(out.px[i], in.px[i] & 0xFFFFFFu) << i;
}

TEST(RadialBlur, StrengthSetsTheStage) {
    // Feedback 995 - s / 3, Step 50, Mix s / 2 + 20, "Multiply".
    for (auto [strength, feedback, mix] :
         {std::tuple{20, 989, 30}, {100, 962, 70}, {1, 995, 20}, {55, 977, 47}}) {
        // The divisions drop the remainder: strength 55 gives 995 - 18 = 977 and 27 + 20 = 47.
        FilterUnderTest<Tal_UserRadialBlur> t;
        t.host.params->SetInt(Tal_UserRadialBlur::kStrength, strength);
        const Picture in = RandomPicture(u32(strength), 50, 40);
        const IntRect r(3, 4, 41, 30);
        EXPECT_EQ(t.Run(in, r).px, LiteralRadialBlur(in, r, feedback, 50, mix, 0).px) << strength;
    }
}

TEST(RadialBlur, CancelEndsAPassWithinItsRows) {
    // Asked before the first line, before the first pass, then every sixteen rows: the third
    // question stops the first pass, so the second is never announced.
    FilterUnderTest<Tal_RadialBlur> t;
    t.host.cancelAfter = 2;
    t.Run(RandomPicture(3, 64, 200));
    // Without this check, a run that reported no progress would pass the loop below unnoticed.
    ASSERT_FALSE(t.host.progress.empty());
    for (float p : t.host.progress) EXPECT_LT(p, 1.0f / 3.0f);
}

} // namespace
