/*
 * Checks the codec registry with six fake codecs: lookup by extension and by content, and the
 * filter strings for file dialogs. The fixture registers them in a fixed order (TIFF, PNG, JPEG,
 * BMP, TGA, GIF), and the indices and strings expected in the tests rest on that order. GIF is the
 * one format that cannot be written, which separates the open lists from the save lists.
 */
#include "imagecodec/codecregistry.h"

#include <gtest/gtest.h>

#include "fakecodecs.h"
#include "image/memfile.h"
#include "imagecodec/codeclog.h"

namespace {

// The factory takes no arguments, so the spec for the next codec is passed through these globals.
// Calling it more often than there are specs would read past the vector, so gNext must be reset
// with each new list.
std::vector<FakeSpec>* gSpecs = nullptr;
u32 gNext = 0;
FormatCodec* MakeNextFake() {
    return new FakeCodec((*gSpecs)[gNext++]);
}

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        DeleteAllCodecs();
        specs_ = ProgramFormats();
        gSpecs = &specs_;
        gNext = 0;
        // The same factory is registered once per spec; the tests rely on the codec at index i
        // being made from spec i.
        for (size_t i = 0; i < specs_.size(); ++i) RegisterCodec(MakeNextFake);
    }
    void TearDown() override { DeleteAllCodecs(); }
    std::vector<FakeSpec> specs_;
};

constexpr const char* kAllPatterns = "*.tif;*.tiff;*.png;*.ping;*.jpg;*.jpeg;*.jpe;*.jfif;*.jif;*.bmp;*.dib;"
                                     "*.tga;*.targa;*.tpic;*.vda;*.icb;*.vst;*.gif";
// Each entry is a description and a pattern list parted by a bar. The list repeats its first
// pattern at the end, as in "*.png;*.ping;*.png". GIF is absent because it has no writer.
constexpr const char* kSaveEntries =
    "TIFF - Tagged Image File Format (*.tif;*.tiff)|*.tif;*.tiff;*.tif|"
    "PNG - Portable Network Graphics (*.png;*.ping)|*.png;*.ping;*.png|"
    "JPEG - JFIF Compliant (*.jpg;*.jpeg;*.jpe;*.jfif;*.jif)|*.jpg;*.jpeg;*.jpe;*.jfif;*.jif;*.jpg|"
    "BMP - Windows Bitmap (*.bmp;*.dib)|*.bmp;*.dib;*.bmp|"
    "TGA - Truevision Targa "
    "(*.tga;*.targa;*.tpic;*.vda;*.icb;*.vst)|*.tga;*.targa;*.tpic;*.vda;*.icb;*.vst;*.tga";

TEST_F(RegistryTest, SaveFilterListsTheWritableFormatsInOrder) {
    EXPECT_STREQ(GetSaveFileFilter().Text(), kSaveEntries);
}

// An empty and a null label both select the default wording. A label with %s gets the joined
// patterns in its place, and the text up to the first bar is what the last check compares.
TEST_F(RegistryTest, OpenFilterStartsWithAllPatternsAndEndsWithAllFiles) {
    const std::string expected = std::string("All Formats (") + kAllPatterns + ")|" + kAllPatterns + "|" +
                                 kSaveEntries +
                                 "|GIF - Graphics Interchange Format (*.gif)|*.gif|All Files (*.*)|*.*";
    EXPECT_EQ(std::string(GetOpenFileFilter("").Text()), expected);
    EXPECT_EQ(std::string(GetOpenFileFilter(nullptr).Text()), expected);
    const std::string labelled = GetOpenFileFilter("Pictures [%s]").Text();
    EXPECT_EQ(labelled.substr(0, labelled.find('|')), std::string("Pictures [") + kAllPatterns + "]");
}

TEST_F(RegistryTest, CodecStrings) {
    FormatCodec* jpeg = GetCodec(2);
    EXPECT_STREQ(GetCodecPatterns(jpeg).Text(), "*.jpg;*.jpeg;*.jpe;*.jfif;*.jif");
    EXPECT_STREQ(GetCodecFilter(GetCodec(1)).Text(),
                 "PNG - Portable Network Graphics (*.png;*.ping)|*.png;*.ping;*.png");
    EXPECT_STREQ(GetCodecFilter(GetCodec(5)).Text(), "GIF - Graphics Interchange Format (*.gif)|*.gif");
    Strings ext = GetCodecExtensions(GetCodec(4));
    ASSERT_EQ(ext.Count(), 6u);
    EXPECT_STREQ(ext[0].Text(), "tga");
    EXPECT_STREQ(ext[5].Text(), "vst");
    EXPECT_TRUE(CodecCanRead(GetCodec(5)));
    EXPECT_FALSE(CodecCanWrite(GetCodec(5)));
    EXPECT_TRUE(CodecCanWrite(GetCodec(3)));
}

