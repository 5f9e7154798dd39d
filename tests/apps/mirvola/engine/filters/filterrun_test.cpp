/*
 * Runs test filters through the catalogue and checks the pixels, the progress events, the polling
 * and the return value. The filter works on a worker thread while the calling thread waits in
 * rounds: it yields, asks whether to cancel and sleeps. RunFilter answers false when the filter
 * finished and true when it was cancelled or could not start. While a run is going on the
 * catalogue refuses other work, and codec errors of the worker are held back until the calling
 * thread can log them.
 */
#include "engine/filters/filtercatalog.h"
#include "engine/filters/filterhost.h"
#include "engine/filters/filterrun.h"
#include "imagecodec/codeclog.h"
#include "imagecodec/codecregistry.h"
#include "testfilters.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace testfilters;

namespace {

// An ARGB32 image whose pixel (x, y) is 0xFF000000 | y << 8 | x, small enough to keep in bytes.
std::unique_ptr<KelImage> Gradient(u32 w, u32 h) {
    auto image = std::make_unique<KelImage>(w, h, PF_ARGB32);
    for (u32 y = 0; y < h; y++)
        for (u32 x = 0; x < w; x++)
            image->SetPixel(i32(x), i32(y), 0xFF000000u | (y & 0xFF) << 8 | (x & 0xFF));
    return image;
}

std::unique_ptr<KelImage> Filled(u32 w, u32 h, u32 argb) {
    auto image = std::make_unique<KelImage>(w, h, PF_ARGB32);
    image->Fill(argb);
    return image;
}

std::string S(const String& s) {
    return s.Text();
}

// The size check comes first, so no pixel is read outside the smaller image.
bool SamePixels(const KelImage& a, const KelImage& b) {
    if (a.width != b.width || a.height != b.height) return false;
    for (u32 y = 0; y < a.height; y++)
        for (u32 x = 0; x < a.width; x++)
            if (a.GetPixel(i32(x), i32(y)) != b.GetPixel(i32(x), i32(y))) return false;
    return true;
}

class FilterRunTest : public ::testing::Test {
protected:
    FilterCatalog catalog{RegisterTestFilters};
    RecordingEvents events;

    void SetUp() override {
        catalog.SetRunEvents(&events);
        events.host = catalog.GetHost();
        // The line counter lives outside the fixture and would otherwise carry over from the test
        // before.
        linesRun = 0;
    }

