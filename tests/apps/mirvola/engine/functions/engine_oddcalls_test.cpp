// Calls a front end may send with values at the ends of their range: each must be refused or
// clamped, never crash, and leave the document as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>

#include "engine/document/document.h"
#include "engine_test_support.h"

namespace {

class EngineOddCallsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(client.Open(MakeSolidJpeg(dir, "black.jpg", 60, 40, 0xFF000000)));
        ASSERT_FALSE(client.SelectFull(testfilters::kOriginal, ""));
    }

    TempDir dir;
    EngineClient client;
};

TEST_F(EngineOddCallsTest, BrushSizesAtTheEndsOfTheRangeMakeNoBrushAndPaintNothing) {
    for (int size : {INT_MAX, INT_MAX - 1, INT_MIN, -1, 1 << 20}) {
        client.Call("setbrushsize", {{"size", size}});
        auto brush = client.Call("getbrush");
        EXPECT_TRUE(brush->GetReturnBool()) << size;
        EXPECT_EQ(brush->GetResultInt("w"), 0) << size;
        EXPECT_EQ(brush->GetResultInt("h"), 0) << size;
        auto dab = client.Dab(30, 20);
        EXPECT_EQ(dab->GetResultInt("w"), -1) << size;
        EXPECT_EQ(client.Pixel("composited", 30, 20), 0xFFFFFFFFu) << size;
    }
    // An ordinary size afterwards paints again.
    client.Call("setbrushsize", {{"size", 9}});
    EXPECT_EQ(client.Call("getbrush")->GetResultInt("w"), 10);
    EXPECT_EQ(client.Dab(30, 20)->GetResultInt("w"), 10);
    EXPECT_NE(client.Pixel("composited", 30, 20), 0xFFFFFFFFu);
}

TEST_F(EngineOddCallsTest, PreviewOpacityIsHeldToTheWholeRange) {
    struct Case {
        int opacity;
        u32 preview; // black filtered over the white picture
    } cases[] = {
        {INT_MAX, 0xFF000000}, {1000, 0xFF000000}, {100, 0xFF000000},
        {0, 0xFFFFFFFF},       {-1, 0xFFFFFFFF},   {INT_MIN, 0xFFFFFFFF},
    };
    client.Call("getimageinfo", {{"name", "scaled"}, {"preferredwidth", 30}, {"preferredheight", 20}});
    for (const Case& c : cases) {
        client.Call("setopacity", {{"opacity", c.opacity}});
        // A different parameter text each time, so that the preview is composed anew.
        const std::string params = "n=" + std::to_string(c.opacity);
        EXPECT_FALSE(client
                         .Call("selectfilter", {{"nr", testfilters::kOriginal},
                                                {"scaled", true},
                                                {"full", false},
                                                {"workonresult", false},
                                                {"paramvalues", params}})
                         ->GetReturnBool())
            << c.opacity;
        EXPECT_EQ(client.Pixel("scaled_filtered", 15, 10), c.preview) << c.opacity;
    }
}

TEST_F(EngineOddCallsTest, BrushLentBeforeTheBrushChangesIsNotLeftDangling) {
    client.Call("setbrushsize", {{"size", 9}});
    auto brush = client.Call("getbrush");
    ASSERT_EQ(brush->GetResultInt("w"), 10);
    // The brush is rebuilt before the front end collects what it was lent.
    client.Call("setbrushsize", {{"size", 99}});
    // What was lent is still the brush that was answered, whole and readable.
    ASSERT_TRUE(client.front->MapDataSegment("brushdata"));
    const u32 size = client.front->GetDataSegmentSize("brushdata");
    EXPECT_EQ(size, u32(10 * brush->GetResultInt("pitch")));
    const u8* pixels = static_cast<const u8*>(client.front->GetDataSegmentPointer("brushdata"));
    u32 sum = 0;
    for (u32 i = 0; i < size; ++i) sum += pixels[i];
    EXPECT_GT(sum, 0u);
    client.front->UnmapDataSegment("brushdata");
    // The next brush is lent over the new size.
    auto next = client.Call("getbrush");
    EXPECT_EQ(next->GetResultInt("w"), 100);
    ASSERT_TRUE(client.front->MapDataSegment("brushdata"));
    EXPECT_EQ(client.front->GetDataSegmentSize("brushdata"), u32(100 * next->GetResultInt("pitch")));
    client.front->UnmapDataSegment("brushdata");
}

TEST_F(EngineOddCallsTest, MappedImagesStayValidThroughEveryEdit) {
    const char* names[] = {"original", "filtered", "composited", "result"};
    const u8* mapped[4];
    u32 sizes[4];
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(client.front->MapDataSegment(names[i])) << names[i];
        mapped[i] = static_cast<const u8*>(client.front->GetDataSegmentPointer(names[i]));
        sizes[i] = client.front->GetDataSegmentSize(names[i]);
    }
    client.Dab(30, 20);
    client.Call("consolidate");
    client.Call("clearcanvas");
    client.Call("fillall", {{"invert", false}, {"supmakedirty", false}, {"hard", true}});
    client.Call("consolidate");
    client.SelectFull(testfilters::kOriginal, "n=1", true);
    for (int i = 0; i < 6; ++i) client.Call("undo");
    for (int i = 0; i < 6; ++i) client.Call("redo");
    client.Call("selectpreview", {{"preview", true}});
    client.Call("switchundostack", {{"stack", 0}, {"clear", true}});
    for (int i = 0; i < 4; ++i) {
        // Still the memory the engine paints: every byte readable, the same block it answers now.
        EXPECT_EQ(client.front->GetDataSegmentPointer(names[i]), mapped[i]) << names[i];
        u32 sum = 0;
        for (u32 b = 0; b < sizes[i]; ++b) sum += mapped[i][b];
        EXPECT_GT(sum, 0u) << names[i];
        client.front->UnmapDataSegment(names[i]);
    }
}

