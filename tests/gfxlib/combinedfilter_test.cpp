/*
 * Runs small networks of stages inside a CombinedGfxFilter and compares them with the same stages
 * run by hand, or with the log, progress and pixels the network should give. A test puts an input
 * accessor into an EngineHost, makes the network through CreateFilter and hands it to RunInto,
 * which runs it, pulls the lines and finishes it. The stages note their starts and ends in the log
 * that gLog points to. Hosts and accessors are borrowed by pointer and have to outlive the runs
 * that use them.
 */
#include "gfxlib/combinedfilter.h"

#include "gfxlib/accessorkelimage.h"
#include "gfxlib/subfilter.h"
#include "image/kelimage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Gives "x,y,w,h", so the last two numbers are sizes and not the far corner: "9,4,10,6" covers
// columns 9 to 18 and rows 4 to 9.
std::string RectText(const IntRect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," +
           std::to_string(r.h);
}

// Stands in for the engine's host: fixed inputs, recorded progress, cancellation after a number of
// questions, and a decoder that may be replaced.
class EngineHost : public GfxFilterHost {
public:
    explicit EngineHost(const char* description = nullptr) : GfxFilterHost(description) {}
    std::vector<ImageAccessor*> inputs;
    std::vector<float> progress;
    // A negative value means that the host does not cancel and does not count questions either.
    // With 3, questions 0, 1 and 2 are answered no, and the fourth and later ones yes.
    int cancelAfter = -1;
    int questions = 0;
    int decodes = 0;
    // When set, every picture decodes as a uniform 8 x 8 image of this colour.
    u32 decodeColour = 0;

    ImageAccessor* GetInput(int i) override { return i < int(inputs.size()) ? inputs[size_t(i)] : nullptr; }
    bool MustCancel() override { return cancelAfter >= 0 && questions++ >= cancelAfter; }
    void Progress(float fraction, int) override { progress.push_back(fraction); }
    KelImage* DecodeImage(const void* data, unsigned size) override {
        ++decodes;
        if (!decodeColour) return GfxFilterHost::DecodeImage(data, size);
        auto* image = new KelImage(8, 8, PF_ARGB32);
        image->Fill(decodeColour);
        return image;
    }
};

// Logs requests and releases of an image input.
class LoggingImageAccessor : public KelImageAccessor {
public:
    LoggingImageAccessor(KelImage* image, Log* log) : KelImageAccessor(image, 0), log_(log) {}
    void Request(const IntRect& r, GfxFilter* consumer) override {
        if (log_) log_->push_back("input request " + RectText(r));
        KelImageAccessor::Request(r, consumer);
    }
    void Release(GfxFilter* consumer) override {
        if (log_) log_->push_back("input release");
        KelImageAccessor::Release(consumer);
    }

private:
    Log* log_;
};

// The network creates its stages itself, so they reach the log through this pointer instead of a
// constructor. A test sets it before the run it examines and clears it right after, which keeps
// later reference runs out of the log.
Log* gLog = nullptr;

void Note(const std::string& s) {
    if (gLog) gLog->push_back(s);
}

u8 Clamp8(int v) {
    return u8(std::clamp(v, 0, 255));
}

// Stage one: the mean of the rows above, at and below, line by line.
class VerticalMean : public GfxFilter {
public:
    // Inflate takes left, top, right and bottom. A stage rectangle of 9,5,10,4 therefore becomes
    // an input request of 9,4,10,6.
    void GetInputRect(IntRect* r, int) override { r->Inflate(0, 1, 0, 1); }
    void Start() override { Note("mean start " + RectText(rect)); }
    void End() override { Note("mean end"); }
    // Fetches three rows starting one above y, so rows[1] is the line itself. Each byte, alpha
    // included, is averaged on its own and the division truncates: 10, 10 and 12 give 32 / 3 = 10.
    void GetLine(int x, int y, int w, ImageAccessor* out) override {
        u8** rows = GetInput(0)->GetLines(IntRect(x, y - 1, w, 3), this);
        u8* line = out->GetWriteLine(x, y, w);
        for (int i = 0; i < w * 4; ++i) line[i] = u8((rows[0][i] + rows[1][i] + rows[2][i]) / 3);
        out->FlushWrite();
    }
};

