/*
 * Compares RecompositeRect with a reference blend worked out one pixel at a time from MixPixel and
 * BlendPixelOpacity. A test fills a result, a filtered and a composited image, gives a Stroke a
 * mask by SetMask, FillRect or Dab, recomposites a rectangle and reads composited back. The weight
 * of the blend is the stroke's live mask in normal use and the opacity setting in preview, where
 * no mask is needed. Random data comes from fixed seeds, so a failure repeats.
 */
#include "engine/paint/brushset.h"
#include "engine/paint/composite.h"
#include "engine/paint/stroke.h"

#include "gfxlib/blend.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// The alpha byte is random too, so the blends also meet pixels that are not opaque. ASSERT_TRUE
// leaves only the function it stands in, so a failed Create ends this helper while the calling
// test goes on.
void FillRandom(KelImage& img, u32 w, u32 h, std::mt19937& rng) {
    ASSERT_TRUE(img.Create(w, h, PF_ARGB32));
    for (u32 y = 0; y < h; ++y)
        for (u32 x = 0; x < w; ++x) img.SetPixel(i32(x), i32(y), u32(rng()));
}

void FillColour(KelImage& img, u32 w, u32 h, u32 argb) {
    ASSERT_TRUE(img.Create(w, h, PF_ARGB32));
    img.Fill(argb);
}

// The masked blend of one pixel, as the blend modes define it.
u32 RefPixel(u32 a, u32 b, int mode, u32 m) {
    // Weight 0 gives the base pixel exactly, with no rounding from a blend. In the tests the base
    // is the result image, so a zero inside the mask writes the result pixel and does not keep the
    // old composited one.
    if (m == 0) return a;
    return mode == BLEND_NORMAL ? MixPixel(a, b, m) : BlendPixelOpacity(a, b, mode, m);
}

// View() refers to these images: the tests pass a temporary view and then read the output from
// composited. The struct must therefore outlive the view.
struct Images {
    KelImage result, filtered, composited;
    CompositeImages View() { return {result, filtered, composited}; }
};

void MakeRandom(Images& im, u32 w, u32 h, std::mt19937& rng) {
    FillRandom(im.result, w, h, rng);
    FillRandom(im.filtered, w, h, rng);
    FillRandom(im.composited, w, h, rng);
}

TEST(Recomposite, MatchesThePlainBlendForEveryModeAndRectangle) {
    std::mt19937 rng(11);
    Images im;
    MakeRandom(im, 37, 23, rng);
    Stroke stroke;
    // Placed at (5, -3), the mask covers x 5..29 and y -3..16, so its first three rows lie above
    // the image and the image's right and bottom parts have no mask.
    KelImage mask(25, 20, PF_GRAY8);
    for (u32 y = 0; y < mask.height; ++y)
        for (u32 x = 0; x < mask.width; ++x) mask.Row(i32(y))[x] = u8(x % 7 == 0 ? 0 : rng());
    const IntRect maskRect(5, -3, 25, 20);
    ASSERT_TRUE(stroke.SetMask(mask, maskRect));
    // The whole image, a rectangle past all four sides, one inside, one running off the lower
    // right, and two that the mask does not touch. For the last two, the run without preview must
    // leave every pixel as it was.
    const IntRect rects[] = {{0, 0, 37, 23},   {-10, -10, 100, 100}, {8, 2, 5, 9},
                             {20, 10, 30, 30}, {0, 0, 3, 3},         {36, 22, 1, 1}};
    // The bound on the mode is inclusive, so the value BlendModeCount itself is tried as well and
    // has to agree with the reference.
    for (bool preview : {false, true})
        for (int mode = 0; mode <= BlendModeCount; ++mode)
            for (const IntRect& r : rects) {
                MakeRandom(im, 37, 23, rng);
                // The output image is also compared where nothing should be written, so its old
                // pixels are kept before the call changes them.
                KelImage before;
                ASSERT_TRUE(before.CopyFrom(im.composited));
                CompositeSettings settings;
                settings.blendMode = mode;
                settings.preview = preview;
                settings.opacityPercent = int(rng() % 101);
                ASSERT_TRUE(RecompositeRect(im.View(), stroke, r, settings));
                // The division drops the fraction: 50 % gives 12750 / 100 = 127 and 100 % gives
                // 255.
                const u32 weight = u32(settings.opacityPercent * 255 / 100);
                for (i32 y = 0; y < 23; ++y)
                    for (i32 x = 0; x < 37; ++x) {
                        const bool inRect = x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
                        const bool inMask = x >= maskRect.x && y >= maskRect.y &&
                                            x < maskRect.x + maskRect.w && y < maskRect.y + maskRect.h;
                        u32 want = before.GetPixel(x, y);
                        // Without preview, a pixel outside the mask keeps its old composited value
                        // even when it lies in the rectangle. Preview ignores the mask and writes
                        // the whole rectangle, as far as the image goes.
                        if (inRect && (preview || inMask)) {
                            // The mask is indexed from its own corner: image row 0 reads mask row
                            // 3, because the mask starts at y = -3.
                            const u32 m = preview ? weight : mask.Row(y - maskRect.y)[x - maskRect.x];
                            want = RefPixel(im.result.GetPixel(x, y), im.filtered.GetPixel(x, y), mode, m);
                        }
                        ASSERT_EQ(im.composited.GetPixel(x, y), want)
                            << "mode " << mode << " preview " << preview << " rect " << r.x << "," << r.y
                            << " at " << x << "," << y;
                    }
            }
}

