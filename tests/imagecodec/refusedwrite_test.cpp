// Every encoder meets the same refused writes: a file that takes no bytes, and a path that cannot
// be written. Each must fail with a message, and a file that stood at the path must stay as it was.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "../support/tempdir.h"
#include "image/kelimage.h"
#include "image/memfile.h"
#include "image/pixelformats.h"
#include "imagecodec/bmpcodec.h"
#include "imagecodec/codeclog.h"
#include "imagecodec/imagesave.h"
#include "imagecodec/jpegcodec.h"
#include "imagecodec/pngcodec.h"
#include "imagecodec/tgacodec.h"
#include "imagecodec/tifcodec.h"
#include "jpeg_test_support.h"

namespace fs = std::filesystem;
using jpegtest::Bytes;
using jpegtest::ReadBytes;
using jpegtest::WriteBytes;

namespace {

struct Encoder {
    const char* name;
    FormatCodec* (*create)();
    const char* extension;
    u32 format;
    // Whether Open writes its header at once, so that it already meets the refusal; the JPEG
    // library holds the header back in its buffer.
    bool openFails;
    const char* message;
};

const Encoder kEncoders[] = {
    {"BMP", CreateBmpCodec, "bmp", PF_RGB24, true, "File write error"},
    {"JPEG", CreateJpgCodec, "jpg", PF_BGR24, false, "Output file write error --- out of disk space?"},
    {"PNG", CreatePngCodec, "png", PF_BGR24, true, "File write error (disk full?)"},
    {"TGA", CreateTgaCodec, "tga", PF_ARGB32, true, "File write error"},
    {"TIFF", CreateTifCodec, "tif", PF_BGR24, true, "Error writing TIFF header"},
};

void PrintTo(const Encoder& e, std::ostream* os) {
    *os << e.name;
}

class RefusedWrite : public ::testing::TestWithParam<Encoder> {
protected:
    void SetUp() override {
        codec.reset(GetParam().create());
        ASSERT_NE(codec, nullptr);
        image.Create(3, 2, GetParam().format);
        ASSERT_TRUE(image.HasPixels());
        ClearLastCodecMessage();
    }
    std::string Name(const std::string& stem) const { return stem + "." + GetParam().extension; }
    // A file of the user's own where the save would go: it must come out byte for byte.
    Bytes PutOldFile(const std::string& path) const {
        const Bytes old = {'o', 'l', 'd', 0, 0xFF, '\n'};
        WriteBytes(path, old);
        return old;
    }

    std::unique_ptr<FormatCodec> codec;
    KelImage image;
    ImageInfo info;
    TempDir dir;
};

TEST_P(RefusedWrite, AFileThatTakesNoBytesFailsTheSave) {
    // A read-only file takes no bytes, as a full disk would.
    static const u8 block[4] = {};
    KelFile* file = CreateReadOnlyMemFile(block, 0);
    std::unique_ptr<FormatEncoder> encoder(codec->CreateEncoder());
    ASSERT_NE(encoder, nullptr);
    ImageInfo description;
    description.width = 3;
    description.height = 2;
    description.SetPixelFormat(GetParam().format);
    bool ok = encoder->Open(file, description);
    EXPECT_EQ(ok, !GetParam().openFails);
    for (u32 y = 0; ok && y < 2; ++y)
        ok = encoder->WriteScanLine(ScanLine(3, GetParam().format, image.Row(i32(y))));
    // Whichever step meets the refused write, the save as a whole fails.
    if (ok) ok = encoder->Close();
    EXPECT_FALSE(ok);
    EXPECT_EQ(std::string(GetLastCodecMessage().Text()), GetParam().message);
}

TEST_P(RefusedWrite, APathUnderAMissingFolderIsReportedAndNothingIsMade) {
    const std::string path = dir.Path("missing/" + Name("picture"));
    EXPECT_FALSE(SaveKelImage(codec.get(), image, info, path.c_str(), nullptr));
    EXPECT_STREQ(GetLastCodecMessage().Text(), "Cannot create file");
    EXPECT_FALSE(fs::exists(dir.Path("missing")));
    EXPECT_TRUE(dir.Names().empty());
}

TEST_P(RefusedWrite, APathUnderAFileIsReportedAndTheFileIsKept) {
    const std::string keep = dir.Path(Name("keep"));
    const Bytes old = PutOldFile(keep);
    const std::string path = keep + "/" + Name("picture");
    EXPECT_FALSE(SaveKelImage(codec.get(), image, info, path.c_str(), nullptr));
    EXPECT_STREQ(GetLastCodecMessage().Text(), "Cannot create file");
    EXPECT_EQ(ReadBytes(keep), old);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{Name("keep")});
}

TEST_P(RefusedWrite, AFileInAReadOnlyFolderIsReportedAndKept) {
    const std::string folder = dir.Path("locked");
    fs::create_directory(folder);
    const std::string path = folder + "/" + Name("picture");
    const Bytes old = PutOldFile(path);
    fs::permissions(folder, fs::perms(0555));
    // Permission bits do not stop a privileged user; there the case cannot be made.
    if (access(folder.c_str(), W_OK) == 0) {
        fs::permissions(folder, fs::perms(0755));
        GTEST_SKIP() << "the folder stays writable for this user";
    }
    const bool saved = SaveKelImage(codec.get(), image, info, path.c_str(), nullptr);
    const std::string message = GetLastCodecMessage().Text();
    fs::permissions(folder, fs::perms(0755));
    EXPECT_FALSE(saved);
    EXPECT_EQ(message, "Cannot create file");
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(EveryEncoder, RefusedWrite, ::testing::ValuesIn(kEncoders),
                         [](const ::testing::TestParamInfo<Encoder>& p) {
                             return std::string(p.param.name);
                         });

} // namespace
