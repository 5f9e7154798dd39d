#include <gtest/gtest.h>

#include "engine_test_support.h"

namespace {

using testfilters::kCanvas;
using testfilters::kPhotoTone;

class EngineFiltersTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(client.Open(MakeSolidJpeg(dir, "black.jpg", 64, 48, 0xFF000000))); }

    TempDir dir;
    EngineClient client;
};

TEST_F(EngineFiltersTest, RepeatedAndCachedRunsSendNoProgress) {
    struct Step {
        int nr;
        const char* params;
        bool workOnResult;
        bool runs; // whether the filter runs (and so reports progress)
        u32 filtered;
    } steps[] = {
        {kPhotoTone, "Amount=200\nOther=7", false, true, 0xFFC80007},
        {kPhotoTone, "Amount=200\nOther=7", false, false, 0xFFC80007},
        {kCanvas, "Delay=0", false, true, 0xFFFFFFFF},
        // Back to the first choice: copied from the full-size cache.
        {kPhotoTone, "Amount=200\nOther=7", false, false, 0xFFC80007},
        // The same choice on the painted (white) picture runs again.
        {kPhotoTone, "Amount=200\nOther=7", true, true, 0xFFC8FF07},
    };
    for (const Step& s : steps) {
        client.progress.clear();
        EXPECT_FALSE(client.SelectFull(s.nr, s.params, s.workOnResult)) << s.params;
        EXPECT_EQ(!client.progress.empty(), s.runs) << s.nr << " " << s.params;
        EXPECT_EQ(client.Pixel("filtered", 10, 10), s.filtered) << s.nr << " " << s.params;
    }
}

TEST_F(EngineFiltersTest, CancelThroughMustCancelAndTheSameRequestRunsAgain) {
    ASSERT_FALSE(client.SelectFull(kPhotoTone, "Amount=1\nOther=2"));
    client.cancel = true;
    // Slow enough per line that the first poll comes long before the end.
    EXPECT_TRUE(client.SelectFull(kCanvas, "Delay=20"));
    EXPECT_GT(client.mustCancelCalls, 0);
    client.cancel = false;
    // The first choice again: it must not be taken for the one already in place, since the
    // cancelled run may have left part of its own output in filtered.
    client.progress.clear();
    EXPECT_FALSE(client.SelectFull(kPhotoTone, "Amount=1\nOther=2"));
    EXPECT_EQ(client.Pixel("filtered", 60, 40), 0xFF010002u);
    // And the cancelled one runs in full when asked again.
    EXPECT_FALSE(client.SelectFull(kCanvas, "Delay=0"));
    EXPECT_EQ(client.Pixel("filtered", 60, 40), 0xFFFFFFFFu);
}

TEST_F(EngineFiltersTest, PreviewRunsComposeOverTheScaledResult) {
    client.Call("getimageinfo", {{"name", "scaled"}, {"preferredwidth", 32}, {"preferredheight", 32}});
    client.Call("setopacity", {{"opacity", 100}});
    auto run = [&](bool workOnResult) {
        client.progress.clear();
        return client
            .Call("selectfilter", {{"nr", int(kCanvas)},
                                   {"scaled", true},
                                   {"full", false},
                                   {"workonresult", workOnResult},
                                   {"paramvalues", "Delay=0"}})
            ->GetReturnBool();
    };
    EXPECT_FALSE(run(false));
    EXPECT_FALSE(client.progress.empty());
    // White inverted from black, laid at weight 255 over white: 255 x 1 + 255 x 255 >> 8 = 255.
    EXPECT_EQ(client.Pixel("scaled_filtered", 5, 5), 0xFFFFFFFFu);
    EXPECT_FALSE(run(false));
    EXPECT_TRUE(client.progress.empty());
    // On the result the preview always runs: white inverted is black, 255 x 1 >> 8 = 0.
    EXPECT_FALSE(run(true));
    EXPECT_FALSE(client.progress.empty());
    EXPECT_EQ(client.Pixel("scaled_filtered", 5, 5), 0xFF000000u);
    EXPECT_FALSE(run(true));
    EXPECT_FALSE(client.progress.empty());
    // A new preview size empties the preview cache.
    client.Call("getimageinfo", {{"name", "scaled"}, {"preferredwidth", 16}, {"preferredheight", 16}});
    EXPECT_FALSE(run(false));
    EXPECT_FALSE(client.progress.empty());
}

} // namespace
