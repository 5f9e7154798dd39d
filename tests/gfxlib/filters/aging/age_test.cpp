/*
 * Checks the FilterAge effects, mostly one at a time by setting the strength of the others to 0.
 * The tone pass, with cast, desaturation and grain, is compared pixel by pixel with a plain
 * reference formula, while streaks and scratches are drawn on flat pictures and judged by count
 * and brightness. FilterUnderTest supplies host, parameters and filter; output pixels that a run
 * does not write read 0x5A5A5A5A, which the rectangle and cancellation tests rely on. The last
 * tests use a host that reports animation, since tremor acts only there.
 */
#include "gfxlib/filters/aging/age.h"

#include "../filterrun.h"
#include "../pixelcases.h"
#include "agereference.h"
#include "builtinpatterns.h"
#include "imagecodec/builtinimage.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Handed to the reference, which must use the same seed as the filter for the exact comparisons to
// hold.
constexpr u32 kSeed = 2060322737u;

// Brace lists below fill these in order, so moving a member silently changes what the tests set.
struct AgeSettings {
    int cast = 90, desaturate = 50, noise = 40, scratches = 25, lines = 25;
};

void Set(FilterParams& p, const AgeSettings& s) {
    p.SetInt(FilterAge::kColorCast, s.cast);
    p.SetInt(FilterAge::kDesaturate, s.desaturate);
    p.SetInt(FilterAge::kNoise, s.noise);
    p.SetInt(FilterAge::kScratches, s.scratches);
    p.SetInt(FilterAge::kLines, s.lines);
}

void Set(FilterUnderTest<FilterAge>& t, const AgeSettings& s) {
    Set(*t.host.params, s);
}

// Without scratches and streaks a pixel depends only on its own input and position, which
// TonePixel can reproduce.
AgeSettings ToneOnly(int cast, int desaturate, int noise) {
    return {cast, desaturate, noise, 0, 0};
}

Picture Uniform(int w, int h, u32 p) {
    return Picture{w, h, std::vector<u32>(size_t(w) * size_t(h), p)};
}

// With cast 0 the sepia has no weight, and noise 0 makes the grain table all zeros.
TEST(Age, EveryEffectAtZeroKeepsTheColoursAndMakesThePictureOpaque) {
    FilterUnderTest<FilterAge> t;
    Set(t, ToneOnly(0, 0, 0));
    ExpectPointwise(t, [](u32 p) { return p | 0xFF000000u; });
    // Desaturation alone does nothing without the cast.
    Set(t, ToneOnly(0, 100, 0));
    ExpectPointwise(
        t, [](u32 p) { return p | 0xFF000000u; }, "desaturate 100");
}

TEST(Age, FullCastGivesTheSepiaOfEachPixelsValue) {
    FilterUnderTest<FilterAge> t;
    Set(t, ToneOnly(100, 0, 0));
    EXPECT_EQ(RunPixel(t, 0xFFFFFFFFu), 0xFFFFC169u);
    EXPECT_EQ(RunPixel(t, 0xFF808080u), 0xFF806035u);
    // Only the largest channel counts: these share the value 128.
    EXPECT_EQ(RunPixel(t, 0x00800000u), 0xFF806035u);
    EXPECT_EQ(RunPixel(t, 0xFF102080u), 0xFF806035u);
    EXPECT_EQ(RunPixel(t, 0xFF000000u), 0xFF000000u);
}

TEST(Age, TonePassMatchesThePlainFormulaOverTheWholePictureAndARectangle) {
    const AgeSettings cases[] = {ToneOnly(90, 50, 40), ToneOnly(100, 0, 100), ToneOnly(37, 100, 7),
                                 ToneOnly(0, 0, 100)};
    u32 seed = 40;
    for (const AgeSettings& s : cases) {
        FilterUnderTest<FilterAge> t;
        Set(t, s);
        // Percentages become the integer weights of the formula, rounded down: cast 37 gives 9472
        // / 100 = 94, desaturate 50 gives 75.
        const int cast = s.cast * 256 / 100, desaturate = s.desaturate * 150 / 100;
        const std::vector<int> grain = agereference::Grain(s.noise);
        for (auto [w, h] : EdgeSizes()) {
            const Picture in = RandomPicture(seed++, w, h, 0xFFFFFFFFu);
            const Picture out = t.Run(in);
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++)
                    ASSERT_EQ(out.at(x, y),
                              agereference::TonePixel(in.at(x, y), x, y, cast, desaturate, grain, kSeed))
                        << x << "," << y << " of " << w << "x" << h << " cast " << s.cast;
        }
        const Picture in = RandomPicture(seed++, 90, 70, 0xFFFFFFFFu);
        const IntRect r(13, 21, 45, 30);
        const Picture out = t.Run(in, r);
        for (int y = 0; y < in.h; y++)
            for (int x = 0; x < in.w; x++) {
                // The position passed to TonePixel counts from the picture's corner, not the
                // rectangle's, so the grain stays in place whatever part is rendered.
                const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                const u32 want =
                    inside ? agereference::TonePixel(in.at(x, y), x, y, cast, desaturate, grain, kSeed)
                           : 0x5A5A5A5Au;
                ASSERT_EQ(out.at(x, y), want) << x << "," << y;
            }
    }
}