    // Tests name a filter by its number in the catalogue, but a setting holds the filter id, so it
    // is looked up here.
    FilterSetting Setting(int nr, const char* params) {
        return FilterSetting(catalog.GetFilterId(nr), params);
    }
};

TEST_F(FilterRunTest, RunsTheFilterWithTheSettingsValuesOverTheWholeImage) {
    auto source = Gradient(6, 5);
    auto output = Filled(6, 5, 0);
    EXPECT_FALSE(catalog.RunFilter(Setting(kPhotoTone, "Amount=7\nOther=3"), source.get(), output.get(),
                                   IntRect(0, 0, 6, 5)));
    for (u32 y = 0; y < 5; y++)
        for (u32 x = 0; x < 6; x++)
            EXPECT_EQ(output->GetPixel(i32(x), i32(y)), 0xFF070003u | y << 8) << x << "," << y;
    // The first event is the 0.0 sent at the start, so even a run too short for any further
    // progress leaves one.
    ASSERT_FALSE(events.progress.empty());
    EXPECT_EQ(events.progress.front(), 0.0);
    EXPECT_FALSE(catalog.IsRunning());
}

TEST_F(FilterRunTest, ValuesLeftOutOfTheTextTakeTheirDefaults) {
    auto source = Gradient(4, 3);
    auto output = Filled(4, 3, 0);
    ASSERT_FALSE(catalog.RunFilter(Setting(kPhotoTone, "Amount=7\nOther=3"), source.get(), output.get(),
                                   IntRect(0, 0, 4, 3)));
    ASSERT_FALSE(
        catalog.RunFilter(Setting(kPhotoTone, "Amount=9"), source.get(), output.get(), IntRect(0, 0, 4, 3)));
    // The three values can be read off the pixel: red is Amount, green is y and blue is Other.
    // Here 09, 01 and 00 show that Other went back to its default 0 and did not keep the 3 of the
    // run before. The empty text below gives 0A, the default Amount of 10.
    EXPECT_EQ(output->GetPixel(2, 1), 0xFF090100u);
    ASSERT_FALSE(catalog.RunFilter(Setting(kPhotoTone, ""), source.get(), output.get(), IntRect(0, 0, 4, 3)));
    EXPECT_EQ(output->GetPixel(2, 1), 0xFF0A0100u);
}

TEST_F(FilterRunTest, OnlyTheRectangleIsWritten) {
    auto source = Gradient(5, 4);
    auto output = Filled(5, 4, 0x12345678u);
    ASSERT_FALSE(catalog.RunFilter(Setting(kCanvas, ""), source.get(), output.get(), IntRect(1, 2, 3, 2)));
    for (u32 y = 0; y < 4; y++)
        for (u32 x = 0; x < 5; x++) {
            // The rectangle starts at (1, 2) and is 3 wide and 2 high, so it covers columns 1 to 3
            // and rows 2 and 3. Row 3 is the last of the image, which is why no lower edge is
            // tested.
            const bool inside = x >= 1 && x < 4 && y >= 2;
            // This filter inverts the colours and keeps alpha: the source pixel at (1, 2) is
            // 0xFF000201 and becomes 0xFFFFFDFE.
            const u32 expected = inside ? source->GetPixel(i32(x), i32(y)) ^ 0x00FFFFFFu : 0x12345678u;
            EXPECT_EQ(output->GetPixel(i32(x), i32(y)), expected) << x << "," << y;
        }
    // Only the rows of the rectangle are worked on, not all four with a mask.
    EXPECT_EQ(linesRun, 2);
}

TEST_F(FilterRunTest, ProgressGrowsInStepsAndPollingSleepsLonger) {
    auto source = Gradient(8, 120);
    auto output = Filled(8, 120, 0);
    // The delay stretches the run over several polling rounds; without it the filter could finish
    // before a second progress value is seen.
    ASSERT_FALSE(
        catalog.RunFilter(Setting(kCanvas, "Delay=2"), source.get(), output.get(), IntRect(0, 0, 8, 120)));
    ASSERT_GE(events.progress.size(), 3u);
    EXPECT_EQ(events.progress.front(), 0.0);
    for (size_t i = 1; i < events.progress.size(); i++) {
        // Steps of half a percent or less are not sent, so a listener is not flooded with events.
        EXPECT_GT(events.progress[i], events.progress[i - 1] + 0.005) << i;
        // No event reports 1.0. The end of a run shows in the return of the call, not in a last
        // progress value.
        EXPECT_LT(events.progress[i], 1.0) << i;
    }
    // Every polling round yields, asks and sleeps: 0, 10, ... 80, 80 ...
    EXPECT_EQ(events.yields, events.mustCancelCalls);
    ASSERT_EQ(int(events.sleeps.size()), events.mustCancelCalls);
    for (size_t i = 0; i < events.sleeps.size(); i++)
        EXPECT_EQ(events.sleeps[i], std::min(int(i) * 10, 80)) << i;
    // Lines count from zero, so 119 is the last of 120. The host still holds it after the run.
    EXPECT_EQ(catalog.GetHost()->GetProgressLine(), 119);
}

TEST_F(FilterRunTest, CancelStopsTheFilterAndAnswersTrue) {
    auto source = Gradient(4, 400);
    auto output = Filled(4, 400, 0);
    events.cancelAtLine = 3;
    EXPECT_TRUE(
        catalog.RunFilter(Setting(kCanvas, "Delay=2"), source.get(), output.get(), IntRect(0, 0, 4, 400)));
    EXPECT_GT(linesRun, 0);
    EXPECT_LT(linesRun, 400);
    // The lines before the cancel are there, the rest untouched.
    EXPECT_EQ(output->GetPixel(0, 0), source->GetPixel(0, 0) ^ 0x00FFFFFFu);
    // The last line still has the zero the output was filled with: a cancelled run leaves a partly
    // written image, and the caller has to deal with it.
    EXPECT_EQ(output->GetPixel(0, 399), 0u);
    // The next run starts uncancelled.
    events.cancelAtLine = -1;
    EXPECT_FALSE(catalog.RunFilter(Setting(kCanvas, ""), source.get(), output.get(), IntRect(0, 0, 4, 400)));
    EXPECT_EQ(output->GetPixel(0, 399), source->GetPixel(0, 399) ^ 0x00FFFFFFu);
}

TEST_F(FilterRunTest, RunsThatCannotBeMadeAnswerTrueAndSendNothing) {
    auto source = Gradient(4, 4);
    auto output = Filled(4, 4, 0);
    auto small = Filled(3, 4, 0);
    KelImage empty(PF_ARGB32);
    KelImage grey(4, 4, PF_GRAY8);
    struct Case {
        const char* what;
        FilterSetting setting;
        KelImage* source;
        KelImage* output;
        IntRect rect;
    };
    const FilterSetting good = Setting(kPhotoTone, "");
    // Each case breaks one condition and keeps the rest valid. In "rect past the edge" the
    // rectangle starts at 1 and is 4 wide, so it ends at 5 in an image of width 4.
    const Case cases[] = {
        {"unknown filter", FilterSetting(0x1005, ""), source.get(), output.get(), IntRect(0, 0, 4, 4)},
        {"no source", good, nullptr, output.get(), IntRect(0, 0, 4, 4)},
        {"empty source", good, &empty, output.get(), IntRect(0, 0, 4, 4)},
        {"other sizes", good, source.get(), small.get(), IntRect(0, 0, 3, 4)},
        {"not ARGB32", good, source.get(), &grey, IntRect(0, 0, 4, 4)},
        {"rect past the edge", good, source.get(), output.get(), IntRect(1, 0, 4, 4)},
        {"negative rect", good, source.get(), output.get(), IntRect(-1, 0, 2, 2)},
        {"empty rect", good, source.get(), output.get(), IntRect(0, 0, 0, 4)},
    };
    for (const Case& c : cases) {
        // The recorder is shared by the cases, so it is emptied to keep one case's events from
        // counting against the next.
        events.Clear();
        // True is also the answer to a cancel, so the return value alone does not tell the two
        // apart.
        EXPECT_TRUE(catalog.RunFilter(c.setting, c.source, c.output, c.rect)) << c.what;
        EXPECT_TRUE(events.progress.empty()) << c.what;
        EXPECT_EQ(events.mustCancelCalls, 0) << c.what;
    }
    // The counter was zeroed in SetUp and is checked once after the loop, so it covers all cases
    // together.
    EXPECT_EQ(linesRun, 0);
    EXPECT_EQ(output->GetPixel(0, 0), 0u);
}

TEST_F(FilterRunTest, WithoutEventsARunStillFinishes) {
    catalog.SetRunEvents(nullptr);
    auto source = Gradient(4, 4);
    auto output = Filled(4, 4, 0);
    EXPECT_FALSE(
        catalog.RunFilter(Setting(kPhotoTone, "Amount=1"), source.get(), output.get(), IntRect(0, 0, 4, 4)));
    // Red 01 is the given Amount, green 03 is the row and blue 00 is the default of Other.
    EXPECT_EQ(output->GetPixel(3, 3), 0xFF010300u);
}

// Calls into the catalogue from inside the wait, as an event handled while yielding might.
class ReenteringEvents : public RecordingEvents {
public:
    // The three pointers must be set before the run, since the first call of Yield uses them.
    FilterCatalog* catalog = nullptr;
    KelImage* source = nullptr;
    KelImage* output = nullptr;
    std::vector<bool> nestedRuns;
    std::vector<std::string> nestedStatus;
    std::vector<GfxFilter*> nestedFilters;

