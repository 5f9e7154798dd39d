/*
 * Loads PNG fixtures by path, from memory and through a FileSys, and checks that the pixels agree
 * and that failures come back as null. The codec registry is shared by the whole process, so the
 * fixture empties it, registers PNG alone before each test and empties it again afterwards.
 */
#include "imagecodec/imageload.h"

#include <gtest/gtest.h>

#include "codectest_support.h"
#include "image/datafilesys.h"
#include "image/diskfilesys.h"
#include "image/memfile.h"
#include "imagecodec/codeclog.h"
#include "imagecodec/codecregistry.h"
#include "imagecodec/pngcodec.h"

namespace {

class LoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        DeleteAllCodecs();
        RegisterCodec(CreatePngCodec);
    }
    void TearDown() override { DeleteAllCodecs(); }
};

TEST_F(LoadTest, FromFileFromMemoryAndThroughAFileSystem) {
    const std::string path = FixturePath("png/rgb8.png");
    std::unique_ptr<KelImage> fromPath(LoadKelImageFromFile(path.c_str(), nullptr, 22));
    ASSERT_NE(fromPath, nullptr);
    EXPECT_EQ(fromPath->format, 22u);
    const std::vector<u8> bytes = ReadBytes(path);
    auto fromMemory = LoadBytes(bytes, 22);
    ASSERT_NE(fromMemory, nullptr);
    // 37 pixels of 4 bytes are compared in each row, so padding at the end of a row would not
    // count.
    for (u32 y = 0; y < 23; ++y) ASSERT_EQ(0, memcmp(fromPath->Row(i32(y)), fromMemory->Row(i32(y)), 37 * 4));

    FileSys* disk = CreateDiskFileSys();
    std::unique_ptr<KelImage> viaFs(LoadKelImageFromFile(path.c_str(), disk, 0));
    ASSERT_NE(viaFs, nullptr);
    // Format 0 asks for the file's own format, 20 here.
    EXPECT_EQ(viaFs->format, 20u);
    delete disk;
}

TEST_F(LoadTest, NativeStrideIsWholeBytesPerPixel) {
    std::unique_ptr<KelImage> grey1(LoadKelImageFromFile(FixturePath("png/grey1.png").c_str(), nullptr, 0));
    ASSERT_NE(grey1, nullptr);
    EXPECT_EQ(grey1->format, 7u);
    // One-bit grey is widened to a byte per pixel: 37 pixels take 37 bytes, not the 5 of packed
    // bits, with no padding added.
    EXPECT_EQ(grey1->stride, 37);
}

TEST_F(LoadTest, FailuresGiveNull) {
    ClearLastCodecMessage();
    EXPECT_EQ(LoadKelImageFromFile("/nonexistent/dir/picture.png", nullptr, 0), nullptr);
    const u8 junk[] = "not a picture at all";
    EXPECT_EQ(LoadKelImageFromMemory(junk, sizeof junk, 0), nullptr);
    EXPECT_STREQ(GetLastCodecMessage().Text(), "") << "probing is silent";
    EXPECT_EQ(LoadKelImageFromMemory(nullptr, 10, 0), nullptr);
    EXPECT_EQ(LoadKelImage(nullptr, 0), nullptr);
    DeleteAllCodecs();
    EXPECT_EQ(LoadKelImageFromFile(FixturePath("png/rgb8.png").c_str(), nullptr, 0), nullptr) << "no codecs";
}

TEST_F(LoadTest, TheMemoryIsReadInPlace) {
    std::vector<u8> bytes = ReadBytes(FixturePath("png/grey8.png"));
    const std::vector<u8> before = bytes;
    auto image = LoadBytes(bytes, 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(bytes, before);
}

} // namespace
