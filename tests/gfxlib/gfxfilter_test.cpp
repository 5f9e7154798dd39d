/*
 * Checks a filter's run against a scripted host: Run requests the inputs and starts the filter,
 * ProcessLines drives it line by line or through one rendered image, and Finish releases the
 * inputs and frees the cache. Recording inputs and a logging filter write to one shared log, so
 * the order of calls is compared as a list of strings. Another filter draws its own coordinates,
 * which shows where rendered pixels land and how they are clamped. The later tests cover the size
 * factor, the random seed, and the host's parameters and animation defaults.
 */
#include "gfxlib/gfxfilter.h"

#include "gfxlib/accessor.h"
#include "gfxlib/accessorkelimage.h"
#include "image/pixelformats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Gives x, y, width and height as plain text, so log entries and expected rectangles compare as
// strings.
std::string RectText(const IntRect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," +
           std::to_string(r.h);
}

// An input that records its requests and releases in the shared log.
class RecordingAccessor : public ImageAccessor {
public:
    // The log is held by reference and written on each Request and Release, so it must outlive the
    // accessor.
    RecordingAccessor(const char* name, int w, int h, Log& log) : name_(name), w_(w), h_(h), log_(log) {}
    int GetWidth() const override { return w_; }
    int GetHeight() const override { return h_; }
    void Request(const IntRect& r, GfxFilter* consumer) override {
        log_.push_back(name_ + " request " + RectText(r));
        lastConsumer = consumer;
        // The base class has to see the call too, since the tests read GetRequestCount from it.
        ImageAccessor::Request(r, consumer);
    }
    void Release(GfxFilter* consumer) override {
        log_.push_back(name_ + " release");
        lastConsumer = consumer;
        ImageAccessor::Release(consumer);
    }
    // All pixels read as zero at four bytes each, so out must have room for n * 4 bytes.
    void ReadRun(int, int, int n, void* out) override { std::memset(out, 0, size_t(n) * 4); }
    void WriteRun(int, int, int, const void*) override {}

    GfxFilter* lastConsumer = nullptr;

private:
    std::string name_;
    int w_, h_;
    Log& log_;
};

// A host whose answers are plain fields that a test sets before the run, and which keeps the
// progress reports for later comparison.
class TestHost : public GfxFilterHost {
public:
    explicit TestHost(const char* description) : GfxFilterHost(description) {}
    std::vector<ImageAccessor*> inputs;
    Log* log = nullptr;
    int cancelAfter = -1; // MustCancel answers true from this many questions on
    int cancelQuestions = 0;
    bool animated = false;
    std::vector<std::pair<float, int>> progress;

    // An index past the end of the list gives null, so a test may supply fewer inputs than its
    // description declares.
    ImageAccessor* GetInput(int i) override { return i < int(inputs.size()) ? inputs[size_t(i)] : nullptr; }
    // The count stands still while cancelAfter is negative. With cancelAfter 2 the answers are
    // false, false, and true from the third question on.
    bool MustCancel() override { return cancelAfter >= 0 && cancelQuestions++ >= cancelAfter; }
    void Progress(float fraction, int line) override { progress.push_back({fraction, line}); }
    bool IsAnimated() override { return animated; }
    void GetAnimationFrame(AnimationFrame* out) override {
        *out = AnimationFrame();
        // The seed test expects an animated seed to grow by this 12.
        out->frame = 12;
    }
};

// The literal is split after \x02 because a hex escape takes in all hex digits that follow, so
// \x025 would be read as a single escape. The bar separates two input names.
const char kTwoInputs[] = "\x01id\x02"
                          "5\x01input_names\x02Image|Mask";
// Declares one int parameter with default 3 and no input names; the host test still expects one
// input for it.
const char kOneInput[] = "\x01id\x02"
                         "6\x01params\x02int Amount; def=3";

