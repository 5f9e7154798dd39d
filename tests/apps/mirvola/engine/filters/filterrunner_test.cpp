/*
 * Checks when FilterRunner runs a filter, serves a cached result, stops or refuses, using small
 * filters whose output colours can be worked out by hand. A test hands a setting and a set of
 * borrowed images to FilterFull, FilterScaled or SelectFilter, then looks at the output pixels,
 * the cache counts, the recorded progress and linesRun, the global count of filtered rows. Right
 * pixels with no rows run mean that a stored result was used. The three calls answer true for a
 * cancelled or failed run and false for success. Counters keep adding up until Reset, so tests
 * clear them before the request they measure.
 */
#include "engine/filters/filtercatalog.h"
#include "engine/filters/filterrun.h"
#include "gfxlib/blend.h"
#include "testfilters.h"

#include <gtest/gtest.h>

#include <memory>

using namespace testfilters;

namespace {

std::unique_ptr<KelImage> Filled(u32 w, u32 h, u32 argb) {
    auto image = std::make_unique<KelImage>(w, h, PF_ARGB32);
    image->Fill(argb);
    return image;
}

// A document's images: the original and the painted picture at full size, their copies at preview
// size, and the two outputs.
struct Images {
    // Full size has 6 rows and preview size has 3, so linesRun shows which of the two a request
    // ran on.
    std::unique_ptr<KelImage> original = Filled(8, 6, 0xFF204060u);
    std::unique_ptr<KelImage> result = Filled(8, 6, 0xFFFFFFFFu);
    std::unique_ptr<KelImage> filtered = Filled(8, 6, 0xFF204060u);
    std::unique_ptr<KelImage> scaled = Filled(4, 3, 0xFF204060u);
    std::unique_ptr<KelImage> scaledFiltered = Filled(4, 3, 0xFF204060u);
    std::unique_ptr<KelImage> scaledResult = Filled(4, 3, 0xFFFFFFFFu);

    // Lends raw pointers; ownership stays with this struct. A set goes stale as soon as a test
    // replaces one of the images, which is why every request builds a new one.
    FilterRunImages Set() const {
        FilterRunImages s;
        s.original = original.get();
        s.result = result.get();
        s.filtered = filtered.get();
        s.scaled = scaled.get();
        s.scaledFiltered = scaledFiltered.get();
        s.scaledResult = scaledResult.get();
        return s;
    }
};

// Compares alpha as well as colour and stops at the first difference.
bool AllPixels(const KelImage& image, u32 argb) {
    for (u32 y = 0; y < image.height; y++)
        for (u32 x = 0; x < image.width; x++)
            if (image.GetPixel(i32(x), i32(y)) != argb) return false;
    return true;
}

class FilterRunnerTest : public ::testing::Test {
protected:
    // Declared before the runner, which is given its address: members are destroyed in reverse
    // order, so the catalog outlives the runner.
    FilterCatalog catalog{RegisterTestFilters};
    RecordingEvents events;
    FilterRunner runner;
    Images images;

    // linesRun is global and carries over from one test to the next, so it has to be zeroed here.
    // The events object needs the catalog's host because its cancelAtLine check reads the progress
    // line from there; with a null host that check is skipped.
    void SetUp() override {
        catalog.SetRunEvents(&events);
        events.host = catalog.GetHost();
        runner.SetCatalog(&catalog);
        linesRun = 0;
    }