    void Yield() override {
        // The base class still does its recording, so the counts stay right.
        RecordingEvents::Yield();
        // Asks for a filter other than the running one and for a separate output. If the call got
        // through, it would turn the host to that filter and leave marks in the other image.
        nestedRuns.push_back(catalog->RunFilter(FilterSetting(0x1004, "Amount=99"), source, output,
                                                IntRect(0, 0, i32(output->width), i32(output->height))));
        nestedStatus.push_back(catalog->GetGuiStatus(kOriginal, "Frame=1").Text());
        nestedFilters.push_back(catalog->GetFilter(kOriginal));
    }
};

TEST_F(FilterRunTest, CallsFromInsideTheWaitLeaveTheRunningFilterAlone) {
    auto source = Gradient(4, 60);
    auto output = Filled(4, 60, 0);
    auto other = Filled(4, 60, 0);
    ReenteringEvents reentering;
    reentering.catalog = &catalog;
    reentering.source = source.get();
    reentering.output = other.get();
    catalog.SetRunEvents(&reentering);
    EXPECT_FALSE(
        catalog.RunFilter(Setting(kCanvas, "Delay=1"), source.get(), output.get(), IntRect(0, 0, 4, 60)));
    // Without at least one nested call the loop below would check nothing and pass.
    ASSERT_FALSE(reentering.nestedRuns.empty());
    for (size_t i = 0; i < reentering.nestedRuns.size(); i++) {
        // A busy catalogue answers in the form each call uses for failure: true for the run, an
        // empty status text and a null filter.
        EXPECT_TRUE(reentering.nestedRuns[i]) << i;
        EXPECT_EQ(reentering.nestedStatus[i], "") << i;
        EXPECT_EQ(reentering.nestedFilters[i], nullptr) << i;
    }
    // Exactly 60 lines means that the outer run was neither cut short nor started twice by the
    // nested calls.
    EXPECT_EQ(linesRun, 60);
    EXPECT_EQ(output->GetPixel(1, 59), source->GetPixel(1, 59) ^ 0x00FFFFFFu);
    EXPECT_EQ(other->GetPixel(0, 0), 0u);
    // Once the run is over, the catalogue answers again.
    EXPECT_EQ(S(catalog.GetGuiStatus(kOriginal, "Frame=0")), "Frame|0|Width|2");
    // This is the same filter and text that were refused during the wait, so the refusal came from
    // the run in progress and not from the setting.
    EXPECT_FALSE(
        catalog.RunFilter(Setting(kPhotoTone, "Amount=99"), source.get(), other.get(), IntRect(0, 0, 4, 60)));
}

// The hook is a plain function without a context argument, so its records are global. Entry i of
// both lists belongs to the same message. There is no lock, since messages are expected on the
// calling thread only.
std::vector<std::string> gLogged;
std::vector<std::thread::id> gLoggedOn;

void RecordLog(const char* text) {
    gLogged.emplace_back(text);
    gLoggedOn.push_back(std::this_thread::get_id());
}

TEST_F(FilterRunTest, CodecErrorsOfTheWorkerReachTheLogOnTheCallingThreadAfterTheRun) {
    const bool registered = GetCodecCount() == 0;
    if (registered) RegisterAllCodecs();
    gLogged.clear();
    gLoggedOn.clear();
    // The former hook is kept and put back at the end, because the hook is global and later tests
    // would otherwise log into these lists.
    CodecMessageHook before = SetCodecErrorHook(RecordLog);
    auto source = Gradient(4, 4);
    auto output = Filled(4, 4, 0);
    // This filter tries to decode a broken picture on the worker thread. The failed decoding does
    // not fail the run, so the answer is still false.
    EXPECT_FALSE(catalog.RunFilter(Setting(kOilStains, ""), source.get(), output.get(), IntRect(0, 0, 4, 4)));
    EXPECT_TRUE(BrokenTexture::decodedNothing);
    EXPECT_NE(BrokenTexture::decodedOn, std::this_thread::get_id());
    ASSERT_FALSE(gLogged.empty());
    for (std::thread::id id : gLoggedOn) EXPECT_EQ(id, std::this_thread::get_id());
    // The engine's hook is back in place, and errors raised on the calling thread go straight through.
    EXPECT_EQ(SetCodecErrorHook(RecordLog), &RecordLog);
    const size_t logged = gLogged.size();
    ReportCodecError("after the run");
    ASSERT_EQ(gLogged.size(), logged + 1);
    EXPECT_EQ(gLogged.back(), "after the run");
    SetCodecErrorHook(before);
    if (registered) DeleteAllCodecs();
    // With no texture to work with, the filter leaves an exact copy of the source.
    EXPECT_TRUE(SamePixels(*source, *output));
}

} // namespace