// A base said to be white gives what a real white result gives, at widths around the run the
// white base is laid in and from rectangles that start inside a run, and never reads the result.
TEST(Recomposite, AWhiteBaseIsAWhiteResultWithoutReadingIt) {
    std::mt19937 rng(5);
    // Widths 1023, 1024 and 1025 lie just around a run, and 2600 is two runs of 1024 and 552 more.
    // The rectangle from x = 1000 ends at 2099, so its edges do not fall on multiples of 1024. The
    // last one starts left of and above the image and has to be clipped.
    struct Case {
        u32 width;
        IntRect rect;
    } cases[] = {{1, {0, 0, 1, 3}},         {1023, {0, 0, 1023, 3}}, {1024, {0, 0, 1024, 3}},
                 {1025, {0, 0, 1025, 3}},   {2600, {0, 0, 2600, 3}}, {2600, {1000, 1, 1100, 2}},
                 {2600, {-50, -2, 4000, 9}}};
    for (const Case& c : cases)
        for (bool preview : {false, true})
            for (int mode = 0; mode <= BlendModeCount; ++mode) {
                SCOPED_TRACE(testing::Message() << "width " << c.width << " rect x " << c.rect.x << " mode "
                                                << mode << " preview " << preview);
                Images white, junk;
                MakeRandom(white, c.width, 3, rng);
                // The copy must come before the fill below: junk keeps random pixels as its result
                // while white becomes truly white. If the result were read despite whiteBase, the
                // two outputs would part.
                ASSERT_TRUE(junk.result.CopyFrom(white.result));
                white.result.Fill(0xFFFFFFFFu);
                ASSERT_TRUE(junk.filtered.CopyFrom(white.filtered));
                ASSERT_TRUE(junk.composited.CopyFrom(white.composited));
                Stroke stroke;
                KelImage mask(c.width, 3, PF_GRAY8);
                for (u32 y = 0; y < 3; ++y)
                    for (u32 x = 0; x < c.width; ++x) mask.Row(i32(y))[x] = u8(x % 5 == 0 ? 0 : rng());
                ASSERT_TRUE(stroke.SetMask(mask, IntRect(0, 0, i32(c.width), 3)));
                CompositeSettings settings;
                settings.blendMode = mode;
                settings.preview = preview;
                settings.opacityPercent = int(rng() % 101);
                ASSERT_TRUE(RecompositeRect(white.View(), stroke, c.rect, settings));
                // Only this flag changes between the two calls; mode, preview and the random
                // opacity stay the same.
                settings.whiteBase = true;
                ASSERT_TRUE(RecompositeRect(junk.View(), stroke, c.rect, settings));
                // Whole rows are compared at 4 bytes a pixel, so a write outside the rectangle in
                // just one of the images is found too.
                for (i32 y = 0; y < 3; ++y)
                    ASSERT_EQ(
                        std::memcmp(white.composited.Row(y), junk.composited.Row(y), size_t(c.width) * 4), 0)
                        << "row " << y;
            }
}