TEST(Age, TonePassOfARectangleEqualsTheFullRunThere) {
    FilterUnderTest<FilterAge> t;
    Set(t, ToneOnly(90, 50, 40));
    const Picture in = RandomPicture(5, 120, 80);
    const Picture full = t.Run(in);
    for (const IntRect& r :
         {IntRect(0, 0, 1, 1), IntRect(7, 3, 50, 40), IntRect(119, 0, 1, 80), IntRect(31, 79, 89, 1)}) {
        const Picture part = t.Run(in, r);
        EXPECT_EQ(Crop(part, r).px, Crop(full, r).px) << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }
}

TEST(Age, GrainIndexWrapsPastTheSignedRangeOnTallPictures) {
    // 877 x row + the seed passes 2^31 from row 99,000 on.
    FilterUnderTest<FilterAge> t;
    Set(t, ToneOnly(90, 50, 100));
    const Picture in = RandomPicture(12, 3, 99200);
    const IntRect r(0, 98800, 3, 400);
    const Picture out = t.Run(in, r);
    const std::vector<int> grain = agereference::Grain(100);
    // 230 is 90 x 256 / 100 and 75 is 50 x 150 / 100, both rounded down as in the tone test.
    for (int y = r.y; y < r.y + r.h; y++)
        for (int x = 0; x < in.w; x++)
            ASSERT_EQ(out.at(x, y), agereference::TonePixel(in.at(x, y), x, y, 230, 75, grain, kSeed)) << y;
}

TEST(Age, GrainStaysWithinTheNoiseAndDarkensAboutHalfThePixels) {
    for (int noise : {1, 40, 100}) {
        FilterUnderTest<FilterAge> t;
        Set(t, ToneOnly(0, 0, noise));
        const Picture in = RandomPicture(noise, 150, 100);
        const Picture out = t.Run(in);
        int darker = 0;
        for (size_t i = 0; i < in.px.size(); i++) {
            const u32 o = out.px[i], p = in.px[i];
            // Alpha tells the two cases apart: pixels the grain darkens come out with alpha 0, the
            // others with 255.
            const u32 alpha = o >> 24;
            ASSERT_TRUE(alpha == 0 || alpha == 255);
            darker += alpha == 0;
            for (int b = 0; b < 3; b++) {
                const int c = int(Byte(p, b)), v = int(Byte(o, b));
                if (alpha == 255) {
                    // Lighter by at most noise / 256 of the way to white.
                    ASSERT_GE(v, c);
                    // For c = 100 and noise 40, (155 x 216) >> 8 is 130, so v is at most 125.
                    ASSERT_LE(v, 255 - (((255 - c) * (256 - noise)) >> 8)) << "noise " << noise;
                } else {
                    ASSERT_LE(v, c);
                    ASSERT_GE(v, (c * (256 - noise)) >> 8) << "noise " << noise;
                }
            }
        }
        const double share = double(darker) / double(in.px.size());
        // Grain runs from -noise to noise, 2 x noise + 1 values of which noise are negative. Zero
        // does not darken, so noise 1 gives a third and noise 100 almost a half.
        const double want = double(noise) / (2 * noise + 1);
        EXPECT_NEAR(share, want, 0.03) << "noise " << noise;
    }
}

TEST(Age, GrainTableHoldsTheAmplitudeOnlyAndIsFilledOncePerAmplitude) {
    FilterUnderTest<FilterAge> a, b;
    auto& fa = static_cast<FilterAge&>(*a.filter);
    auto& fb = static_cast<FilterAge&>(*b.filter);
    fa.SetGrain(0);
    EXPECT_TRUE(std::all_of(fa.Grain().begin(), fa.Grain().end(), [](i32 g) { return g == 0; }));
    // fa held another amplitude before, fb did not; equal tables show that refilling restarts the
    // same sequence.
    fa.SetGrain(25);
    fb.SetGrain(25);
    ASSERT_EQ(fa.Grain().size(), 8192u);
    EXPECT_EQ(fa.Grain(), fb.Grain());
    EXPECT_EQ(*std::min_element(fa.Grain().begin(), fa.Grain().end()), -25);
    EXPECT_EQ(*std::max_element(fa.Grain().begin(), fa.Grain().end()), 25);
}

