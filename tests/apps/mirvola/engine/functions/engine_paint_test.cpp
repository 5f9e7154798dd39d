#include <gtest/gtest.h>

#include <memory>

#include "engine_test_support.h"
#include "imagecodec/imageload.h"

namespace {

constexpr u32 kWhite = 0xFFFFFFFF;

// A black photo filtered by "Original" (a copy) over the white result: every composited channel is
// then 255 less the weight of the paint.
class EnginePaintTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(client.Open(MakeSolidJpeg(dir, "black.jpg", 300, 200, 0xFF000000)));
        ASSERT_EQ(client.Pixel("original", 150, 100), 0xFF000000u);
        client.Call("setbrushsize", {{"size", 120}});
        ASSERT_FALSE(client.SelectFull(testfilters::kOriginal, ""));
    }

    TempDir dir;
    EngineClient client;
};

TEST_F(EnginePaintTest, OpenFilterStrokeUndoRedoFillSave) {
    // One dab at full pressure: the centre of a 121 brush is 254, so 255 x 2 >> 8 = 1 remains.
    auto dab = client.Dab(150, 100);
    EXPECT_EQ(dab->GetResultInt("x"), 90);
    EXPECT_EQ(dab->GetResultInt("y"), 40);
    EXPECT_EQ(dab->GetResultInt("w"), 121);
    EXPECT_EQ(dab->GetResultInt("h"), 121);
    EXPECT_EQ(client.Pixel("composited", 150, 100), 0xFF010101u);
    EXPECT_EQ(client.Pixel("composited", 90, 40), kWhite);
    EXPECT_EQ(client.Pixel("composited", 10, 10), kWhite);
    EXPECT_EQ(client.status.back(), std::make_pair(true, false));

    client.Call("undo");
    EXPECT_EQ(client.Pixel("composited", 150, 100), kWhite);
    EXPECT_EQ(client.status.back(), std::make_pair(false, true));

    client.Call("redo");
    EXPECT_EQ(client.Pixel("composited", 150, 100), 0xFF010101u);
    EXPECT_EQ(client.status.back(), std::make_pair(true, false));

    // Fill all at 50 %, starting from an empty mask: weight 127 everywhere, 255 x 129 >> 8 = 128.
    client.Call("setopacity", {{"opacity", 50}});
    client.Call("fillall", {{"invert", false}, {"supmakedirty", false}, {"hard", true}});
    for (auto [x, y] : {std::pair{0, 0}, {150, 100}, {299, 199}})
        EXPECT_EQ(client.Pixel("composited", x, y), 0xFF808080u) << x << "," << y;

    // The preview shows filtered at the opacity everywhere and leaves the mask; off restores it.
    client.Call("setopacity", {{"opacity", 100}});
    client.Call("selectpreview", {{"preview", true}});
    EXPECT_EQ(client.Pixel("composited", 10, 10), 0xFF000000u);
    client.Call("selectpreview", {{"preview", false}});
    EXPECT_EQ(client.Pixel("composited", 10, 10), 0xFF808080u);

    const std::string out = dir.Path("out.png");
    ASSERT_TRUE(client.Call("savedocument", {{"name", out}, {"format", "png"}})->GetReturnBool());
    std::unique_ptr<KelImage> back(LoadKelImageFromFile(out.c_str(), nullptr, PF_ARGB32));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetPixel(150, 100), 0xFF808080u);
    EXPECT_EQ(back->GetPixel(0, 199), 0xFF808080u);
}

TEST_F(EnginePaintTest, FillAllAddsToThePaintUnlessHard) {
    struct Case {
        int opacity;
        bool hard, invert;
        u32 centre, corner; // after a dab at the centre
    } cases[] = {
        {100, false, false, 0xFF000000, 0xFF000000},
        {50, true, false, 0xFF808080, 0xFF808080},
        // 254 + 127 caps at 255 at the centre; 127 where nothing was painted.
        {50, false, false, 0xFF000000, 0xFF808080},
        // Erasing 127 from 254 leaves 127; nothing painted stays nothing.
        {50, false, true, 0xFF808080, kWhite},
    };
    for (const Case& c : cases) {
        client.Call("clearcanvas");
        client.Call("setopacity", {{"opacity", 100}});
        client.Dab(150, 100);
        client.Call("setopacity", {{"opacity", c.opacity}});
        client.Call("fillall", {{"invert", c.invert}, {"supmakedirty", false}, {"hard", c.hard}});
        EXPECT_EQ(client.Pixel("composited", 150, 100), c.centre) << c.opacity << c.hard << c.invert;
        EXPECT_EQ(client.Pixel("composited", 5, 5), c.corner) << c.opacity << c.hard << c.invert;
    }
}