TEST(Recomposite, NothingToDoLeavesThePictureAlone) {
    std::mt19937 rng(3);
    Images im;
    MakeRandom(im, 8, 8, rng);
    KelImage before;
    ASSERT_TRUE(before.CopyFrom(im.composited));
    Stroke noMask;
    CompositeSettings settings;
    // Without preview a stroke that has no mask gives nothing to weigh the blend with, and the
    // call reports false.
    EXPECT_FALSE(RecompositeRect(im.View(), noMask, IntRect(0, 0, 8, 8), settings));
    Stroke painted;
    painted.FillRect(0, 0, 8, 8, 255, false);
    // Width and height of -1 are how an empty rectangle is written, the same form DirtyRect() has
    // before any painting.
    EXPECT_FALSE(RecompositeRect(im.View(), painted, IntRect(0, 0, -1, -1), settings));
    // A mask that does not reach the rectangle.
    EXPECT_TRUE(RecompositeRect(im.View(), painted, IntRect(20, 20, 5, 5), settings));
    settings.preview = true;
    EXPECT_FALSE(RecompositeRect(im.View(), painted, IntRect(0, 0, -1, 5), settings));
    // This stands after four calls and before the first one that writes. The third call returned
    // true and still changed no pixel, so true does not mean that something was drawn.
    for (i32 y = 0; y < 8; ++y)
        for (i32 x = 0; x < 8; ++x) ASSERT_EQ(im.composited.GetPixel(x, y), before.GetPixel(x, y));
    // Preview mode needs no mask.
    EXPECT_TRUE(RecompositeRect(im.View(), noMask, IntRect(0, 0, 8, 8), settings));
    // The weight of 255 and the plain mix come from the default settings, where only preview was
    // changed.
    EXPECT_EQ(im.composited.GetPixel(3, 3),
              MixPixel(im.result.GetPixel(3, 3), im.filtered.GetPixel(3, 3), 255));
}

TEST(Recomposite, ImagesOfAnotherFormatOrSizeAreNotOverrun) {
    Images im;
    FillColour(im.result, 10, 10, 0xFFFFFFFFu);
    // The blend must stop at the smallest image: (3, 3) is the last pixel filtered has and turns
    // black, while (4, 4) keeps its old colour.
    FillColour(im.filtered, 4, 4, 0xFF000000u);
    FillColour(im.composited, 10, 10, 0xFF123456u);
    Stroke s;
    s.FillRect(0, 0, 10, 10, 255, false);
    CompositeSettings settings;
    EXPECT_TRUE(RecompositeRect(im.View(), s, IntRect(0, 0, 10, 10), settings));
    EXPECT_EQ(im.composited.GetPixel(3, 3), 0xFF000000u);
    EXPECT_EQ(im.composited.GetPixel(4, 4), 0xFF123456u);
    // An 8 bit image in place of a 32 bit one is left unread; the call still returns true and
    // writes nothing.
    KelImage grey(10, 10, PF_GRAY8);
    CompositeImages wrong{im.result, grey, im.composited};
    EXPECT_TRUE(RecompositeRect(wrong, s, IntRect(0, 0, 10, 10), settings));
    EXPECT_EQ(im.composited.GetPixel(5, 5), 0xFF123456u);
}