// The same stage rendering its whole rectangle at once, through the base's render cache.
class VerticalMeanRender : public VerticalMean {
public:
    // Sends the call to the base class, past the line-by-line version inherited from VerticalMean;
    // the base then fills its cache through Render.
    void GetLine(int x, int y, int w, ImageAccessor* out) override { GfxFilter::GetLine(x, y, w, out); }
    void Render(ImageAccessor* target) override {
        // The qualified name matters: an unqualified GetLine would pick the override above, go to
        // the base and come back to Render instead of computing the row.
        for (int y = rect.y; y < rect.y + rect.h; ++y) VerticalMean::GetLine(rect.x, y, rect.w, target);
    }
};

// Stage two: a 1-2-1 horizontal smoothing plus the parameter Amount on the colour channels.
class SmoothPlus : public GfxFilter {
public:
    void GetInputRect(IntRect* r, int) override { r->Inflate(1, 0, 1, 0); }
    void Start() override { Note("smooth start " + RectText(rect)); }
    void End() override { Note("smooth end"); }
    // Reads w + 2 pixels from x - 1, so in[i], in[i + 4] and in[i + 8] are the same channel of the
    // left, middle and right pixel. With 10, 20 and 30 the sum is 10 + 40 + 30 = 80, which gives
    // 20; an Amount of -30 would bring that to -10, clamped to 0.
    void GetLine(int x, int y, int w, ImageAccessor* out) override {
        const int amount = host->params->GetIntByName("Amount", 0);
        u8* in = GetInput(0)->GetLinePtr(x - 1, y, w + 2, this);
        u8* line = out->GetWriteLine(x, y, w);
        for (int i = 0; i < w * 4; ++i) {
            const int v = (in[i] + 2 * in[i + 4] + in[i + 8]) / 4;
            // Every fourth byte is alpha, which is smoothed but does not get the amount.
            line[i] = i % 4 == 3 ? u8(v) : Clamp8(v + amount);
        }
        out->FlushWrite();
    }
};

// The literal is split after the escape because a hex escape takes in every hex digit that
// follows: \x02 joined to 1 would be the single byte 0x21.
const char kMeanDescription[] = "\x01id\x02"
                                "1\x01name\x02Mean";
const char kSmoothDescription[] = "\x01id\x02"
                                  "2\x01name\x02Smooth\x01params\x02int Amount; min=-100; max=100; def=0";
const char kNetworkDescription[] = "\x01id\x02"
                                   "3\x01name\x02Network\x01params\x02int Offset; min=-100; max=100; def=7";

// input 0 -> mean -> smooth -> output; Offset becomes the smoothing's Amount.
template <class Mean> class TwoStages : public CombinedGfxFilter {
public:
    GfxFilter* mean = nullptr;
    GfxFilter* smooth = nullptr;
    // The order of the calls fixes the indexes that FindsConnectionsAndStages expects: the mean is
    // stage 0 and the smoothing stage 1, and the connections are 0, 1 and 2. Naming this as the
    // consumer makes a stage the network's output.
    void Init() override {
        mean = AddSubFilter(kMeanDescription, CreateFilter<Mean>);
        smooth = AddSubFilter(kSmoothDescription, CreateFilter<SmoothPlus>);
        ConnectInput(0, mean, 0);
        Connect(mean, smooth, 0);
        Connect(smooth, this, 0);
    }
    // The smoothing reads Amount from its own host, so the network's value has to be copied across
    // before the stage makes its lines.
    void PassParams() override {
        smooth->host->params->SetInt("Amount", host->params->GetIntByName("Offset", 0));
    }
};

// A linear congruential sequence modulo 2^32, so the same seed gives the same picture in every
// run. Alpha varies like the colours. The caller owns the result.
KelImage* RandomImage(u32 w, u32 h, u32 seed) {
    auto* image = new KelImage(w, h, PF_ARGB32);
    for (u32 y = 0; y < h; ++y)
        for (u32 x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            image->SetPixel(i32(x), i32(y), seed);
        }
    return image;
}

// The order is fixed: Run takes the rectangle and the image size, ProcessLines pulls the lines
// into the target, and Finish closes the run, a cancelled one as well. The image size is that of
// out, and lines land in out at their image positions.
void RunInto(GfxFilter* filter, const IntRect& r, KelImage* out) {
    KelImageAccessor target(out, 0);
    filter->Run(r, int(out->width), int(out->height));
    filter->ProcessLines(&target);
    filter->Finish();
}