// Widens input 0 by 2 on every side and input 1 by 5 to the right, and logs its phases.
class LoggingFilter : public GfxFilter {
public:
    // Must be set before Run, as Start and End write through it without a check.
    Log* log = nullptr;
    int inits = 0;
    GfxFilterHost* hostAtInit = nullptr;
    std::vector<int> lines;

    void Init() override {
        inits++;
        // Keeps the host as Init saw it, so a test can tell whether the factory set it before or
        // after this call.
        hostAtInit = host;
    }
    void Start() override { log->push_back("start"); }
    void End() override { log->push_back("end"); }
    void GetInputRect(IntRect* r, int input) override {
        // The corner moves by 2 and the size grows by 4, so 10,20,30,40 becomes 8,18,34,44.
        if (input == 0) *r = IntRect(r->x - 2, r->y - 2, r->w + 4, r->h + 4);
        if (input == 1) r->w += 5;
    }
    // The accessor is ignored, which is why tests with this filter can hand ProcessLines a null
    // target.
    void GetLine(int, int y, int, ImageAccessor*) override { lines.push_back(y); }
};

// Writes x + 1000 * y at the output coordinates of every pixel of the rectangle.
class CoordinateRender : public GfxFilter {
public:
    int renders = 0;
    // Lets a test see whether the base class holds its rendered image at that moment.
    bool HasCache() const { return cacheImage != nullptr; }
    void Render(ImageAccessor* target) override {
        renders++;
        for (int y = rect.y; y < rect.y + rect.h; y++) {
            // The line is asked for at output coordinates, not relative to the rectangle. The
            // pixel at 10,20 gets 10 + 20000 = 20010, and no two pixels share a value while x
            // stays below 1000.
            u32* line = reinterpret_cast<u32*>(target->GetWriteLine(rect.x, y, rect.w));
            for (int x = 0; x < rect.w; x++) line[x] = u32(rect.x + x + 1000 * y);
            target->FlushWrite();
        }
    }
};

// Overrides neither Render nor GetLine, so whatever reaches the output comes from the base class
// alone.
class SilentRender : public GfxFilter {};

struct Fixture {
    // Declared first because both accessors bind to it, and members are built in this order and
    // destroyed in reverse.
    Log log;
    TestHost host{kTwoInputs};
    RecordingAccessor image{"image", 400, 300, log};
    RecordingAccessor mask{"mask", 400, 300, log};
    Fixture() {
        // The host keeps bare pointers to members, so a Fixture must stay where it was built; a
        // copy would point at the old inputs.
        host.inputs = {&image, &mask};
        host.log = &log;
    }
};

TEST(GfxFilter, FactorySetsTheHostBeforeInit) {
    TestHost host(kOneInput);
    GfxFilter* f = CreateFilter<LoggingFilter>(&host);
    auto* lf = static_cast<LoggingFilter*>(f);
    EXPECT_EQ(f->host, &host);
    EXPECT_EQ(lf->inits, 1);
    EXPECT_EQ(lf->hostAtInit, &host);
    // Before the first Run the rectangle has sides of -1, which sets it apart from an empty one of
    // 0,0,0,0.
    EXPECT_EQ(RectText(f->rect), "0,0,-1,-1");
    delete f;
}

TEST(GfxFilter, RunRequestsEveryWidenedInputBeforeStartAndFinishReleasesThem) {
    Fixture fx;
    LoggingFilter f;
    f.host = &fx.host;
    f.log = &fx.log;
    f.Run(IntRect(10, 20, 30, 40), 400, 300);
    // Both requests come before start, so Start can count on them having been made. Input 1 grows
    // only to the right, 30 + 5 = 35.
    EXPECT_EQ(fx.log, (Log{"image request 8,18,34,44", "mask request 10,20,35,40", "start"}));
    EXPECT_EQ(fx.image.lastConsumer, &f);
    EXPECT_EQ(fx.image.GetRequestCount(), 1);
    EXPECT_EQ(fx.mask.GetRequestCount(), 1);
    EXPECT_EQ(f.imageWidth, 400);
    EXPECT_EQ(f.imageHeight, 300);
    EXPECT_EQ(RectText(f.rect), "10,20,30,40");
    // Cleared so that the next comparison sees only what Finish adds.
    fx.log.clear();
    f.Finish();
    EXPECT_EQ(fx.log, (Log{"image release", "mask release", "end"}));
    EXPECT_EQ(fx.image.GetRequestCount(), 0);
    EXPECT_EQ(fx.mask.GetRequestCount(), 0);
}