// The percentage is held to 0..100 and then scaled with the fraction dropped: 33 gives 8415 / 100
// = 84. Holding it has to come before the multiplication, since 2000000000 * 255 does not fit an
// int.
TEST(OpacityWeight, PercentToByte) {
    struct Case {
        int percent, weight;
    } cases[] = {{100, 255}, {50, 127}, {33, 84}, {1, 2}, {0, 0}, {101, 255}, {-5, 0}, {2000000000, 255}};
    for (const Case& c : cases) EXPECT_EQ(OpacityWeight(c.percent), c.weight) << c.percent;
}

// A black filtered image over a white result, as painting, filling and preview show it.
TEST(Recomposite, PaintFillAndPreviewPixels) {
    enum Action { kDab, kFill, kHardFill, kPreview };
    // With black over white, each colour byte is 255 less the mask. A full dab reaches 254 and
    // leaves 01, a hard fill at 50 % gives 127 and leaves 80. The soft fill at 50 % adds 127 to
    // the dab's 126, which makes 253 and leaves 02.
    struct Case {
        Action action;
        int opacity;
        u32 pixel;
        u8 maskValue;
    } cases[] = {
        {kDab, 100, 0xFF010101u, 254}, {kFill, 100, 0xFF000000u, 255},  {kHardFill, 50, 0xFF808080u, 127},
        {kFill, 50, 0xFF020202u, 253}, {kPreview, 100, 0xFF000000u, 0}, {kPreview, 50, 0xFF808080u, 0},
    };
    for (const Case& c : cases) {
        Images im;
        FillColour(im.result, 300, 200, 0xFFFFFFFFu);
        FillColour(im.filtered, 300, 200, 0xFF000000u);
        FillColour(im.composited, 300, 200, 0xFFFFFFFFu);
        BrushSet brushes;
        Stroke s;
        ASSERT_TRUE(s.SetBrush(brushes.MakeForEngine(0, 121, c.opacity)));
        CompositeSettings settings;
        settings.opacityPercent = c.opacity;
        if (c.action == kFill || c.action == kHardFill) {
            // The soft fill lands on a painted dab.
            s.Begin();
            s.Dab(150, 100, false, 255, 255);
            // Begin makes the painted dab the start that the fill adds to. Without it the start
            // would still be 0 and the soft fill at 50 % would give 127 under the dab, not 253.
            s.Begin();
            if (c.action == kHardFill) s.Reset();
            s.FillRect(0, 0, 300, 200, OpacityWeight(c.opacity), false);
        } else if (c.action == kDab) {
            s.Begin();
            s.Dab(150, 100, false, 255, 255);
        } else {
            settings.preview = true;
        }
        const IntRect whole(0, 0, 300, 200);
        ASSERT_TRUE(RecompositeRect(im.View(), s, c.action == kDab ? s.DirtyRect() : whole, settings));
        EXPECT_EQ(s.LiveValue(150, 100), c.maskValue) << c.action << " " << c.opacity;
        EXPECT_EQ(im.composited.GetPixel(150, 100), c.pixel) << c.action << " " << c.opacity;
        if (c.action == kPreview) {
            EXPECT_EQ(im.composited.GetPixel(0, 0), c.pixel);
            EXPECT_EQ(im.composited.GetPixel(299, 199), c.pixel);
            EXPECT_FALSE(s.HasMask());
        } else if (c.action == kDab) {
            // Outside the brush the picture stays white.
            EXPECT_EQ(im.composited.GetPixel(10, 10), 0xFFFFFFFFu);
            // This column is the left edge of the 121 wide dab, 150 - 60 = 90. It is inside the
            // dirty rectangle and is recomposited, but the mask is 0 there, so the white result
            // shows.
            EXPECT_EQ(im.composited.GetPixel(90, 100), 0xFFFFFFFFu);
        } else {
            // Away from the dab the start mask is 0, so soft and hard fills give the same pixel
            // and only the opacity matters.
            const u32 elsewhere =
                c.action == kHardFill ? 0xFF808080u : (c.opacity == 100 ? 0xFF000000u : 0xFF808080u);
            EXPECT_EQ(im.composited.GetPixel(0, 0), elsewhere) << c.action << " " << c.opacity;
        }
    }
}

} // namespace