// The two stages as separate filters: the mean over the whole image, then the smoothing.
std::unique_ptr<KelImage> RunOneAfterTheOther(GfxFilter* (*meanFactory)(GfxFilterHost*), KelImage* source,
                                              const IntRect& r, int amount) {
    auto between = std::make_unique<KelImage>(source->width, source->height, PF_ARGB32);
    auto result = std::make_unique<KelImage>(source->width, source->height, PF_ARGB32);
    result->Fill(0);
    KelImageAccessor in(source, 0), mid(between.get(), 0);
    EngineHost meanHost(kMeanDescription), smoothHost(kSmoothDescription);
    meanHost.inputs = {&in};
    smoothHost.inputs = {&mid};
    smoothHost.params->SetInt("Amount", amount);
    std::unique_ptr<GfxFilter> mean(meanFactory(&meanHost)), smooth(CreateFilter<SmoothPlus>(&smoothHost));
    // The mean covers the whole source and not only r, because the smoothing also reads one column
    // to the left and right of r.
    RunInto(mean.get(), IntRect(0, 0, i32(source->width), i32(source->height)), between.get());
    RunInto(smooth.get(), r, result.get());
    return result;
}

// Compares exact values, alpha included, so whatever either image holds outside r does not count.
// An empty r gives true.
bool SameInside(const KelImage& a, const KelImage& b, const IntRect& r) {
    for (i32 y = r.y; y < r.y + r.h; ++y)
        for (i32 x = r.x; x < r.x + r.w; ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
    return true;
}

// One comparison. The fields network and mean must be built on the same mean class, and offset
// goes to the network as Offset and to the separate smoothing as Amount.
struct NetworkCase {
    const char* name;
    GfxFilter* (*network)(GfxFilterHost*);
    GfxFilter* (*mean)(GfxFilterHost*);
    IntRect rect;
    int offset;
};

// The network must give exactly the pixels of the separate filters, with the mean made line by
// line and through Render. The rectangle 3,10,30,13 ends at the bottom edge of the 23 rows, so
// there the mean also asks for a row outside the image.
TEST(CombinedGfxFilter, TwoStagesGiveWhatTheFiltersGiveOneAfterTheOther) {
    const NetworkCase cases[] = {
        {"lines, whole image",
         CreateFilter<TwoStages<VerticalMean>>,
         CreateFilter<VerticalMean>,
         {0, 0, 37, 23},
         7},
        {"lines, inner rectangle",
         CreateFilter<TwoStages<VerticalMean>>,
         CreateFilter<VerticalMean>,
         {5, 4, 20, 9},
         -30},
        {"render, inner rectangle",
         CreateFilter<TwoStages<VerticalMeanRender>>,
         CreateFilter<VerticalMeanRender>,
         {3, 10, 30, 13},
         40},
        {"render, touching the edges",
         CreateFilter<TwoStages<VerticalMeanRender>>,
         CreateFilter<VerticalMeanRender>,
         {0, 0, 37, 23},
         0},
    };
    std::unique_ptr<KelImage> source(RandomImage(37, 23, 99));
    for (const NetworkCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<KelImage> expected = RunOneAfterTheOther(c.mean, source.get(), c.rect, c.offset);

        KelImageAccessor in(source.get(), 0);
        EngineHost host(kNetworkDescription);
        host.inputs = {&in};
        host.params->SetInt("Offset", c.offset);
        std::unique_ptr<GfxFilter> network(c.network(&host));
        // Twice: the second run must not depend on what the first left behind.
        for (int run = 0; run < 2; ++run) {
            KelImage got(source->width, source->height, PF_ARGB32);
            got.Fill(0);
            RunInto(network.get(), c.rect, &got);
            EXPECT_TRUE(SameInside(got, *expected, c.rect)) << "run " << run;
            EXPECT_EQ(in.GetRequestCount(), 0);
        }
    }
}

// The rectangle 10,5,8,4 becomes 9,5,10,4 for the mean and 9,4,10,6 for the input. The log also
// fixes the order: the mean starts before the stage that reads it, and the input is released
// before the mean ends.
TEST(CombinedGfxFilter, StagesRunOverWhatTheirConsumersAskAndFinishFromTheOutputBack) {
    Log log;
    gLog = &log;
    std::unique_ptr<KelImage> source(RandomImage(40, 30, 5));
    LoggingImageAccessor in(source.get(), &log);
    EngineHost host(kNetworkDescription);
    host.inputs = {&in};
    std::unique_ptr<GfxFilter> network(CreateFilter<TwoStages<VerticalMean>>(&host));
    KelImage out(40, 30, PF_ARGB32);
    RunInto(network.get(), IntRect(10, 5, 8, 4), &out);
    gLog = nullptr;

    // The smoothing widens by a column on each side, the mean by a row above and below.
    const Log expected = {
        "input request 9,4,10,6",
        "mean start 9,5,10,4",
        "smooth start 10,5,8,4",
        "input release",
        "mean end",
        "smooth end",
    };
    EXPECT_EQ(log, expected);
}

// Input 0 from the left stage, widened by 2 to the left; input 1 widened by 3 downwards.
class TwoInputs : public GfxFilter {
public:
    void GetInputRect(IntRect* r, int input) override {
        if (input == 0)
            r->Inflate(2, 0, 0, 0);
        else
            r->Inflate(0, 0, 0, 3);
    }
    // Only input 0 is read, two columns to the left, so the output is that input moved right by
    // two. Input 1 counts only through the rectangle it asks for.
    void GetLine(int x, int y, int w, ImageAccessor* out) override {
        u8* a = GetInput(0)->GetLinePtr(x - 2, y, w, this);
        u8* line = out->GetWriteLine(x, y, w);
        for (int i = 0; i < w * 4; ++i) line[i] = a[i];
        out->FlushWrite();
    }
};

const char kTwoInputsDescription[] = "\x01id\x02"
                                     "4\x01input_names\x02Left|Down";

class OneFeedsTwo : public CombinedGfxFilter {
public:
    GfxFilter* mean = nullptr;
    void Init() override {
        mean = AddSubFilter(kMeanDescription, CreateFilter<VerticalMean>);
        GfxFilter* both = AddSubFilter(kTwoInputsDescription, CreateFilter<TwoInputs>);
        ConnectInput(0, mean, 0);
        Connect(mean, both, 0);
        Connect(mean, both, 1);
        Connect(both, this, 0);
    }
};

// Input 0 wants 8,10,7,5 and input 1 wants 10,10,5,8. Their union is 8,10,7,8, and the mean adds a
// row above and below for 8,9,7,10. A single start and end in the log shows that the mean ran once
// for both; TwoInputs itself logs nothing.
TEST(CombinedGfxFilter, AStageWithTwoConsumersRunsOnceOverTheUnion) {
    Log log;
    gLog = &log;
    std::unique_ptr<KelImage> source(RandomImage(40, 30, 8));
    LoggingImageAccessor in(source.get(), &log);
    EngineHost host;
    host.inputs = {&in};
    std::unique_ptr<GfxFilter> network(CreateFilter<OneFeedsTwo>(&host));
    KelImage out(40, 30, PF_ARGB32);
    RunInto(network.get(), IntRect(10, 10, 5, 5), &out);
    gLog = nullptr;
    const Log expected = {"input request 8,9,7,10", "mean start 8,10,7,8", "input release", "mean end"};
    EXPECT_EQ(log, expected);
    // The output is the mean two columns to the left.
    KelImage direct(40, 30, PF_ARGB32);
    KelImageAccessor plainIn(source.get(), 0);
    EngineHost meanHost(kMeanDescription);
    meanHost.inputs = {&plainIn};
    std::unique_ptr<GfxFilter> mean(CreateFilter<VerticalMean>(&meanHost));
    RunInto(mean.get(), IntRect(0, 0, 40, 30), &direct);
    for (i32 y = 10; y < 15; ++y)
        for (i32 x = 10; x < 15; ++x)
            ASSERT_EQ(out.GetPixel(x, y), direct.GetPixel(x - 2, y)) << x << "," << y;
}

// A final stage that renders its whole rectangle at the first line and reports as it goes.
class ReportingRender : public VerticalMeanRender {
public:
    void Render(ImageAccessor* target) override {
        for (int y = rect.y; y < rect.y + rect.h; ++y) {
            VerticalMean::GetLine(rect.x, y, rect.w, target);
            host->Progress(float(y - rect.y + 1) / float(rect.h), 0);
        }
    }
};

class OneRenderingStage : public CombinedGfxFilter {
public:
    void Init() override {
        GfxFilter* stage = AddSubFilter(kMeanDescription, CreateFilter<ReportingRender>);
        ConnectInput(0, stage, 0);
        Connect(stage, this, 0);
    }
};

// The stage has reported everything from 1 / 30 up to 30 / 30 while the network was still getting
// its first line. Reports made for later lines must not fall back to a small fraction, and the
// last one must be exactly 1.
TEST(CombinedGfxFilter, ProgressOfAFinalStageRenderingAtOnceDoesNotFallBackWithTheLines) {
    std::unique_ptr<KelImage> source(RandomImage(31, 20, 40));
    KelImageAccessor in(source.get(), 0);
    EngineHost host(kNetworkDescription);
    host.inputs = {&in};
    std::unique_ptr<GfxFilter> network(CreateFilter<OneRenderingStage>(&host));
    KelImage out(20, 40, PF_ARGB32);
    RunInto(network.get(), IntRect(0, 10, 20, 30), &out);
    ASSERT_FALSE(host.progress.empty());
    float last = 0;
    for (float p : host.progress) {
        EXPECT_GE(p, last);
        last = p;
    }
    EXPECT_EQ(last, 1.0f);
}

// Measured from the top of the image, the first line at row 150 would already stand at 151 / 40,
// far over 1, so the fraction has to be counted from the top of the rectangle.
TEST(CombinedGfxFilter, ProgressIsTheStagesMeanAndNeverFalls) {
    std::unique_ptr<KelImage> source(RandomImage(30, 200, 3));
    KelImageAccessor in(source.get(), 0);
    EngineHost host(kNetworkDescription);
    host.inputs = {&in};
    std::unique_ptr<GfxFilter> network(CreateFilter<TwoStages<VerticalMean>>(&host));
    KelImage out(30, 200, PF_ARGB32);
    // Low in the image, so that progress counted from the top of the image would pass 1.
    RunInto(network.get(), IntRect(0, 150, 30, 40), &out);
    ASSERT_FALSE(host.progress.empty());
    float last = 0;
    for (float p : host.progress) {
        EXPECT_GE(p, 0.0f);
        EXPECT_LE(p, 1.0f);
        EXPECT_GE(p, last);
        last = p;
    }
    // Both stages near their last line.
    EXPECT_GT(last, 0.95f);
}

// The host says no three times, so rows 0 to 2 are written and row 3 still shows the fill colour.
// The input must be released and both stages ended all the same.
TEST(CombinedGfxFilter, CancellingStopsTheLinesAndStillFinishesEveryStage) {
    Log log;
    gLog = &log;
    std::unique_ptr<KelImage> source(RandomImage(30, 40, 4));
    LoggingImageAccessor in(source.get(), &log);
    EngineHost host(kNetworkDescription);
    host.inputs = {&in};
    host.cancelAfter = 3;
    std::unique_ptr<GfxFilter> network(CreateFilter<TwoStages<VerticalMean>>(&host));
    KelImage out(30, 40, PF_ARGB32);
    out.Fill(0x12345678);
    RunInto(network.get(), IntRect(0, 0, 30, 40), &out);
    gLog = nullptr;
    EXPECT_NE(out.GetPixel(0, 2), 0x12345678u);
    EXPECT_EQ(out.GetPixel(0, 3), 0x12345678u);
    EXPECT_EQ(in.GetRequestCount(), 0);
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(log.end() - 3, log.end()),
              (std::vector<std::string>{"input release", "mean end", "smooth end"}));
    // The stages ask the engine's host too.
    SubFilterHost stageHost(nullptr, static_cast<CombinedGfxFilter*>(network.get()));
    // By now the question count is past the limit, so a yes here shows that the stage's host
    // passed the question on to the engine's host.
    EXPECT_TRUE(stageHost.MustCancel());
}