TEST(GfxFilter, CombinedFilterLeavesItsInputsToItsStages) {
    Fixture fx;
    LoggingFilter f;
    f.host = &fx.host;
    f.log = &fx.log;
    f.isCombined = true;
    f.Run(IntRect(0, 0, 10, 3), 400, 300);
    f.ProcessLines(nullptr);
    f.Finish();
    // Neither input is requested or released and no progress is reported, yet Start, the three
    // lines and End still run.
    EXPECT_EQ(fx.log, (Log{"start", "end"}));
    EXPECT_TRUE(fx.host.progress.empty());
    EXPECT_EQ(f.lines, (std::vector<int>{0, 1, 2}));
}

TEST(GfxFilter, LineFilterReportsProgressBeforeEveryLine) {
    Fixture fx;
    LoggingFilter f;
    f.host = &fx.host;
    f.log = &fx.log;
    f.Run(IntRect(0, 5, 10, 4), 400, 300);
    f.ProcessLines(nullptr);
    EXPECT_EQ(f.lines, (std::vector<int>{5, 6, 7, 8}));
    ASSERT_EQ(fx.host.progress.size(), 4u);
    for (int j = 0; j < 4; j++) {
        // The fraction counts the lines done before this one, so four lines give 0, 0.25, 0.5 and
        // 0.75, and 1 is not reported. The reported line counts from 0, while GetLine gets the
        // output rows 5 to 8.
        EXPECT_FLOAT_EQ(fx.host.progress[size_t(j)].first, float(j) / 4.0f);
        EXPECT_EQ(fx.host.progress[size_t(j)].second, j);
    }
    f.Finish();
}

TEST(GfxFilter, CancelStopsBeforeTheNextLineAndFinishStillReleases) {
    // The host is asked once before each line, so cancelAfter equals the number of lines drawn, up
    // to the five there are: 0 draws none, 2 draws rows 0 and 1, and both 5 and 9 draw all.
    struct Case {
        int cancelAfter;
        std::vector<int> lines;
    } cases[] = {{0, {}}, {2, {0, 1}}, {5, {0, 1, 2, 3, 4}}, {9, {0, 1, 2, 3, 4}}};
    for (const Case& c : cases) {
        Fixture fx;
        fx.host.cancelAfter = c.cancelAfter;
        LoggingFilter f;
        f.host = &fx.host;
        f.log = &fx.log;
        f.Run(IntRect(0, 0, 8, 5), 400, 300);
        f.ProcessLines(nullptr);
        EXPECT_EQ(f.lines, c.lines) << c.cancelAfter;
        fx.log.clear();
        f.Finish();
        EXPECT_EQ(fx.log, (Log{"image release", "mask release", "end"})) << c.cancelAfter;
    }
}

TEST(GfxFilter, CancelledRenderFreesItsCache) {
    Fixture fx;
    fx.host.cancelAfter = 2;
    CoordinateRender f;
    f.host = &fx.host;
    KelImage out(400, 300, PF_ARGB32);
    KelImageAccessor outAcc(&out, 1);
    f.Run(IntRect(0, 0, 50, 30), 400, 300);
    f.ProcessLines(&outAcc);
    // The cache outlives the cancelled ProcessLines and is gone only after Finish, so a caller has
    // to call Finish after a cancel too.
    EXPECT_TRUE(f.HasCache());
    f.Finish();
    EXPECT_FALSE(f.HasCache());
    EXPECT_EQ(fx.image.GetRequestCount(), 0);
}