    // nr is an index from the testfilters enum, which follows the order in which
    // RegisterTestFilters adds the filters.
    FilterSetting Setting(int nr, const char* params) {
        return FilterSetting(catalog.GetFilterId(nr), params);
    }
    // Forgets what was sent and run so far.
    void Reset() {
        // Clear leaves cancelAtLine alone, so a test that has cancelled a run must set it back to
        // -1 itself.
        events.Clear();
        linesRun = 0;
    }
};

// The filter keeps alpha and green, and replaces red by Amount and blue by Other: 0xFF204060 &
// 0xFF00FF00 is 0xFF004000, and putting in 1 << 16 and 2 gives 0xFF014002. Each row is one GetLine
// call, hence 6 for the 8 x 6 image.
TEST_F(FilterRunnerTest, FullSizeRunWritesFilteredAndTheSameRequestAgainDoesNothing) {
    const FilterSetting a = Setting(kPhotoTone, "Amount=1\nOther=2");
    EXPECT_FALSE(runner.FilterFull(a, false, images.Set()));
    EXPECT_TRUE(AllPixels(*images.filtered, 0xFF014002u));
    EXPECT_EQ(linesRun, 6);
    EXPECT_FALSE(events.progress.empty());
    Reset();
    EXPECT_FALSE(runner.FilterFull(a, false, images.Set()));
    EXPECT_EQ(linesRun, 0);
    EXPECT_TRUE(events.progress.empty());
    // Even when filtered was changed behind its back: the request is the same.
    images.filtered->Fill(0);
    EXPECT_FALSE(runner.FilterFull(a, false, images.Set()));
    EXPECT_TRUE(AllPixels(*images.filtered, 0));
}

// White input keeps its green of 0xFF, so the output is 0xFF01FF02. The setting is the same in
// both requests, so the six new rows show that the choice of source is part of what makes two
// requests equal.
TEST_F(FilterRunnerTest, WorkOnResultRunsOnThePaintedPictureAndIsAnotherRequest) {
    const FilterSetting a = Setting(kPhotoTone, "Amount=1\nOther=2");
    ASSERT_FALSE(runner.FilterFull(a, false, images.Set()));
    Reset();
    EXPECT_FALSE(runner.FilterFull(a, true, images.Set()));
    EXPECT_EQ(linesRun, 6);
    EXPECT_TRUE(AllPixels(*images.filtered, 0xFF01FF02u));
    EXPECT_TRUE(runner.LastWorkOnResult());
    Reset();
    EXPECT_FALSE(runner.FilterFull(a, true, images.Set()));
    EXPECT_EQ(linesRun, 0);
}

// Starting b saves a's output before filtered is overwritten, and going back to a saves b's in
// turn, which makes the two entries counted at the end.
TEST_F(FilterRunnerTest, SwitchingBackCopiesTheCachedResultWithoutARun) {
    const FilterSetting a = Setting(kPhotoTone, "Amount=1\nOther=2");
    const FilterSetting b = Setting(kPhotoTone, "Amount=3\nOther=4");
    ASSERT_FALSE(runner.FilterFull(a, false, images.Set()));
    ASSERT_FALSE(runner.FilterFull(b, false, images.Set()));
    EXPECT_TRUE(AllPixels(*images.filtered, 0xFF034004u));
    // Kept for the address check below: swapping in another image with the right colours would
    // pass the colour check but fail that one.
    const u8* pixels = images.filtered->pixels;
    Reset();
    EXPECT_FALSE(runner.FilterFull(a, false, images.Set()));
    EXPECT_EQ(linesRun, 0);
    EXPECT_TRUE(events.progress.empty());
    EXPECT_TRUE(AllPixels(*images.filtered, 0xFF014002u));
    // Copied into filtered's own pixels, which the front end sees.
    EXPECT_EQ(images.filtered->pixels, pixels);
    EXPECT_EQ(runner.FullCache().Count(), 2u);
}

// The result of a run reaches the cache only when filtered is about to change; a run on the
// painted picture over it must not lose it, nor must looking at the cache.
TEST_F(FilterRunnerTest, AResultOverwrittenByAWorkOnResultRunIsStillCached) {
    const FilterSetting a = Setting(kPhotoTone, "Amount=1\nOther=2");
    ASSERT_FALSE(runner.FilterFull(a, false, images.Set()));
    const u8* pixels = images.filtered->pixels;
    ASSERT_FALSE(runner.FilterFull(a, true, images.Set()));
    EXPECT_FALSE(AllPixels(*images.filtered, 0xFF014002u));
    EXPECT_EQ(runner.FullCache().Count(), 1u);
    Reset();
    EXPECT_FALSE(runner.FilterFull(a, false, images.Set()));
    EXPECT_EQ(linesRun, 0);
    EXPECT_TRUE(AllPixels(*images.filtered, 0xFF014002u));
    EXPECT_EQ(images.filtered->pixels, pixels);
}

// Sleeping 2 ms on each of 300 rows keeps the run going long enough for the cancel check to catch
// it midway.
TEST_F(FilterRunnerTest, CancelledFullRunIsForgottenSoThatAskingAgainRuns) {
    const FilterSetting a = Setting(kPhotoTone, "Amount=1\nOther=2");
    const FilterSetting slow = Setting(kCanvas, "Delay=2");
    images.original = Filled(8, 300, 0xFF204060u);
    images.result = Filled(8, 300, 0xFFFFFFFFu);
    images.filtered = Filled(8, 300, 0xFF204060u);
    ASSERT_FALSE(runner.FilterFull(a, false, images.Set()));

    // MustCancel answers true once the host reports row 3, so row 0 is already written and pixel
    // 0, 0 can be tested: 0xFF204060 with its colour bits flipped is 0xFFDFBF9F.
    events.cancelAtLine = 3;
    EXPECT_TRUE(runner.FilterFull(slow, false, images.Set()));
    EXPECT_TRUE(runner.LastFullSetting().IsEmpty());
    // Part of the cancelled filter's output is in filtered now, and none of it was cached.
    EXPECT_EQ(images.filtered->GetPixel(0, 0), 0xFF204060u ^ 0x00FFFFFFu);
    EXPECT_EQ(runner.FullCache().Count(), 1u);

    // Choosing the previous filter again brings its whole result back.
    events.cancelAtLine = -1;
    Reset();
    EXPECT_FALSE(runner.FilterFull(a, false, images.Set()));
    EXPECT_TRUE(AllPixels(*images.filtered, 0xFF014002u));
    EXPECT_EQ(linesRun, 0);

    // And the cancelled one runs in full when asked for again.
    Reset();
    // Delay affects only the time taken, not the pixels, so the output can be compared with the
    // plain inversion although the parameter text differs.
    EXPECT_FALSE(runner.FilterFull(Setting(kCanvas, ""), false, images.Set()));
    EXPECT_EQ(linesRun, 300);
    EXPECT_TRUE(AllPixels(*images.filtered, 0xFF204060u ^ 0x00FFFFFFu));
}

// Id 0x1005 is not among those RegisterTestFilters adds, so there is nothing to run. The failed
// setting must not be remembered, or the same request made again would look as if it were already
// done.
TEST_F(FilterRunnerTest, FailedFullRunAnswersTrueAndIsForgotten) {
    const FilterSetting a = Setting(kPhotoTone, "Amount=1\nOther=2");
    ASSERT_FALSE(runner.FilterFull(a, false, images.Set()));
    EXPECT_TRUE(runner.FilterFull(FilterSetting(0x1005, "x=1"), false, images.Set()));
    EXPECT_TRUE(runner.LastFullSetting().IsEmpty());
    // Images of other sizes are refused, not read past their ends.
    Images wrong;
    // Only the painted picture is a column too narrow, and this request works on the original, so
    // the size check also covers an image the filter would not read.
    wrong.result = Filled(7, 6, 0xFFFFFFFFu);
    EXPECT_TRUE(runner.FilterFull(a, false, wrong.Set()));
    // SetCatalog is not called on this runner, so it has nowhere to look the filter up.
    FilterRunner unconnected;
    EXPECT_TRUE(unconnected.FilterFull(a, false, images.Set()));
}

// The preview: the run's output laid over the scaled result at opacity x 255 / 100.
TEST_F(FilterRunnerTest, PreviewIsTheOutputBlendedOverTheScaledResult) {
    struct Case {
        int blendId, opacity;
        // At 50 % the other channels follow the same sum: green (255 * 129 + 64 * 127) >> 8 = 160
        // and blue (255 * 129 + 2 * 127) >> 8 = 129, giving 0xFF80A081. Darken takes the lower
        // value of each channel, which over white is the output itself.
        u32 expected;
    };
    // Output 0xFF014002 over white: Normal at 100 % weighs 255 / 256, so green is
    // (255 * 1 + 64 * 255) >> 8 = 64; at 50 % 127 / 256, so red is (255 * 129 + 1 * 127) >> 8 = 128;
    // Screen over white stays white.
    const Case cases[] = {
        {BLEND_NORMAL, 100, 0xFF014002u}, {BLEND_NORMAL, 50, 0xFF80A081u},  {BLEND_NORMAL, 0, 0xFFFFFFFFu},
        {BLEND_SCREEN, 100, 0xFFFFFFFFu}, {BLEND_DARKEN, 100, 0xFF014002u},
    };
    const FilterSetting a = Setting(kPhotoTone, "Amount=1\nOther=2");
    for (const Case& c : cases) {
        EXPECT_FALSE(runner.FilterScaled(a, false, images.Set(), c.blendId, c.opacity));
        EXPECT_TRUE(AllPixels(*images.scaledFiltered, c.expected))
            << c.blendId << "/" << c.opacity << ": " << std::hex << images.scaledFiltered->GetPixel(0, 0);
    }
    // Only the first of them ran; the others came from the preview cache.
    EXPECT_EQ(linesRun, 3);
    EXPECT_EQ(runner.ScaledCache().Count(), 1u);
    EXPECT_TRUE(AllPixels(*images.filtered, 0xFF204060u));
}

TEST_F(FilterRunnerTest, PreviewCacheHitsSendNoProgressAndANewPreviewSizeRunsAgain) {
    const FilterSetting a = Setting(kPhotoTone, "Amount=1\nOther=2");
    ASSERT_FALSE(runner.FilterScaled(a, false, images.Set(), BLEND_NORMAL, 100));
    Reset();
    EXPECT_FALSE(runner.FilterScaled(a, false, images.Set(), BLEND_NORMAL, 100));
    EXPECT_EQ(linesRun, 0);
    EXPECT_TRUE(events.progress.empty());

    // The document rebuilds its preview images at another size and empties the cache.
    images.scaled = Filled(6, 4, 0xFF204060u);
    images.scaledFiltered = Filled(6, 4, 0);
    images.scaledResult = Filled(6, 4, 0xFFFFFFFFu);
    // linesRun is still 0 from the cache hit above, so the 4 counted next are the rows of the new
    // 6 x 4 preview.
    runner.ClearScaledCache();
    EXPECT_FALSE(runner.FilterScaled(a, false, images.Set(), BLEND_NORMAL, 100));
    EXPECT_EQ(linesRun, 4);
    EXPECT_TRUE(AllPixels(*images.scaledFiltered, 0xFF014002u));
}

// The cache is not emptied here, so a lookup by setting alone would find the 4 x 3 output. Four
// new rows show that the size has to match too.
TEST_F(FilterRunnerTest, PreviewOfAnotherSizeIsNotServedFromTheCache) {
    const FilterSetting a = Setting(kPhotoTone, "Amount=1\nOther=2");
    ASSERT_FALSE(runner.FilterScaled(a, false, images.Set(), BLEND_NORMAL, 100));
    images.scaled = Filled(6, 4, 0xFF204060u);
    images.scaledFiltered = Filled(6, 4, 0);
    images.scaledResult = Filled(6, 4, 0xFFFFFFFFu);
    Reset();
    EXPECT_FALSE(runner.FilterScaled(a, false, images.Set(), BLEND_NORMAL, 100));
    EXPECT_EQ(linesRun, 4);
}

// The request is made twice on purpose: repeated at full size it would be skipped, but the preview
// runs its 3 rows in both rounds and stores nothing that a later change to the painted picture
// could make stale.
TEST_F(FilterRunnerTest, PreviewOnTheResultAlwaysRunsAndIsNotCached) {
    const FilterSetting a = Setting(kPhotoTone, "Amount=1\nOther=2");
    images.scaledResult->Fill(0xFF808080u);
    for (int round = 0; round < 2; round++) {
        Reset();
        EXPECT_FALSE(runner.FilterScaled(a, true, images.Set(), BLEND_NORMAL, 100));
        EXPECT_EQ(linesRun, 3) << round;
        EXPECT_FALSE(events.progress.empty()) << round;
        // The output 0xFF018002 keeps the scaled result's green, not the scaled original's.
        EXPECT_TRUE(AllPixels(*images.scaledFiltered, 0xFF018002u)) << round;
    }
    EXPECT_EQ(runner.ScaledCache().Count(), 0u);
}

// No step here can produce 0x11111111, so finding it in every pixel shows that a cancelled preview
// never reaches scaledFiltered. A cancelled full-size run, by contrast, leaves its finished rows
// in filtered.
TEST_F(FilterRunnerTest, CancelledPreviewLeavesThePreviewAndTheCacheAlone) {
    images.scaled = Filled(4, 300, 0xFF204060u);
    images.scaledFiltered = Filled(4, 300, 0x11111111u);
    images.scaledResult = Filled(4, 300, 0xFFFFFFFFu);
    events.cancelAtLine = 3;
    EXPECT_TRUE(runner.FilterScaled(Setting(kCanvas, "Delay=2"), false, images.Set(), BLEND_NORMAL, 100));
    EXPECT_TRUE(AllPixels(*images.scaledFiltered, 0x11111111u));
    EXPECT_EQ(runner.ScaledCache().Count(), 0u);
    events.cancelAtLine = -1;
    Reset();
    EXPECT_FALSE(runner.FilterScaled(Setting(kCanvas, ""), false, images.Set(), BLEND_NORMAL, 100));
    EXPECT_EQ(linesRun, 300);
}

// When only the preview is asked for, its failure is the answer. Asking for nothing answers false,
// the same as success.
TEST_F(FilterRunnerTest, SelectFilterAnswersForTheFullRunWhenThereIsOne) {
    const FilterSetting a = Setting(kPhotoTone, "Amount=1\nOther=2");
    const FilterSetting unknown(0x1005, "");
    struct Case {
        const char* what;
        // Refers to one of the two settings above, which outlive the table.
        const FilterSetting& setting;
        bool scaled, full;
        bool expected;
    };
    const Case cases[] = {
        {"nothing asked", a, false, false, false},
        {"preview", a, true, false, false},
        {"full", a, false, true, false},
        {"both", a, true, true, false},
        {"failed preview only", unknown, true, false, true},
        {"failed full", unknown, false, true, true},
        {"failed both", unknown, true, true, true},
    };
    for (const Case& c : cases) {
        // A new runner for each case, so that an earlier success cannot turn a later request into
        // a skipped or cached one.
        FilterRunner fresh;
        fresh.SetCatalog(&catalog);
        EXPECT_EQ(fresh.SelectFilter(c.setting, c.scaled, c.full, false, images.Set(), BLEND_NORMAL, 100),
                  c.expected)
            << c.what;
    }
    // Both at once fill both outputs.
    Images both;
    EXPECT_FALSE(runner.SelectFilter(a, true, true, false, both.Set(), BLEND_NORMAL, 100));
    EXPECT_TRUE(AllPixels(*both.filtered, 0xFF014002u));
    EXPECT_TRUE(AllPixels(*both.scaledFiltered, 0xFF014002u));
}

// Each refusal differs from the source in one property: 4 rows instead of 3, then another pixel
// format at the same 5 x 3 size. The first also shows that a refused copy leaves the target
// untouched.
TEST(CopyImageRows, CopiesIntoTheTargetsOwnRowsOnlyWhenTheyMatch) {
    auto src = Filled(5, 3, 0xFF010203u);
    auto dst = Filled(5, 3, 0);
    const u8* pixels = dst->pixels;
    EXPECT_TRUE(CopyImageRows(*src, *dst));
    EXPECT_TRUE(AllPixels(*dst, 0xFF010203u));
    EXPECT_EQ(dst->pixels, pixels);
    auto other = Filled(5, 4, 0);
    EXPECT_FALSE(CopyImageRows(*src, *other));
    EXPECT_TRUE(AllPixels(*other, 0));
    KelImage grey(5, 3, PF_GRAY8);
    EXPECT_FALSE(CopyImageRows(*src, grey));
}

} // namespace