// Undo sequences, as a script of steps and the painted state they leave at three spots.
TEST_F(EnginePaintTest, UndoSequences) {
    const std::pair<int, int> spots[] = {{60, 60}, {150, 100}, {240, 140}};
    struct Case {
        const char* what;
        std::vector<std::string> steps; // "dab N" paints spot N, "undo", "redo", "consolidate"
        std::vector<bool> painted;
        bool canUndo, canRedo;
    } cases[] = {
        {"one stroke undone", {"dab 0", "undo"}, {false, false, false}, false, true},
        {"and redone", {"dab 0", "undo", "redo"}, {true, false, false}, true, false},
        {"three undone, then a new stroke drops the redo steps",
         {"dab 0", "dab 1", "dab 2", "undo", "undo", "undo", "dab 2", "redo"},
         {false, false, true},
         true,
         false},
        {"undo, redo and a new stroke record no second patch",
         {"dab 0", "undo", "redo", "dab 1", "undo", "undo"},
         {false, false, false},
         false,
         true},
        {"one undo never removes two strokes after a redo and a bake",
         {"dab 0", "undo", "redo", "consolidate", "dab 1", "dab 2", "undo"},
         {true, true, false},
         true,
         true},
        {"undo onto the baked picture",
         {"dab 0", "consolidate", "dab 1", "undo", "undo"},
         {false, false, false},
         false,
         true},
        {"undo at the start does nothing", {"undo", "redo"}, {false, false, false}, false, false},
    };
    for (const Case& c : cases) {
        SetUp();
        for (const std::string& step : c.steps) {
            if (step.rfind("dab ", 0) == 0) {
                const auto [x, y] = spots[std::stoi(step.substr(4))];
                client.Dab(x, y);
            } else {
                client.Call(step.c_str());
            }
        }
        for (size_t i = 0; i < 3; ++i) {
            const bool painted = client.Pixel("composited", spots[i].first, spots[i].second) != kWhite;
            EXPECT_EQ(painted, c.painted[i]) << c.what << ": spot " << i;
        }
        if (!client.status.empty()) {
            EXPECT_EQ(client.status.back().first, c.canUndo) << c.what;
            EXPECT_EQ(client.status.back().second, c.canRedo) << c.what;
        }
    }
}

TEST_F(EnginePaintTest, ClearCanvasIsOneUndoStep) {
    client.Dab(150, 100);
    client.Call("clearcanvas");
    EXPECT_EQ(client.Pixel("composited", 150, 100), kWhite);
    EXPECT_EQ(client.Pixel("result", 150, 100), kWhite);
    client.Call("undo");
    EXPECT_EQ(client.Pixel("composited", 150, 100), 0xFF010101u);
    EXPECT_EQ(client.Pixel("result", 150, 100), 0xFF010101u);
}

TEST_F(EnginePaintTest, SegmentsOfALine) {
    auto first = client.Dab(100, 100);
    EXPECT_EQ(first->GetResultInt("w"), 121);
    // A continued segment of length zero paints nothing.
    auto same = client.Call("stroke", {{"startline", false},
                                       {"invert", false},
                                       {"x1", 100},
                                       {"y1", 100},
                                       {"x2", 100},
                                       {"y2", 100},
                                       {"opacity1", 255},
                                       {"opacity2", 255},
                                       {"radius1", 255},
                                       {"radius2", 255}});
    EXPECT_EQ(same->GetResultInt("w"), -1);
    // Far-off points are held within a brush size of the picture.
    auto far = client.Call("stroke", {{"startline", true},
                                      {"invert", false},
                                      {"x1", -1000},
                                      {"y1", -1000},
                                      {"x2", -1000},
                                      {"y2", -1000},
                                      {"opacity1", 255},
                                      {"opacity2", 255},
                                      {"radius1", 255},
                                      {"radius2", 255}});
    EXPECT_EQ(far->GetResultInt("x"), -121 - 60);
    // Erasing at full strength at the start of a line brings the paint back to nothing.
    client.Dab(100, 100, true);
    EXPECT_EQ(client.Pixel("composited", 100, 100), kWhite);
}

TEST_F(EnginePaintTest, BlendModeChangeRecomposites) {
    client.Call("setopacity", {{"opacity", 100}});
    client.Call("fillall", {{"invert", false}, {"supmakedirty", false}, {"hard", true}});
    EXPECT_EQ(client.Pixel("composited", 10, 10), 0xFF000000u);
    // Lighten of white and black keeps white.
    client.Call("setblendmode", {{"blendmode", 2}});
    EXPECT_EQ(client.Pixel("composited", 10, 10), kWhite);
    client.Call("setblendmode", {{"blendmode", 0}});
    EXPECT_EQ(client.Pixel("composited", 10, 10), 0xFF000000u);
}

} // namespace

namespace {

TEST_F(EnginePaintTest, SwitchUndoStackKnowsOnlyTheOneHistory) {
    client.Dab(60, 60);
    client.Call("consolidate");
    client.Dab(150, 100);
    // Another index is not there to switch to: nothing changes.
    EXPECT_EQ(client.Call("switchundostack", {{"stack", 1}, {"clear", true}})->GetReturnInt(), 0);
    client.Call("undo");
    EXPECT_EQ(client.Pixel("composited", 150, 100), kWhite);
    client.Call("undo");
    EXPECT_EQ(client.Pixel("composited", 60, 60), kWhite);
    client.Call("redo");
    client.Call("redo");
    // Emptying history 0 leaves nothing to redo or to go back to beyond the painting shown.
    EXPECT_EQ(client.Call("switchundostack", {{"stack", 0}, {"clear", true}})->GetReturnInt(), 0);
    EXPECT_EQ(client.status.back().second, false);
    client.Call("redo");
    EXPECT_NE(client.Pixel("composited", 150, 100), kWhite);
}

} // namespace