TEST(GfxFilter, RenderOnlyFilterReportsTheFirstLineOnly) {
    Fixture fx;
    CoordinateRender f;
    f.host = &fx.host;
    KelImage out(100, 100, PF_ARGB32);
    KelImageAccessor outAcc(&out, 1);
    f.Run(IntRect(0, 0, 100, 100), 100, 100);
    f.ProcessLines(&outAcc);
    // The whole picture is made in Render, so 100 rows yield a single report, at fraction 0.
    ASSERT_EQ(fx.host.progress.size(), 1u);
    EXPECT_EQ(fx.host.progress[0].first, 0.0f);
    EXPECT_EQ(fx.host.progress[0].second, 0);
    f.Finish();
}

TEST(GfxFilter, RenderedSubRectangleLandsAtItsOwnCoordinates) {
    Fixture fx;
    CoordinateRender f;
    f.host = &fx.host;
    KelImage out(100, 100, PF_ARGB32);
    // A value Render cannot produce here, as its largest is 59 + 49000 = 49059, so a pixel written
    // outside the rectangle shows up.
    out.Fill(0xDEADBEEF);
    KelImageAccessor outAcc(&out, 1);
    const IntRect r(10, 20, 50, 30);
    // Twice: a filter object serves many runs, and each renders anew.
    for (int run = 1; run <= 2; run++) {
        f.Run(r, 100, 100);
        f.ProcessLines(&outAcc);
        f.Finish();
        EXPECT_EQ(f.renders, run);
        EXPECT_FALSE(f.HasCache());
    }
    int wrong = 0;
    for (int y = 0; y < 100; y++)
        for (int x = 0; x < 100; x++) {
            bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
            u32 expected = inside ? u32(x + 1000 * y) : 0xDEADBEEF;
            if (out.GetPixel(x, y) != expected) wrong++;
        }
    EXPECT_EQ(wrong, 0);
}

TEST(GfxFilter, LinesAskedBeyondTheRenderedRectangleComeFromItsEdge) {
    Fixture fx;
    CoordinateRender f;
    f.host = &fx.host;
    KelImage out(100, 100, PF_ARGB32);
    KelImageAccessor outAcc(&out, 1);
    const IntRect r(10, 20, 50, 30);
    f.Run(r, 100, 100);
    f.ProcessLines(&outAcc);
    // Whole rows above, inside and below the rectangle, as a stage of a network may ask for them.
    for (int y : {0, 19, 20, 35, 49, 50, 99}) f.GetLine(0, y, 100, &outAcc);
    // Finish frees the rendered image, so the GetLine calls above have to come before it.
    f.Finish();
    for (int y : {0, 19, 20, 35, 49, 50, 99}) {
        // Clamps to the rendered area, rows 20 to 49 and columns 10 to 59, so the pixel at 99,50
        // shows 59 + 49000 = 49059.
        int cy = y < r.y ? r.y : (y >= r.y + r.h ? r.y + r.h - 1 : y);
        for (int x = 0; x < 100; x++) {
            int cx = x < r.x ? r.x : (x >= r.x + r.w ? r.x + r.w - 1 : x);
            ASSERT_EQ(out.GetPixel(x, y), u32(cx + 1000 * cy)) << x << "," << y;
        }
    }
}

TEST(GfxFilter, RenderThatWritesNothingGivesClearedPixels) {
    Fixture fx;
    SilentRender f;
    f.host = &fx.host;
    KelImage out(20, 10, PF_ARGB32);
    // Starts from all ones, so the zeros checked below must have been written by the run.
    out.Fill(0xFFFFFFFF);
    KelImageAccessor outAcc(&out, 1);
    f.Run(IntRect(0, 0, 20, 10), 20, 10);
    f.ProcessLines(&outAcc);
    f.Finish();
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 20; x++) ASSERT_EQ(out.GetPixel(x, y), 0u);
}