// Copies a texture, at the size of its output, into its lines.
class TextureStage : public GfxFilter {
public:
    ImageAccessor* texture = nullptr;
    void Start() override { texture = host->GetTextureImage(4, u32(rect.w), u32(rect.h)); }
    void GetLine(int x, int y, int w, ImageAccessor* out) override {
        u8* line = out->GetWriteLine(x, y, w);
        // The texture begins at 0,0 while x and y are image positions, so the rectangle's origin
        // is taken off.
        texture->GetLine(x - rect.x, y - rect.y, w, line);
        out->FlushWrite();
    }
};

class TextureNetwork : public CombinedGfxFilter {
public:
    void Init() override {
        GfxFilter* mean = AddSubFilter(kMeanDescription, CreateFilter<VerticalMean>);
        GfxFilter* textured = AddSubFilter(kMeanDescription, CreateFilter<TextureStage>);
        ConnectInput(0, mean, 0);
        Connect(mean, textured, 0);
        Connect(textured, this, 0);
    }
};

// The first half checks that a stage's texture request reaches the engine host's decoder, and that
// the replaced picture does not stay in the shared cache. The second half uses the ordinary
// decoder and compares the output with the same texture, at the same size, fetched through an
// unrelated host.
TEST(CombinedGfxFilter, InnerStagesGetTheTexturesOfTheEnginesHost) {
    ASSERT_EQ(GfxFilterHost::GetCachedImageCount(), 0u);
    std::unique_ptr<KelImage> source(RandomImage(24, 16, 1));
    KelImageAccessor in(source.get(), 0);
    {
        EngineHost host;
        host.inputs = {&in};
        host.decodeColour = 0xFF4080C0;
        std::unique_ptr<GfxFilter> network(CreateFilter<TextureNetwork>(&host));
        KelImage out(24, 16, PF_ARGB32);
        RunInto(network.get(), IntRect(0, 0, 24, 16), &out);
        EXPECT_EQ(host.decodes, 1);
        // A uniform picture scaled stays within a step of its colour, and far from white.
        const u32 p = out.GetPixel(11, 7);
        EXPECT_NEAR(int(p >> 16 & 0xFF), 0x40, 1);
        EXPECT_NEAR(int(p >> 8 & 0xFF), 0x80, 1);
        EXPECT_NEAR(int(p & 0xFF), 0xC0, 1);
    }
    EXPECT_EQ(GfxFilterHost::GetCachedImageCount(), 0u);

    // With the host's own decoder the stage gets the real texture, and the cache keeps it for others.
    EngineHost host;
    host.inputs = {&in};
    std::unique_ptr<GfxFilter> network(CreateFilter<TextureNetwork>(&host));
    KelImage out(24, 16, PF_ARGB32);
    RunInto(network.get(), IntRect(0, 0, 24, 16), &out);
    EngineHost later;
    ImageAccessor* texture = later.GetTextureImage(4, 24, 16);
    bool same = true, white = true;
    std::vector<u32> line(24);
    for (int y = 0; y < 16; ++y) {
        texture->GetLine(0, y, 24, line.data());
        for (int x = 0; x < 24; ++x) {
            same = same && out.GetPixel(x, y) == line[size_t(x)];
            white = white && line[size_t(x)] == 0xFFFFFFFFu;
        }
    }
    EXPECT_TRUE(same);
    EXPECT_FALSE(white);
}