// Matching ignores case and needs the whole extension: "JPG" finds codec 2, while "jp" finds
// nothing although it begins one.
TEST_F(RegistryTest, LookupByExtension) {
    struct Case {
        const char* ext;
        int codec; // -1 none
    } cases[] = {{"JPG", 2}, {"jpeg", 2}, {"gif", 5}, {"Tiff", 0}, {"dib", 3},
                 {"vst", 4}, {"xyz", -1}, {"", -1},   {"jp", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ext);
        EXPECT_EQ(FindCodecByExtension(c.ext), c.codec < 0 ? nullptr : GetCodec(u32(c.codec)));
    }
    EXPECT_EQ(FindCodecByExtension(nullptr), nullptr);
}

// Save indices number the writable formats from 0, so GIF has none and index 5 gives an empty
// string, as -1 does. Going from extension to index accepts any alias, "targa" giving 4, but the
// way back yields the first extension, "tga".
TEST_F(RegistryTest, SaveFormatIndexAndExtension) {
    const char* extensions[] = {"tif", "png", "jpg", "bmp", "tga", ""};
    for (int n = 0; n < 6; ++n) EXPECT_STREQ(GetSaveFormatExtension(n).Text(), extensions[n]) << n;
    EXPECT_STREQ(GetSaveFormatExtension(-1).Text(), "");
    EXPECT_EQ(GetSaveFormatIndex("gif"), -1);
    EXPECT_EQ(GetSaveFormatIndex("BMP"), 3);
    EXPECT_EQ(GetSaveFormatIndex("targa"), 4);
    EXPECT_EQ(GetSaveFormatIndex("ping"), 1);
}

// Detection looks at the bytes from the current position, not from the start of the file: with
// four junk bytes in front, it fails at 0 and succeeds at 4. It must put the position back,
// because the decoder created next starts reading there.
TEST_F(RegistryTest, DetectionByContentKeepsThePositionAndIsSilent) {
    std::vector<u8> bytes = {'j', 'u', 'n', 'k'};
    const std::vector<u8> raw = RawFile('B', 1, 1, 20, {1, 2, 3});
    bytes.insert(bytes.end(), raw.begin(), raw.end());
    MemFile* file = CreateReadOnlyMemFile(bytes.data(), i64(bytes.size()));
    ReportCodecWarning("before");
    EXPECT_EQ(FindCodecForFile(file), nullptr); // at 0 the content is junk
    EXPECT_EQ(file->Tell(), 0);
    file->Seek(4, 0);
    EXPECT_EQ(FindCodecForFile(file), GetCodec(3));
    EXPECT_EQ(file->Tell(), 4);
    EXPECT_STREQ(GetLastCodecMessage().Text(), "before");

    FormatDecoder* decoder = CreateDecoderForFile(file);
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->GetState(), u32(FormatBase::StateAttached));
    ASSERT_TRUE(decoder->Open());
    EXPECT_EQ(decoder->GetImageInfo()->pixelFormat, 20u);
    // The decoder reads from the file, so it goes first and the file is closed after it.
    delete decoder;
    file->Close();
}

// With no codecs the filter strings are still well formed: the empty pattern list leaves "()" and
// two adjacent bars, and the All Files entry remains.
TEST_F(RegistryTest, DeleteAllCodecsEmptiesTheRegistry) {
    EXPECT_EQ(GetCodecCount(), 6u);
    DeleteAllCodecs();
    EXPECT_EQ(GetCodecCount(), 0u);
    EXPECT_EQ(FindCodecByExtension("png"), nullptr);
    EXPECT_STREQ(GetSaveFileFilter().Text(), "");
    EXPECT_STREQ(GetOpenFileFilter("").Text(), "All Formats ()||All Files (*.*)|*.*");
}

} // namespace