// Running a twice shows that one run leaves nothing behind that alters the next, and b shows that
// the marks do not depend on the instance.
TEST(Age, RunsAreIdenticalWithEveryEffect) {
    const Picture in = RandomPicture(9, 300, 200);
    FilterUnderTest<FilterAge> a, b;
    Set(a, {90, 50, 40, 100, 100});
    Set(b, {90, 50, 40, 100, 100});
    const Picture first = a.Run(in);
    EXPECT_EQ(a.Run(in).px, first.px);
    EXPECT_EQ(b.Run(in).px, first.px);
}

TEST(Age, StreaksShadeWholeColumns) {
    FilterUnderTest<FilterAge> t;
    Set(t, {0, 0, 0, 0, 100});
    const u32 grey = 0xFF808080u;
    const Picture out = t.Run(Uniform(300, 40, grey));
    int lighter = 0, darker = 0;
    for (int x = 0; x < out.w; x++) {
        for (int y = 1; y < out.h; y++) ASSERT_EQ(out.at(x, y), out.at(x, 0)) << x << "," << y;
        const u32 p = out.at(x, 0);
        // On a grey base all channels move together, so comparing the packed colour is enough to
        // tell lighter from darker.
        if ((p & 0xFFFFFFu) > 0x808080u) lighter++;
        if ((p & 0xFFFFFFu) < 0x808080u) darker++;
        // A quarter of the way to white or black at most per streak; a column may get a few.
        ASSERT_GE(Byte(p, 0), 40u);
        ASSERT_LE(Byte(p, 0), 215u);
    }
    // 100 streaks over 300 columns, some of them on the same column.
    EXPECT_GT(lighter + darker, 50);
    // Evenly random columns would give about 300 x (1 - (299 / 300)^100) = 85 distinct ones; each
    // streak changes one column at most, hence the upper limit.
    EXPECT_LE(lighter + darker, 100);
    EXPECT_GT(lighter, 10);
    EXPECT_GT(darker, 10);
}

TEST(Age, ScratchesAreFaintCreamMarks) {
    FilterUnderTest<FilterAge> t;
    Set(t, {0, 0, 0, 100, 0});
    const Picture out = t.Run(Uniform(400, 400, 0xFF000000u));
    int marked = 0, faint = 0;
    for (u32 p : out.px) {
        if ((p & 0xFFFFFFu) == 0) continue;
        marked++;
        // Cream has red above green above blue, and blending it over black keeps that order.
        ASSERT_GE(Byte(p, 2), Byte(p, 1));
        ASSERT_GE(Byte(p, 1), Byte(p, 0));
        // Cream laid over black at most 99 / 255 opaque, more only where marks overlap.
        faint += Byte(p, 2) <= 102u;
    }
    // Most marked pixels must come from one mark alone; 102 allows a little over the 99 that a
    // single mark can reach on black.
    EXPECT_GT(faint, marked * 95 / 100);
    // 120 marks of 10-33 x 12-39 pixels, mostly dark around their strokes.
    EXPECT_GT(marked, 500);
    EXPECT_LT(marked, 400 * 400 / 4);
}

TEST(Age, PicturesSmallerThanAMarkAreScratchedWithoutFault) {
    FilterUnderTest<FilterAge> t;
    Set(t, {0, 0, 0, 100, 100});
    // The largest mark, 33 x 39, fits exactly and then with one pixel to spare; two of the
    // pictures are too small in one direction only. Naming std::pair once lets the rest be plain
    // braces.
    for (auto [w, h] : {std::pair{1, 1}, {5, 300}, {300, 5}, {33, 39}, {34, 40}}) {
        const Picture out = t.Run(Uniform(w, h, 0xFF000000u));
        for (u32 p : out.px) ASSERT_NE(p, 0x5A5A5A5Au);
    }
}

TEST(Age, MaterialIsTheBuiltInScratchSheetInCream) {
    EXPECT_EQ(BuiltinRecordLength(kAgeMaterial), 3347u);
    FilterUnderTest<FilterAge> t;
    const KelImage* m = static_cast<FilterAge&>(*t.filter).Material();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->width, 256u);
    ASSERT_EQ(m->height, 16u);
    // The sheet is sixteen cells of 16 x 16 side by side. The colour is the same throughout, and
    // alpha alone carries the shape.
    for (int cell = 0; cell < 16; cell++) {
        int clear = 0, strong = 0;
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++) {
                const u32 p = m->GetPixelARGB(cell * 16 + x, y);
                ASSERT_EQ(p & 0xFFFFFFu, 0xFFE0A8u);
                ASSERT_LE(p >> 24, 99u);
                clear += (p >> 24) <= 2;
                strong += (p >> 24) >= 40;
            }
        // A light shape on a dark ground, not the white placeholder.
        EXPECT_GT(clear, 128) << "cell " << cell;
        EXPECT_GT(strong, 2) << "cell " << cell;
    }
}

