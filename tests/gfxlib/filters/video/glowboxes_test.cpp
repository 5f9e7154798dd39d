/*
 * Runs the sparkle effect on small made-up pictures and checks its star sprite, its brightening,
 * its repeatability and its answer to a cancel. Whole filter runs go through FilterUnderTest, with
 * the parameters given by Set; the row cancel test calls RenderEffect directly, so that the host's
 * questions come from the effect alone. Where the effect has finished a row the expected alpha is
 * zero, while source rows handed on after a cancel keep their own alpha.
 */
#include "gfxlib/filters/video/glowboxes.h"

#include "../filterrun.h"
#include "../pixelcases.h"
#include "builtinpatterns.h"
#include "imagecodec/builtinimage.h"

#include <gtest/gtest.h>

namespace {

Picture Uniform(int w, int h, u32 p) {
    return Picture{w, h, std::vector<u32>(size_t(w) * size_t(h), p)};
}

// Dark ground with a few bright patches, so that some pixels draw sprites.
Picture Spots(u32 seed, int w, int h) {
    Picture p = RandomPicture(seed, w, h);
    // The mask holds each colour channel at 63 or less, so the patches added below are the bright
    // places.
    for (u32& q : p.px) q = 0xFF000000u | (q & 0x3F3F3Fu);
    for (int y = h / 4; y < h / 4 + 12 && y < h; y++)
        for (int x = w / 3; x < w / 3 + 12 && x < w; x++) p.at(x, y) = 0xFFFFFFFFu;
    // Single bright pixels on the last row, where a sprite drawn around one would reach past the
    // bottom edge.
    for (int x = 0; x < w; x += 37) p.at(x, h - 1) = 0xFFF0F0F0u;
    return p;
}

void Set(FilterUnderTest<GlowBoxesFilter>& t, int brightness, int radius, int diffusion) {
    t.host.params->SetInt(GlowBoxesFilter::kBrightness, brightness);
    t.host.params->SetInt(GlowBoxesFilter::kRadius, radius);
    t.host.params->SetInt(GlowBoxesFilter::kDiffusion, diffusion);
}

TEST(Sparkle, GlintIsALightStarOnBlack) {
    EXPECT_EQ(BuiltinRecordLength(kSparkleMaterial), 4590u);
    FilterUnderTest<GlowBoxesFilter> t;
    const KelImage* m = static_cast<GlowBoxesFilter&>(*t.filter).Material();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->width, 128u);
    ASSERT_EQ(m->height, 128u);
    // All four borders must be nearly black, or the square outline of the sprite would show in the
    // picture.
    for (int i = 0; i < 128; i++)
        for (const auto& [x, y] : {std::pair{i, 0}, {i, 127}, {0, i}, {127, i}})
            ASSERT_LE(m->GetPixelARGB(x, y) & 0xFF, 8u) << x << "," << y;
    EXPECT_GE(m->GetPixelARGB(64, 64) & 0xFF, 240u);
    // A ray along the row through the centre, dark off it.
    EXPECT_GT(m->GetPixelARGB(88, 64) & 0xFF, 4 * (m->GetPixelARGB(88, 80) & 0xFF) + 20);
}

TEST(Sparkle, BlackPictureStaysBlackWithAlphaZero) {
    for (auto [w, h] : {std::pair{1, 1}, {7, 3}, {200, 150}}) {
        FilterUnderTest<GlowBoxesFilter> t;
        Set(t, 200, 60, 50);
        for (u32 p : t.Run(Uniform(w, h, 0xFF000000u)).px) ASSERT_EQ(p, 0u);
    }
}

TEST(Sparkle, BrightnessZeroGivesThePictureWithAlphaZero) {
    FilterUnderTest<GlowBoxesFilter> t;
    Set(t, 0, 25, 5);
    const Picture in = Spots(4, 160, 120);
    const Picture out = t.Run(in);
    for (size_t i = 0; i < in.px.size(); i++) ASSERT_EQ(out.px[i], in.px[i] & 0xFFFFFFu);
}

TEST(Sparkle, StarsBrightenAroundBrightSpotsOnly) {
    FilterUnderTest<GlowBoxesFilter> t;
    Set(t, 100, 25, 2);
    // The ground is dark but not black, so a loss of brightness would show in the check that no
    // channel falls.
    Picture in = Uniform(200, 160, 0xFF101010u);
    for (int y = 70; y < 90; y++)
        for (int x = 90; x < 110; x++) in.at(x, y) = 0xFFFFFFFFu;
    const Picture out = t.Run(in);
    int near = 0, far = 0;
    for (int y = 0; y < in.h; y++)
        for (int x = 0; x < in.w; x++) {
            const u32 o = out.at(x, y), p = in.at(x, y);
            ASSERT_EQ(o >> 24, 0u);
            for (int b = 0; b < 3; b++) ASSERT_GE(Byte(o, b), Byte(p, b));
            // Counts pixels whose green rose by more than 8, sorted by whether they lie within 45
            // pixels of the square's centre at (100, 80). A smaller rise counts as neither, so
            // faint sprite edges do not fail the far test.
            if (Byte(o, 1) > Byte(p, 1) + 8) (std::abs(x - 100) < 45 && std::abs(y - 80) < 45 ? near : far)++;
        }
    EXPECT_GT(near, 30);
    EXPECT_EQ(far, 0);
}

