/*
 * Drives the engine through the calls a front end makes, to check how documents are opened,
 * replaced, saved and closed. A test writes image files into a temporary directory, opens them
 * through the client, then checks the answers to named calls, the image segments and the log.
 * Opening publishes six segments that the front end can map; a failed open must leave them and
 * their views as they were, while a successful one drops the old views. Painting can raise the
 * flag that needsave reports, and a successful save or resetneedsave lowers it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine_test_support.h"
#include "imagecodec/imageload.h"

namespace {

class EngineDocumentTest : public testing::Test {
protected:
    // Members are destroyed in reverse order, so the client is gone before the directory object
    // whose files it opened.
    TempDir dir;
    EngineClient client;
};

TEST_F(EngineDocumentTest, OpenRegistersTheSixImagesAndAnswersTheirSizes) {
    const std::string path = MakePatternPng(dir, "a.png", 300, 200);
    ASSERT_TRUE(client.Open(path));
    for (const char* name : {"filtered", "result", "original", "composited", "scaled", "scaled_filtered"})
        EXPECT_TRUE(client.front->HasDataSegment(name)) << name;
    auto gui = client.Call("getimageguiinfo");
    EXPECT_EQ(gui->GetResultInt("width"), 300);
    EXPECT_EQ(gui->GetResultInt("height"), 200);
    EXPECT_EQ(gui->GetResultString("name"), path);
    EXPECT_EQ(client.Call("getdefaultsaveformat")->GetReturnString(), std::string("png"));
    EXPECT_FALSE(client.Call("needsave")->GetReturnBool());

    struct Case {
        const char* name;
        // The box a thumbnail has to fit, keeping its proportions. In 100 x 100 the 300 x 200
        // picture shrinks to a third, and 200 / 3 is rounded down to 66; in 600 x 600 it is
        // enlarged to 600 x 400. Without a box, the original and even an unknown name answer the
        // full size.
        int pw, ph;
        int w, h;
        bool exists;
    } cases[] = {
        {"scaled", 100, 100, 100, 66, true},   {"scaled_filtered", 100, 100, 100, 66, true},
        {"mask", 100, 100, 0, 0, false},       {"original", 0, 0, 300, 200, true},
        {"nosuchimage", 0, 0, 300, 200, true}, {"scaled_filtered", 600, 600, 600, 400, true},
    };
    // The order of the cases matters: the second asks for the size the first has just built, so
    // only the first and the last change it.
    for (const Case& c : cases) {
        auto info = client.Call("getimageinfo",
                                {{"name", c.name}, {"preferredwidth", c.pw}, {"preferredheight", c.ph}});
        EXPECT_EQ(info->GetResultInt("actualwidth"), c.w) << c.name;
        EXPECT_EQ(info->GetResultInt("actualheight"), c.h) << c.name;
        EXPECT_EQ(info->GetResultBool("exists"), c.exists) << c.name;
    }
    // Only the two size changes rebuilt the thumbnails.
    EXPECT_EQ(client.unmapThumbnails, 2);
    // Right after loading the picture is white and the filtered image is the original.
    EXPECT_EQ(client.Pixel("composited", 7, 9), 0xFFFFFFFFu);
    // The last column and row, which also shows that the segment covers the full size.
    EXPECT_EQ(client.Pixel("result", 299, 199), 0xFFFFFFFFu);
    EXPECT_EQ(client.Pixel("filtered", 7, 9), PatternPixel(7, 9));
}

// The new file has to prove readable before the engine lets go of the open document; closing first
// would lose the user's picture over a bad file.
TEST_F(EngineDocumentTest, FailedOpenKeepsTheOpenDocumentAndItsSegments) {
    const std::string path = MakePatternPng(dir, "a.png", 40, 30);
    ASSERT_TRUE(client.Open(path));
    // Mapped before the failed opens, so that both the view and its address can be compared
    // afterwards.
    client.front->MapDataSegment("original");
    const void* pixels = client.front->GetDataSegmentPointer("original");
    const std::string garbage = dir.Path("garbage.jpg");
    // A hundred bytes of 7 lack the marker that starts a JPEG, so this file can be read but not
    // decoded, while missing.png cannot be read at all.
    WriteFileBytes(garbage, std::vector<u8>(100, 7));
    for (const std::string& bad : {dir.Path("missing.png"), garbage}) {
        // Emptied for each file, so that every failure has to log something of its own.
        client.logs.clear();
        EXPECT_FALSE(client.Open(bad));
        EXPECT_FALSE(client.logs.empty()) << bad;
    }
    EXPECT_EQ(client.Call("getimageguiinfo")->GetResultString("name"), path);
    EXPECT_EQ(client.engine->GetConnection()->GetDataSegmentCount(), 6);
    EXPECT_TRUE(client.front->IsDataSegmentMapped("original"));
    EXPECT_EQ(client.front->GetDataSegmentPointer("original"), pixels);
    EXPECT_EQ(client.Pixel("original", 3, 2), PatternPixel(3, 2));
}

// A view that stayed mapped would still show the pixels of the replaced document. The second
// picture differs in size, colour and format, so an answer left over from the first would be
// noticed.
TEST_F(EngineDocumentTest, OpeningAnotherDocumentReleasesTheFrontEndsViewsFirst) {
    ASSERT_TRUE(client.Open(MakePatternPng(dir, "a.png", 40, 30)));
    client.Call("getimageinfo", {{"name", "scaled"}, {"preferredwidth", 20}, {"preferredheight", 20}});
    for (const char* name : {"original", "composited", "scaled"}) client.front->MapDataSegment(name);
    ASSERT_TRUE(client.Open(MakeSolidJpeg(dir, "b.jpg", 16, 8, 0xFF000000)));
    // No view is left on the old pixels; the new images map under the same names.
    for (const char* name : {"original", "composited", "scaled"})
        EXPECT_FALSE(client.front->IsDataSegmentMapped(name)) << name;
    EXPECT_EQ(client.engine->GetConnection()->GetDataSegmentCount(), 6);
    EXPECT_EQ(client.Pixel("original", 15, 7), 0xFF000000u);
    EXPECT_EQ(client.Call("getimageguiinfo")->GetResultInt("width"), 16);
    EXPECT_EQ(client.Call("getdefaultsaveformat")->GetReturnString(), std::string("jpg"));
    EXPECT_TRUE(client.Call("closedocument")->GetResultBool("success"));
    EXPECT_EQ(client.engine->GetConnection()->GetDataSegmentCount(), 0);
    // With no document left, closing again answers false.
    EXPECT_FALSE(client.Call("closedocument")->GetResultBool("success"));
}

TEST_F(EngineDocumentTest, SaveAnswersAndFormats) {
    const std::string path = MakePatternPng(dir, "a.png", 20, 10);
    ASSERT_TRUE(client.Open(path));
    // With supmakedirty false the fill counts as a change and raises the flag.
    client.Call("fillall", {{"invert", false}, {"supmakedirty", false}, {"hard", true}});
    EXPECT_TRUE(client.Call("needsave")->GetReturnBool());
    const std::string out = dir.Path("out.tga");
    // Saving also moves the document to the new file: its name and default format follow what was
    // just written.
    EXPECT_TRUE(client.Call("savedocument", {{"name", out}, {"format", "tga"}})->GetReturnBool());
    EXPECT_FALSE(client.Call("needsave")->GetReturnBool());
    EXPECT_EQ(client.Call("getdefaultsaveformat")->GetReturnString(), std::string("tga"));
    EXPECT_EQ(client.Call("getimageguiinfo")->GetResultString("name"), out);
    // The loader's image is owned by the caller, hence the unique_ptr. It is loaded as ARGB32 so
    // that its pixel compares directly with the composited one.
    std::unique_ptr<KelImage> back(LoadKelImageFromFile(out.c_str(), nullptr, PF_ARGB32));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetPixel(5, 5), client.Pixel("composited", 5, 5));
    // The fill without making the picture dirty leaves the flag alone; resetneedsave clears it.
    client.Call("fillall", {{"invert", true}, {"supmakedirty", true}, {"hard", false}});
    EXPECT_FALSE(client.Call("needsave")->GetReturnBool());
    // Raises the flag again, so that resetneedsave has something to clear.
    client.Dab(3, 3);
    EXPECT_TRUE(client.Call("needsave")->GetReturnBool());
    client.Call("resetneedsave");
    EXPECT_FALSE(client.Call("needsave")->GetReturnBool());

    // Cleared so that the single message expected below can only come from the refused format.
    client.logs.clear();
    EXPECT_FALSE(
        client.Call("savedocument", {{"name", dir.Path("x.gif")}, {"format", "gif"}})->GetReturnBool());
    ASSERT_EQ(client.logs.size(), 1u);
    EXPECT_EQ(client.logs[0], "Could not find a suitable encoder for format 'gif'.");
}

// A PNG can be 65501 pixels wide, but the jpg encoder refuses it, so the save fails while encoding
// and not while looking for an encoder. The format argument picks the encoder, even though the
// path ends in .png.
TEST_F(EngineDocumentTest, SaveOverTheOpenedFileKeepsItWhenTheSaveFails) {
    const std::string path = MakePatternPng(dir, "wide.png", 65501, 1);
    const std::vector<u8> before = ReadFileBytes(path);
    ASSERT_TRUE(client.Open(path));
    client.logs.clear();
    EXPECT_FALSE(client.Call("savedocument", {{"name", path}, {"format", "jpg"}})->GetReturnBool());
    // The codec's reason reached the log.
    EXPECT_FALSE(client.logs.empty());
    EXPECT_EQ(ReadFileBytes(path), before);
    // No partial or temporary file may stay behind next to the untouched original.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"wide.png"});
}

} // namespace