TEST(Age, CancelledRunWritesNothingAndProgressRisesToOne) {
    const Picture in = RandomPicture(4, 60, 50);
    // Cancelled in the tone pass and in the streak pass: the partial work image never reaches the
    // output. The first line is still served, from the cleared render cache.
    for (int after : {0, 10, 55}) {
        FilterUnderTest<FilterAge> t;
        t.host.cancelAfter = after;
        const Picture out = t.Run(in);
        for (int y = 0; y < out.h; y++)
            for (int x = 0; x < out.w; x++) {
                const u32 p = out.at(x, y);
                ASSERT_TRUE(p == 0x5A5A5A5Au || (y == 0 && p == 0)) << "cancel after " << after;
            }
    }
    FilterUnderTest<FilterAge> t;
    t.Run(in);
    ASSERT_FALSE(t.host.progress.empty());
    EXPECT_TRUE(std::is_sorted(t.host.progress.begin(), t.host.progress.end()));
    EXPECT_FLOAT_EQ(t.host.progress.back(), 1.0f);
}

} // namespace

namespace {

// A host that renders an animation frame, which only the animation-only parameters react to.
struct AnimatedAge {
    struct Host : FilterRunHost {
        Host() : FilterRunHost(FilterAge::FilterDescriptionText) {}
        bool IsAnimated() override { return true; }
    } host;
    // Declared after host, so it is built from a finished host and destroyed before it.
    std::unique_ptr<GfxFilter> filter{FilterAge::Factory(&host)};
};

TEST(Age, AnimationFrameWidensTheInputByTheTremorRows) {
    AnimatedAge a;
    auto image = ToImage(RandomPicture(1, 10, 100));
    KelImageAccessor accessor(image.get(), 0);
    a.host.inputs = {&accessor};
    // Tremor 30 on 100 rows: 30 x 30 x 100 / 20000 = 4 rows either side.
    a.host.params->SetInt(FilterAge::kTremor, 30);
    IntRect r(0, 60, 10, 10);
    // The exact result 4.5 is cut to 4: 60 - 4 = 56 and 10 + 2 x 4 = 18.
    a.filter->GetInputRect(&r, 0);
    EXPECT_EQ(r, IntRect(0, 56, 10, 18));
    // Tremor 100: 50 rows, more than there are above: the whole height.
    a.host.params->SetInt(FilterAge::kTremor, 100);
    r = IntRect(0, 40, 10, 10);
    a.filter->GetInputRect(&r, 0);
    EXPECT_EQ(r, IntRect(0, 0, 10, 100));
    // accessor is destroyed before a, so the host must not keep a pointer to it.
    a.host.inputs.clear();
    // Not animated: unchanged.
    FilterUnderTest<FilterAge> t;
    t.host.inputs = {&accessor};
    r = IntRect(0, 40, 10, 10);
    t.filter->GetInputRect(&r, 0);
    EXPECT_EQ(r, IntRect(0, 40, 10, 10));
    t.host.inputs.clear();
}

TEST(Age, AnimationFrameShiftsThePictureByOneTremorOffset) {
    AnimatedAge a;
    Set(*a.host.params, ToneOnly(0, 0, 0));
    a.host.params->SetInt(FilterAge::kTremor, 60);
    // With tone effects and light variance at 0, the shift is the only change besides the opaque
    // alpha.
    a.host.params->SetInt(FilterAge::kLightVariance, 0);
    const Picture in = RandomPicture(2, 8, 100);
    const Picture out = RunOnce(*a.filter, a.host, in);
    // 60 x 60 x 100 / 20000 = 18 rows at most, the same shift for every row, wrapping around.
    int shift = -1;
    // Tries each wrap-around shift and keeps the first that explains the whole picture; -1 means
    // none did.
    for (int s = 0; s < in.h && shift < 0; s++) {
        bool all = true;
        for (int y = 0; y < in.h && all; y++)
            for (int x = 0; x < in.w && all; x++)
                all = out.at(x, y) == (in.at(x, (y + s) % in.h) | 0xFF000000u);
        if (all) shift = s;
    }
    ASSERT_GE(shift, 0);
    // A shift the other way appears as its complement: -5 rows is found as 95.
    EXPECT_TRUE(shift <= 18 || shift >= in.h - 18) << shift;
}

} // namespace