// Records the size factor of its input, another stage's output, as it starts.
class SizeFactorStage : public VerticalMean {
public:
    static inline double seen = -1;
    void Start() override { seen = GetSizeFactor(GetInput(0)); }
};

class SizeNetwork : public CombinedGfxFilter {
public:
    void Init() override {
        GfxFilter* mean = AddSubFilter(kMeanDescription, CreateFilter<VerticalMean>);
        GfxFilter* sizer = AddSubFilter(kMeanDescription, CreateFilter<SizeFactorStage>);
        ConnectInput(0, mean, 0);
        Connect(mean, sizer, 0);
        Connect(sizer, this, 0);
    }
};

// The factors expected are 1, 2 and 1 again; going back to 400 would expose a size kept from the
// run before. The rectangle stays 10 by 10, so the factor has to come from the image size.
TEST(CombinedGfxFilter, StagesSeeThisRunsImageSizeWhenTheyStart) {
    EngineHost host;
    std::unique_ptr<GfxFilter> network(CreateFilter<SizeNetwork>(&host));
    for (u32 side : {400u, 800u, 400u}) {
        SCOPED_TRACE(side);
        std::unique_ptr<KelImage> source(RandomImage(side, side, 2));
        KelImageAccessor in(source.get(), 0);
        host.inputs = {&in};
        KelImage out(side, side, PF_ARGB32);
        RunInto(network.get(), IntRect(0, 0, 10, 10), &out);
        EXPECT_DOUBLE_EQ(SizeFactorStage::seen, side / 400.0);
    }
}

