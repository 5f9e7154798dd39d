/*
 * Checks images compiled into the program as byte arrays, each a four-byte length followed by a
 * complete file. The records are compared with the files they hold and then decoded through a
 * registry that the fixture fills with the PNG codec alone. A separate test covers the search for
 * the end of PNG and JPEG data, which needs no codec.
 */
#include "imagecodec/builtinimage.h"

#include <gtest/gtest.h>

#include "codectest_support.h"
#include "imagecodec/codecregistry.h"
#include "imagecodec/pngcodec.h"
#include "testrecords.h"

namespace {

// The registry is shared by the whole process, so it is emptied before each test as well as after
// it.
class BuiltinImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        DeleteAllCodecs();
        RegisterCodec(CreatePngCodec);
    }
    void TearDown() override { DeleteAllCodecs(); }
};

TEST_F(BuiltinImageTest, RecordsHoldTheWholeFileAfterItsLength) {
    struct Case {
        const u8* record;
        std::string path;
    } cases[] = {
        {kTestGreyPng, FixturePath("png/grey8.png")},
        {kTestRgbaPng, FixturePath("png/rgba8.png")},
        {kTestJpeg, std::string(MIRELLE_SOURCE_DIR) + "/resources/textures/Cracks.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::vector<u8> file = ReadBytes(c.path);
        ASSERT_FALSE(file.empty());
        ASSERT_EQ(BuiltinRecordLength(c.record), file.size());
        EXPECT_EQ(c.record[0], u8(file.size())) << "little-endian";
        EXPECT_EQ(0, memcmp(BuiltinRecordData(c.record), file.data(), file.size()));
        EXPECT_EQ(EncodedImageEnd(BuiltinRecordData(c.record), file.size()), file.size());
    }
    // sizeof needs the array itself, as Case holds just a pointer. Equality shows that nothing
    // follows the file data in the record.
    EXPECT_EQ(sizeof kTestGreyPng, BuiltinRecordLength(kTestGreyPng) + 4);
}

TEST_F(BuiltinImageTest, RecordsDecode) {
    // A requested format of 0 keeps the file's own, here 10; the second load asks for 22 and must
    // get it.
    std::unique_ptr<KelImage> native(LoadBuiltinImage(kTestGreyPng, 0));
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->format, 10u);
    EXPECT_EQ(native->width, 37u);
    std::unique_ptr<KelImage> argb(LoadBuiltinImage(kTestRgbaPng, 22));
    ASSERT_NE(argb, nullptr);
    EXPECT_EQ(argb->format, 22u);
    EXPECT_EQ(argb->height, 23u);
    PeerImage peer;
    ASSERT_TRUE(ReadPeer(FixturePath("png/rgba8.pam"), &peer));
    ExpectSamplesEqual(*argb, peer, 4);
}

TEST(EncodedImageEnd, FindsTheEndOfPngAndJpegData) {
    const std::vector<u8> png = ReadBytes(FixturePath("png/rgb8.png"));
    // Just enough marker structure to be walked, not a decodable picture. Segment lengths count
    // their own two bytes, so 4 covers 'J' and 'F'. The scan data holds a stuffed FF 00, a restart
    // marker FF D0 and a fill FF before the closing FF D9, none of which may be taken for the end.
    const std::vector<u8> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0,    4,    'J',  'F', // APP0
                                  0xFF, 0xDA, 0,    3,    1,                     // scan header
                                  0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD0, 0x56, 0xFF, 0xFF, 0xD9};
    auto plus = [](std::vector<u8> v, std::vector<u8> tail) {
        v.insert(v.end(), tail.begin(), tail.end());
        return v;
    };
    // An end of 0 means that no complete image was found. The segment case does contain FF D9, but
    // its declared length of 0x4000 runs past the data, so searching for the marker alone would
    // give a wrong answer.
    struct Case {
        const char* what;
        std::vector<u8> bytes;
        u64 end;
    } cases[] = {
        {"png", png, png.size()},
        {"png with a tail", plus(png, {0, 0, 0}), png.size()},
        {"png cut", std::vector<u8>(png.begin(), png.end() - 1), 0},
        {"jpeg", jpeg, jpeg.size()},
        {"jpeg with a tail", plus(jpeg, {1, 2}), jpeg.size()},
        {"jpeg cut", std::vector<u8>(jpeg.begin(), jpeg.end() - 1), 0},
        {"jpeg segment past the end", {0xFF, 0xD8, 0xFF, 0xE1, 0x40, 0, 0xFF, 0xD9}, 0},
        {"neither", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"empty", {}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(EncodedImageEnd(c.bytes.data(), c.bytes.size()), c.end) << c.what;
}

} // namespace