TEST(EngineOddCallsAddBrush, ViewsOutsideTheLentMemoryAreRefused) {
    struct Case {
        int w, h, pitch, format;
    } cases[] = {
        {INT_MAX, 1, 8, 22},       {1, INT_MAX, 8, 22}, {INT_MAX, INT_MAX, INT_MAX, 22},
        {2, 1, INT_MIN, 22},       {2, 1, -8, 22},      {INT_MIN, 1, 8, 22},
        {2, INT_MIN, 8, 22},       {0, 0, 0, 22},       {2, 1, 8, INT_MAX},
        {2, 1, 8, INT_MIN},        {2, 1, 8, -1},       {2, 1, 7, 22},
        {1 << 29, 1, 1 << 30, 22},
    };
    for (const Case& c : cases) {
        EngineClient client;
        u32 pixels[2] = {0xFF000000, 0xFFFFFFFF};
        client.front->RegisterDataSegment(pixels, sizeof pixels, "newbrush", false, true);
        client.Call(
            "addbrush",
            {{"segment", "newbrush"}, {"w", c.w}, {"h", c.h}, {"pitch", c.pitch}, {"colorformat", c.format}});
        EXPECT_EQ(client.Call("setbrushtype", {{"type", -1}})->GetReturnInt(), 5)
            << c.w << " " << c.h << " " << c.pitch << " " << c.format;
        EXPECT_EQ(client.logs.size(), 1u) << c.w << " " << c.h << " " << c.pitch << " " << c.format;
    }
}

} // namespace

namespace {

// Calls that once took seconds and gigabytes: each must answer at once.
class EngineHugeRequestTest : public EngineOddCallsTest {
protected:
    template <typename F> double Milliseconds(F&& f) {
        const auto start = std::chrono::steady_clock::now();
        f();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    std::unique_ptr<RpcFunction> Line(int x1, int y1, int x2, int y2, int radius) {
        return client.Call("stroke", {{"startline", true},
                                      {"invert", false},
                                      {"x1", x1},
                                      {"y1", y1},
                                      {"x2", x2},
                                      {"y2", y2},
                                      {"opacity1", 255},
                                      {"opacity2", 255},
                                      {"radius1", radius},
                                      {"radius2", radius}});
    }
    // Not a speed check: a bound well above any honest run, loaded sanitizer builds included (up to 1.6 s
    // on a busy machine), and below the faults these guard against, which walked the whole integer range
    // or made pictures of billions of pixels.
    static constexpr double kQuick = 5000;
};

TEST_F(EngineHugeRequestTest, StrokeAcrossTheWholeIntegerRangeIsQuick) {
    struct Case {
        int size;
        bool paints;
    } cases[] = {
        {INT_MAX, false}, {BrushSet::kMaxSize + 5, false}, {BrushSet::kMaxSize - 1, true}, {20, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        client.Call("setbrushsize", {{"size", c.size}});
        std::unique_ptr<RpcFunction> answer;
        EXPECT_LT(Milliseconds([&] { answer = Line(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0); }), kQuick);
        EXPECT_EQ(answer->GetResultInt("w") >= 0, c.paints);
        client.Call("undo");
    }
}

TEST_F(EngineHugeRequestTest, BrushesStopAtTheLargestSize) {
    client.Call("setbrushsize", {{"size", 32000}});
    std::unique_ptr<RpcFunction> brush;
    EXPECT_LT(Milliseconds([&] { brush = client.Call("getbrush"); }), kQuick);
    EXPECT_EQ(brush->GetResultInt("w"), 0) << "beyond the largest size there is no brush";
    client.Call("setbrushsize", {{"size", BrushSet::kMaxSize - 1}});
    EXPECT_EQ(client.Call("getbrush")->GetResultInt("w"), BrushSet::kMaxSize);
}

TEST_F(EngineHugeRequestTest, PreviewsStopAtAScreensSize) {
    // The picture is 60 x 40; a preview may enlarge it, up to the largest side a preview has.
    const int most = int(Document::kMaxPreviewSide);
    struct Case {
        int width, height, expectedWidth, expectedHeight;
    } cases[] = {{30000, 22500, most, most * 2 / 3},
                 {INT_MAX, INT_MAX, most, most * 2 / 3},
                 {30, 30, 30, 20},
                 {600, 20, 30, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        std::unique_ptr<RpcFunction> info;
        EXPECT_LT(Milliseconds([&] {
                      info = client.Call(
                          "getimageinfo",
                          {{"name", "scaled"}, {"preferredwidth", c.width}, {"preferredheight", c.height}});
                  }),
                  kQuick);
        EXPECT_EQ(info->GetResultInt("actualwidth"), c.expectedWidth);
        EXPECT_EQ(info->GetResultInt("actualheight"), c.expectedHeight);
    }
}

} // namespace