TEST(Sparkle, SamePictureSparklesTheSameOnEveryRunAndInEveryRectangle) {
    const Picture in = Spots(6, 300, 220);
    FilterUnderTest<GlowBoxesFilter> a, b;
    Set(a, 150, 40, 10);
    Set(b, 150, 40, 10);
    const Picture first = a.Run(in);
    EXPECT_NE(first.px, Picture(in).px);
    EXPECT_EQ(a.Run(in).px, first.px);
    // b has not run before, so equality here shows that the sparkle depends on the picture and not
    // on state left by an earlier run.
    EXPECT_EQ(b.Run(in).px, first.px);
    // Light from spots outside the rectangle must reach into it just as in the full run.
    const IntRect r(31, 17, 200, 150);
    EXPECT_EQ(Crop(b.Run(in, r), r).px, Crop(first, r).px);
}

TEST(Sparkle, EdgeSizesAndEveryRadiusRunWithoutFault) {
    for (int radius : {10, 60})
        for (auto [w, h] : EdgeSizes()) {
            FilterUnderTest<GlowBoxesFilter> t;
            Set(t, 200, radius, 50);
            const Picture in = Uniform(w, h, 0xFFFFFFFFu);
            // White is already at the limit, so added light must saturate: a channel that wrapped
            // past 255 would come out darker.
            for (u32 p : t.Run(in).px) ASSERT_EQ(p, 0x00FFFFFFu) << w << "x" << h;
        }
}

TEST(Sparkle, CancelledRunStopsAndProgressRises) {
    const Picture in = Spots(2, 100, 80);
    FilterUnderTest<GlowBoxesFilter> t;
    t.Run(in);
    ASSERT_FALSE(t.host.progress.empty());
    EXPECT_TRUE(std::is_sorted(t.host.progress.begin(), t.host.progress.end()));
    EXPECT_GT(t.host.progress.back(), 0.99f);
    FilterUnderTest<GlowBoxesFilter> c;
    c.host.cancelAfter = 90;
    const Picture out = c.Run(in);
    // Cancelled in the column pass: only the first line is served, and no row was finished, so it
    // is the source's.
    for (int y = 0; y < out.h; y++)
        for (int x = 0; x < out.w; x++) ASSERT_EQ(out.at(x, y), y == 0 ? in.at(x, y) : 0x5A5A5A5Au);
}

TEST(Sparkle, CancelledInTheRowPassLeavesSparkleAboveAndTheSourceBelow) {
    const Picture in = Spots(5, 70, 40);
    auto srcImage = ToImage(in);
    // The frames only point into the images, so the images must outlive the RenderEffect calls.
    const EffectFrame src{srcImage->Row(0), in.w, in.h, srcImage->stride};
    FilterUnderTest<GlowBoxesFilter> whole;
    KelImage wantImage(u32(in.w), u32(in.h), PF_ARGB32);
    EffectFrame want{wantImage.Row(0), in.w, in.h, wantImage.stride};
    static_cast<GlowBoxesFilter&>(*whole.filter).RenderEffect(&src, &want, 1.0f, 2.0f);
    // Questions: 3 rows of sprites (radius 25 steps 19 rows), 9 blocks of columns, then 13 rows.
    FilterUnderTest<GlowBoxesFilter> t;
    // The host says no 25 times and yes to the next question, the one before row 13, so rows 0 to
    // 12 are done. The counts follow from the 70 x 40 picture: sprite rows start at 0, 19 and 38,
    // and 9 blocks cover the 70 columns. Changing the size or the radius means counting again.
    t.host.cancelAfter = 3 + 9 + 13;
    KelImage outImage(u32(in.w), u32(in.h), PF_ARGB32);
    outImage.Fill(0x12345678u);
    EffectFrame out{outImage.Row(0), in.w, in.h, outImage.stride};
    static_cast<GlowBoxesFilter&>(*t.filter).RenderEffect(&src, &out, 1.0f, 2.0f);
    const Picture got = FromImage(outImage), all = FromImage(wantImage);
    // Guards against an empty proof: if the effect changed nothing, the rows above and below the
    // stop would look alike.
    ASSERT_NE(all.px, in.px);
    for (int y = 0; y < in.h; y++)
        for (int x = 0; x < in.w; x++)
            ASSERT_EQ(got.at(x, y), y < 13 ? all.at(x, y) : in.at(x, y)) << x << "," << y;
}

} // namespace
