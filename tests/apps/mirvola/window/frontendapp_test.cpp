// The application object's rules that need no window: the main window's size for a screen, the
// custom brushes taken from a folder, and when a running filter is told to stop.
#include "../../../support/tempdir.h"
#include "engine/functions/engine.h"
#include "image/kelimage.h"
#include "image/pixelformats.h"
#include "imagecodec/codecregistry.h"
#include "imagecodec/imageinfo.h"
#include "imagecodec/imagesave.h"
#include "recordingfrontend.h"
#include "rpc/rpcargs.h"
#include "rpc/rpcconnectiondirect.h"
#include "rpc/rpcfunction.h"
#include "window/frontendapp.h"
#include "window/windowids.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

TEST(MainWindowSizeTest, FollowsTheScreen) {
    struct Case {
        int w, h;
        MainWindowSize expected;
    };
    const Case cases[] = {
        {1280, 800, {false, false, 960, 500}},
        {1024, 768, {false, false, 768, 500}},
        {800, 480, {true, true, 600, 360}},
        // 3 x 400 = 1200 is not above 1203: the narrow width.
        {400, 300, {true, true, 300, 225}},
        // 3 x 401 = 1203 is not above it either; 402 is.
        {401, 600, {true, false, 300, 450}},
        {402, 600, {true, false, 301, 450}},
        // The height limit turns at 499 and 500.
        {1920, 499, {false, true, 1440, 374}},
        {1920, 500, {false, false, 1440, 375}},
        {1920, 1080, {false, false, 1440, 500}},
        {801, 700, {false, false, 600, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(ComputeMainWindowSize(c.w, c.h), c.expected);
    }
}

void WritePng(const std::string& path, u32 w, u32 h) {
    KelImage image(w, h, PF_RGB32);
    image.Fill(0xFF808080);
    ASSERT_TRUE(SaveKelImage(FindCodecByExtension("png"), image, ImageInfo{}, path.c_str(), nullptr));
}

std::vector<std::string> logged;

class BrushFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        logged.clear();
        RegisterAllCodecs();
        engine = std::make_unique<Engine>();
        front = std::make_unique<RpcConnectionDirect>(engine->GetConnection());
        front->RegisterFunction("log", [](const RpcArgs& a) {
            logged.push_back(a.GetString("string"));
            return RpcMakeReturnVoid();
        });
    }
    void TearDown() override {
        front.reset();
        engine.reset();
    }
    int BrushTypes() {
        RpcFunction types("setbrushtype", front.get());
        types.SetInt("type", -1);
        types.Call();
        return types.GetReturnInt();
    }
    TempDir folder;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<RpcConnectionDirect> front;
};

TEST_F(BrushFolderTest, TwoPicturesBecomeTwoMoreBrushTypes) {
    WritePng(folder.Path("b-small.png"), 9, 9);
    WritePng(folder.Path("a-large.png"), 31, 17);
    // Neither a picture of another kind nor a file that only claims to be one counts.
    std::ofstream(folder.Path("notes.txt")) << "not a brush";
    std::ofstream(folder.Path("broken.png")) << "not a png at all";
    std::filesystem::create_directory(folder.Path("sub.png"));

    RpcFunction add("addbrush", front.get());
    EXPECT_EQ(BrushTypes(), 5);
    EXPECT_EQ(LoadBrushesFromFolder(wxString::FromUTF8(folder.Root()), *front, add), 2);
    EXPECT_EQ(BrushTypes(), 7);
    // Each lent picture went again once the engine had it.
    EXPECT_LT(front->FindDataSegment("custombrushdata"), 0);
    EXPECT_LT(engine->GetConnection()->FindDataSegment("custombrushdata"), 0);
    // Taken in name order: the first added is the 31 x 17 one.
    const BrushSet& brushes = engine->GetBrushes();
    ASSERT_EQ(brushes.AddedCount(), 2u);
    EXPECT_EQ(brushes.Added(0)->width, 31u);
    EXPECT_EQ(brushes.Added(1)->width, 9u);
}

TEST_F(BrushFolderTest, AMissingFolderAddsNothing) {
    RpcFunction add("addbrush", front.get());
    EXPECT_EQ(LoadBrushesFromFolder(wxString::FromUTF8(folder.Path("absent")), *front, add), 0);
    EXPECT_EQ(BrushTypes(), 5);
    EXPECT_TRUE(logged.empty());
}

TEST(MustCancelTest, OnlyCommandsThatReplaceTheRunStopIt) {
    RecordingFrontend frontend;
    frontend.RegisterEventHandlers();
    FAEQueue& queue = frontend.Queue();
    queue.hold = 1; // queued, never run
    struct Case {
        const char* queued; // null: nothing queued
        bool never;
        bool expected;
    };
    const Case cases[] = {
        {nullptr, false, false},        {"filterchoice", false, true},
        {"presets", false, true},       {"restartcurpreset", false, true},
        {"saveas", false, true},        {"quitapp", false, true},
        {"filtercancel", false, true},  {"openwithoutname", false, true},
        {"brushsize", false, false},    {"stroke", false, false},
        {"openwithname", false, false}, {"updatethumbnails", false, false},
        {"presets", true, false},       {"quitapp", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.queued ? c.queued : "(nothing)") + (c.never ? " never" : ""));
        queue.Clear(false);
        if (c.queued) frontend.PostEvent(c.queued);
        EXPECT_EQ(MustCancelRun(queue, c.never), c.expected);
    }
    // A closed queue always stops the run, even while thumbnails are built.
    queue.Clear(true);
    EXPECT_TRUE(MustCancelRun(queue, false));
    EXPECT_TRUE(MustCancelRun(queue, true));
}

TEST(ProgressThrottleTest, ReportsThirtyMillisecondsApartPassAtMostEveryHundred) {
    ProgressThrottle throttle;
    std::vector<int> passed;
    for (int t = 0; t <= 400; t += 30)
        if (throttle.Pass(1000000 + t)) passed.push_back(t);
    // 100 ms exactly is not enough: 0, then 120 (90 is too soon), 240, 360.
    EXPECT_EQ(passed, (std::vector<int>{0, 120, 240, 360}));
    // The first report passes whatever the clock says.
    ProgressThrottle fresh;
    EXPECT_TRUE(fresh.Pass(0));
    EXPECT_FALSE(fresh.Pass(100));
    EXPECT_TRUE(fresh.Pass(101));
}

} // namespace
