// Calls a front end may send with values at the ends of their range: each must be refused or
// clamped, never crash, and leave the document as it was.
#include <gtest/gtest.h>

#include <climits>

#include "engine_test_support.h"

namespace {

class EngineOddCallsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(client.Open(MakeSolidJpeg(dir, "black.jpg", 60, 40, 0xFF000000)));
        ASSERT_FALSE(client.SelectFull(testfilters::kOriginal, ""));
    }

    ScratchDir dir;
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

} // namespace