// Writes its whole rectangle's width whatever it is asked for, or nothing at all.
class CarelessStage : public GfxFilter {
public:
    static inline bool silent = false;
    void GetLine(int, int y, int, ImageAccessor* out) override {
        if (silent) return;
        u8* line = out->GetWriteLine(rect.x, y, rect.w);
        for (int i = 0; i < rect.w * 4; ++i) line[i] = 0xAB;
        out->FlushWrite();
    }
};

class CarelessNetwork : public CombinedGfxFilter {
public:
    void Init() override {
        GfxFilter* careless = AddSubFilter(kMeanDescription, CreateFilter<CarelessStage>);
        GfxFilter* smooth = AddSubFilter(kSmoothDescription, CreateFilter<SmoothPlus>);
        ConnectInput(0, careless, 0);
        Connect(careless, smooth, 0);
        Connect(smooth, this, 0);
    }
};

// The uniform bytes keep their value through the smoothing: (0xAB + 2 * 0xAB + 0xAB) / 4 is 0xAB
// again, with Amount at its default of 0. When the stage writes nothing, its lines must read as
// zero and not as leftovers of the first round.
TEST(CombinedGfxFilter, AStageWritingTooMuchOrNothingCannotSpoilItsReadersLines) {
    std::unique_ptr<KelImage> source(RandomImage(64, 8, 6));
    KelImageAccessor in(source.get(), 0);
    EngineHost host;
    host.inputs = {&in};
    std::unique_ptr<GfxFilter> network(CreateFilter<CarelessNetwork>(&host));
    for (bool silent : {false, true}) {
        SCOPED_TRACE(silent);
        CarelessStage::silent = silent;
        KelImage out(64, 8, PF_ARGB32);
        // At the left edge the smoothing reads the stage's column -1 as column 1, one pixel at a
        // time, from a stage whose rectangle is five pixels wide.
        RunInto(network.get(), IntRect(0, 0, 3, 8), &out);
        const u32 want = silent ? 0u : 0xABABABABu;
        for (i32 y = 0; y < 8; ++y)
            for (i32 x = 0; x < 3; ++x) ASSERT_EQ(out.GetPixel(x, y), want) << x << "," << y;
    }
}

