/*
 * Saves small images through fake codecs over an existing file that holds "GOOD", and checks that
 * the target changes only when the whole save succeeds. Each test gets a scratch directory of its
 * own, so the contents of the target and the number of files beside it tell both whether the old
 * file survived and whether a temporary one was left. FailingCodec makes the encoder break at a
 * chosen row.
 */
#include "imagecodec/imagesave.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "../support/tempdir.h"
#include "fakecodecs.h"
#include "image/kelimage.h"
#include "imagecodec/codeclog.h"

namespace fs = std::filesystem;

namespace {

class SaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = scratch_.Root();
        target_ = dir_ / "picture.raw";
        std::ofstream(target_) << "GOOD";
    }
    std::string Contents(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Counts hidden entries too, so a leftover temporary file shows as one more.
    size_t FileCount() {
        return size_t(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }

    TempDir scratch_;
    fs::path dir_, target_;
};

// Its encoders fail at failRow. A spec without formats gives no encoder at all, which is how a
// read-only format looks to the save.
class FailingCodec : public FakeCodec {
public:
    FailingCodec(FakeSpec spec, int failRow) : FakeCodec(std::move(spec)), failRow_(failRow) {}
    FormatEncoder* CreateEncoder() override {
        if (Spec().formats.empty()) return nullptr;
        auto* e = new FakeEncoder(Spec());
        e->failAtRow = failRow_;
        return e;
    }

private:
    int failRow_;
};

TEST_F(SaveTest, ReplacesTheTargetWhenTheWholeFileIsWritten) {
    FakeCodec bmp(ProgramFormats()[3]);
    KelImage image(2, 3, PF_RGB32);
    // The low byte of a pixel tells its place: y = 2, x = 0 gives 0x20.
    for (u32 y = 0; y < 3; ++y)
        for (u32 x = 0; x < 2; ++x) image.SetPixel(i32(x), i32(y), 0x10 * y + x);
    ImageInfo info;
    ASSERT_TRUE(SaveKelImage(&bmp, image, info, target_.c_str(), nullptr));
    const std::string bytes = Contents(target_);
    // A 16-byte header, then 3 rows of 2 pixels of 4 bytes: 40 bytes.
    ASSERT_EQ(bytes.size(), 16u + 3 * 2 * 4);
    EXPECT_EQ(bytes.substr(0, 4), "RAWB");
    // Bottom-up: the first row written is the image's last.
    EXPECT_EQ(u8(bytes[16]), 0x20);
    // Two rows of 8 bytes further on begins the last row written, which is the image's y = 0.
    EXPECT_EQ(u8(bytes[16 + 16]), 0x00);
    EXPECT_EQ(FileCount(), 1u);
}

TEST_F(SaveTest, TheReplacedFileKeepsItsPermissions) {
    FakeCodec bmp(ProgramFormats()[3]);
    KelImage image(2, 2, PF_RGB32);
    image.Fill(0xFF102030);
    ImageInfo info;
    // One mode alone could match what a new file gets by default, such as 0644 under a umask of
    // 022, and prove nothing.
    for (fs::perms mode : {fs::perms(0600), fs::perms(0644), fs::perms(0664), fs::perms(0640)}) {
        fs::permissions(target_, mode);
        ASSERT_TRUE(SaveKelImage(&bmp, image, info, target_.c_str(), nullptr));
        EXPECT_EQ(fs::status(target_).permissions() & fs::perms::mask, mode) << int(mode);
    }
}

TEST_F(SaveTest, AFailedSaveLeavesTheOldFile) {
    KelImage image(4, 3, PF_GRAY8);
    image.Fill(0xFF808080);
    ImageInfo info;
    struct Case {
        const char* what;
        FakeSpec spec;
        int failRow;
        u32 width;
        const char* message;
    } cases[] = {
        {"row fails", ProgramFormats()[1], 2, 4, "Row refused"},
        {"refused open", ProgramFormats()[4], -1, 70000, "Image is too large for image format"},
        {"no encoder", ProgramFormats()[5], -1, 4, "Image format cannot be written"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        FailingCodec codec(c.spec, c.failRow);
        KelImage picture(c.width, 3, PF_GRAY8);
        EXPECT_FALSE(SaveKelImage(&codec, picture, info, target_.c_str(), nullptr));
        EXPECT_STREQ(GetLastCodecMessage().Text(), c.message);
        EXPECT_EQ(Contents(target_), "GOOD");
        EXPECT_EQ(FileCount(), 1u) << "no temporary file is left";
    }
}

TEST_F(SaveTest, AnUncreatableFileIsReported) {
    FakeCodec png(ProgramFormats()[1]);
    KelImage image(1, 1, PF_GRAY8);
    ImageInfo info;
    const std::string path = (dir_ / "missing" / "picture.raw").string();
    EXPECT_FALSE(SaveKelImage(&png, image, info, path.c_str(), nullptr));
    EXPECT_STREQ(GetLastCodecMessage().Text(), "Cannot create file");
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

TEST_F(SaveTest, TheTemporaryNameAvoidsTheUsersFiles) {
    // The temporary file is a hidden one of its own name, so a file of the user's named like the
    // target with ".part" added is never taken for it.
    const std::string users = target_.string() + ".part";
    std::ofstream(users) << "user's own";
    FileSys* disk = CreateDiskFileSys();
    FakeCodec png(ProgramFormats()[1]);
    KelImage image(1, 1, PF_GRAY8);
    ImageInfo info;
    EXPECT_TRUE(SaveKelImage(&png, image, info, target_.c_str(), disk));
    EXPECT_EQ(Contents(users), "user's own");
    // The target and the user's own file; a third would be a leftover.
    EXPECT_EQ(FileCount(), 2u);
    delete disk;
}

TEST_F(SaveTest, ProgressFollowsTheRows) {
    FakeCodec png(ProgramFormats()[1]);
    KelImage image(2, 3, PF_GRAY8);
    ImageInfo info;
    std::vector<double> seen;
    ASSERT_TRUE(
        SaveKelImage(&png, image, info, target_.c_str(), nullptr, [&](double f) { seen.push_back(f); }));
    // Three rows give four calls: a 0 to begin with, then values that fit y / (height - 1) for y =
    // 0, 1 and 2.
    EXPECT_EQ(seen, (std::vector<double>{0, 0, 0.5, 1}));
}

} // namespace