TEST(GfxFilter, EmptyRectangleRunsNoLine) {
    Fixture fx;
    CoordinateRender f;
    f.host = &fx.host;
    f.Run(IntRect(0, 0, 0, 0), 100, 100);
    // A null target will do, as no line is reached.
    f.ProcessLines(nullptr);
    f.Finish();
    EXPECT_EQ(f.renders, 0);
    EXPECT_TRUE(fx.host.progress.empty());
}

TEST(GfxFilter, SizeFactor) {
    // The expected values fit the square root of w * h divided by 400: 1600 by 1200 gives 1385.64
    // / 400 = 3.4641, and a zero side gives 0.
    struct Case {
        int w, h;
        double expected;
    } cases[] = {{400, 400, 1.0}, {1600, 1200, 3.4641016151377544}, {100, 100, 0.25}, {0, 300, 0.0}};
    for (const Case& c : cases) {
        Log log;
        TestHost host(kOneInput);
        RecordingAccessor in("in", c.w, c.h, log);
        host.inputs = {&in};
        GfxFilter f;
        f.host = &host;
        EXPECT_DOUBLE_EQ(f.GetSizeFactor(), c.expected) << c.w << "x" << c.h;
        RecordingAccessor other("other", 400, 400, log);
        // An accessor passed in is measured in place of the host's input, whatever size that input
        // has.
        EXPECT_DOUBLE_EQ(f.GetSizeFactor(&other), 1.0);
    }
    // Without a host there is nothing to measure, and the factor is 1.
    GfxFilter bare;
    EXPECT_EQ(bare.GetSizeFactor(), 1.0);
}

TEST(GfxFilter, RandomSeedAddsTheFrameOnlyWhenAnimated) {
    TestHost host(kOneInput);
    GfxFilter f;
    f.host = &host;
    EXPECT_EQ(f.GetRandomSeed(), 2060322737u);
    // The same number in hexadecimal; asking twice also shows that the seed does not advance
    // between calls.
    EXPECT_EQ(f.GetRandomSeed(), 0x7ACE07B1u);
    host.animated = true;
    EXPECT_EQ(f.GetRandomSeed(), 2060322737u + 12u);
}

TEST(GfxFilterHost, DescriptionDeclaresTheParameters) {
    TestHost host(kOneInput);
    ASSERT_NE(host.description, nullptr);
    EXPECT_EQ(host.description->id, 6);
    EXPECT_EQ(host.GetInputCount(), 1);
    // The lookup ignores case. The 0 passed along differs from the declared 3, so a 3 has to come
    // from the description.
    EXPECT_EQ(host.params->GetIntByName("amount", 0), 3);
    FilterParams* same = host.params;
    host.params->SetInt("Amount", 9);
    host.SetDescription(kTwoInputs);
    // The parameter object is refilled in place, so a pointer to it survives SetDescription. The 9
    // does not: once the first description is set again, the value is back at its default 3.
    EXPECT_EQ(host.params, same);
    EXPECT_EQ(host.GetInputCount(), 2);
    EXPECT_EQ(host.params->GetCount(), 0);
    host.SetDescription(kOneInput);
    EXPECT_EQ(host.params->GetIntByName("Amount", 0), 3);
}

TEST(GfxFilterHost, AnimationDefaults) {
    class BareHost : public GfxFilterHost {
    public:
        ImageAccessor* GetInput(int) override { return nullptr; }
    } host;
    EXPECT_EQ(host.description, nullptr);
    EXPECT_EQ(host.GetInputCount(), 0);
    EXPECT_FALSE(host.IsAnimated());
    EXPECT_FALSE(host.MustCancel());
    EXPECT_EQ(host.GetHostValue(), 0);
    AnimationFrame f;
    // Set to something other than the expected frame, so the check proves that GetAnimationFrame
    // writes it.
    f.frame = 0;
    host.GetAnimationFrame(&f);
    EXPECT_EQ(f.time, 0.5f);
    EXPECT_EQ(f.length, 1.0f);
    EXPECT_EQ(f.frame, 31438);
    EXPECT_DOUBLE_EQ(GetAnimationPosition(&host), 0.5);
}

} // namespace