// The connections were made in the order input to mean, mean to smoothing, smoothing to output,
// hence 0, 1 and 2. The output is looked up with input -1, although Init connected it with 0. What
// is not found gives -1, or null for an accessor.
TEST(CombinedGfxFilter, FindsConnectionsAndStages) {
    EngineHost host;
    std::unique_ptr<GfxFilter> made(CreateFilter<TwoStages<VerticalMean>>(&host));
    auto* network = static_cast<TwoStages<VerticalMean>*>(made.get());
    EXPECT_EQ(network->FindSubFilter(network->mean), 0);
    EXPECT_EQ(network->FindSubFilter(network->smooth), 1);
    EXPECT_EQ(network->FindSubFilter(network), -1);
    EXPECT_EQ(network->FindConnection(network->smooth, 0), 1);
    EXPECT_EQ(network->FindConnection(network, -1), 2);
    EXPECT_EQ(network->FindConnection(network->smooth, 1), -1);
    EXPECT_EQ(network->GetOutputAccessor(network->mean)->consumerCount, 1);
    EXPECT_EQ(network->GetOutputAccessor(network->smooth)->consumerCount, 1);
    EXPECT_EQ(network->GetOutputAccessor(network), nullptr);
    // A sub-filter's host parsed its own description and holds its defaults.
    EXPECT_EQ(network->smooth->host->params->GetIntByName("Amount", 0), 0);
    EXPECT_EQ(network->smooth->host->GetInput(0), network->GetOutputAccessor(network->mean));
}

} // namespace
