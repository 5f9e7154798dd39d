/*
 * Tests the PNG codec through its decoder, its encoder and the codec registry. Fixture files are
 * decoded and compared with pictures stored beside them, while encoder output is captured in
 * memory and decoded again, so both directions check each other. Several tests patch header fields
 * directly in a file's bytes, for which the small helpers locate a chunk, write big-endian values
 * and recompute the checksum. The registry, the last codec message and the compression option are
 * global, so the fixture class sets them up and clears them around each test.
 */
#include "imagecodec/pngcodec.h"

#include <gtest/gtest.h>

#include "codectest_support.h"
#include "image/memfile.h"
#include "imagecodec/codeclog.h"
#include "imagecodec/codecoptions.h"
#include "imagecodec/codecregistry.h"

namespace {

// The registry holds just the PNG codec during a test unless the test fills it again itself. The
// message is cleared up front, so any text found later was produced by the test.
class PngTest : public ::testing::Test {
protected:
    void SetUp() override {
        DeleteAllCodecs();
        RegisterCodec(CreatePngCodec);
        ClearLastCodecMessage();
    }
    void TearDown() override {
        DeleteAllCodecs();
        // The option is a global that the compression test changes; restoring 1 here keeps later
        // tests independent of the order they run in.
        PngCompressionOption = 1;
    }
    PngCodec codec_;
};

// The decoder's header view of a file.
std::unique_ptr<ImageInfo> ReadInfo(const std::vector<u8>& bytes) {
    MemFile* file = CreateReadOnlyMemFile(bytes.data(), i64(bytes.size()));
    PngDecoder decoder;
    decoder.Attach(file);
    std::unique_ptr<ImageInfo> info;
    // The info is copied because the decoder that supplies it is a local and ends with this
    // function. A failed open leaves the pointer null, which callers test for.
    if (decoder.Open()) info = std::make_unique<ImageInfo>(*decoder.GetImageInfo());
    decoder.Close();
    file->Close();
    return info;
}

u32 BigEndian(const u8* p) {
    // The casts come before the shifts because a u8 would otherwise promote to a signed int, and a
    // top byte of 0x80 or more would not fit after shifting by 24. The bytes 00 00 2E 23 give
    // 11811.
    return u32(p[0]) << 24 | u32(p[1]) << 16 | u32(p[2]) << 8 | p[3];
}

// Offset of a chunk's data, or 0.
size_t FindChunk(const std::vector<u8>& png, const char* type) {
    // The walk starts after the 8-byte signature. Each chunk has a 4-byte length, a 4-byte type,
    // the data and a 4-byte CRC, so the next one is 12 plus the length further on. The first
    // chunk's data is at 16, which is why 0 can stand for not found.
    for (size_t at = 8; at + 12 <= png.size(); at += 12 + BigEndian(&png[at]))
        if (memcmp(&png[at + 4], type, 4) == 0) return at + 8;
    return 0;
}

// Bitwise CRC-32 as PNG uses it: the register starts with all bits set and is inverted at the end.
// In a PNG chunk it covers the type and the data but not the length, so callers start 4 bytes
// before the data.
u32 Crc32(const u8* p, size_t n) {
    u32 c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // Bits leave at the low end, one per pass, and the polynomial is mixed in whenever the bit
        // shifted out is 1.
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return ~c;
}

void PutBigEndian(u8* p, u32 v) {
    p[0] = u8(v >> 24);
    p[1] = u8(v >> 16);
    p[2] = u8(v >> 8);
    p[3] = u8(v);
}

TEST_F(PngTest, DecodesLikeLibpngsOwnReader) {
    struct Case {
        const char* file;
        u32 format;
        // This also selects the peer file: four channels read a .pam, fewer a .pnm. For greyalpha8
        // it is 1, so just the grey samples are compared.
        u32 channels; // compared
    } cases[] = {
        {"grey1", 7, 1},
        {"grey2", 8, 1},
        {"grey4", 9, 1},
        {"grey8", 10, 1},
        {"grey16", 11, 1},
        {"greyalpha8", 10, 1},
        {"palette8", 20, 3},
        {"palette4_trns", 20, 3},
        {"rgb8", 20, 3},
        {"rgb16", 25, 3},
        {"rgba8", 22, 4},
        {"rgba16", 27, 4},
        {"interlaced_rgb8", 20, 3},
        {"interlaced_rgba16", 27, 4},
        {"interlaced_grey1", 7, 1},
        {"rgb8_icc", 20, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string base = FixturePath(std::string("png/") + c.file);
        PeerImage peer;
        ASSERT_TRUE(ReadPeer(base + (c.channels == 4 ? ".pam" : ".pnm"), &peer));
        const std::vector<u8> bytes = ReadBytes(base + ".png");
        ASSERT_FALSE(bytes.empty());
        // Format 0 asks for the file's native format, which the table then pins down.
        auto image = LoadBytes(bytes, 0);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->format, c.format);
        ExpectSamplesEqual(*image, peer, c.channels);
    }
}

TEST_F(PngTest, InterlacedFilesGiveTheRowsOfTheirTwins) {
    for (const char* name : {"rgb8", "rgba16", "grey1"}) {
        SCOPED_TRACE(name);
        // Both files are converted to the same four-byte format, so one comparison of width * 4
        // bytes serves the 1-bit and 16-bit files too and leaves out anything beyond the pixels in
        // a row.
        auto plain = LoadBytes(ReadBytes(FixturePath(std::string("png/") + name + ".png")), 22);
        auto interlaced =
            LoadBytes(ReadBytes(FixturePath(std::string("png/interlaced_") + name + ".png")), 22);
        ASSERT_NE(plain, nullptr);
        ASSERT_NE(interlaced, nullptr);
        for (u32 y = 0; y < plain->height; ++y)
            ASSERT_EQ(0, memcmp(plain->Row(i32(y)), interlaced->Row(i32(y)), plain->width * 4))
                << "row " << y;
    }
}

TEST_F(PngTest, ConvertsToTheRequestedFormat) {
    auto native = LoadBytes(ReadBytes(FixturePath("png/rgb8.png")), 0);
    auto argb = LoadBytes(ReadBytes(FixturePath("png/rgb8.png")), 22);
    ASSERT_NE(argb, nullptr);
    EXPECT_EQ(argb->format, 22u);
    for (u32 y = 0; y < argb->height; y += 5)
        for (u32 x = 0; x < argb->width; x += 3) {
            const u32 p = argb->GetPixel(i32(x), i32(y));
            // The RGB source has no alpha, so the conversion has to fill in full opacity.
            EXPECT_EQ(p >> 24, 0xFFu);
            EXPECT_EQ((p >> 16) & 0xFF, NativeSample(*native, x, y, 0));
            EXPECT_EQ(p & 0xFF, NativeSample(*native, x, y, 2));
        }
}

TEST_F(PngTest, ResolutionAndProfile) {
    auto dpi72 = ReadInfo(ReadBytes(FixturePath("png/grey8_72dpi.png")));
    ASSERT_NE(dpi72, nullptr);
    EXPECT_EQ(dpi72->xDpi, 72);
    EXPECT_EQ(dpi72->yDpi, 72);
    auto none = ReadInfo(ReadBytes(FixturePath("png/grey8.png")));
    EXPECT_EQ(none->xDpi, 96);
    EXPECT_EQ(none->iccProfile, nullptr);
    auto icc = ReadInfo(ReadBytes(FixturePath("png/rgb8_icc.png")));
    ASSERT_NE(icc->iccProfile, nullptr);
    EXPECT_EQ(icc->iccProfile->size, 588u);
    // An ICC profile carries the signature "acsp" at byte 36 of its header, so this shows that the
    // data begins at the right place.
    EXPECT_EQ(memcmp(icc->iccProfile->data + 36, "acsp", 4), 0);
    EXPECT_FALSE(icc->iccProfile->name.IsEmpty());
}

// Dots per metre times 0.0254 must come out as whole dots per inch: 2835 gives 72.009 and is read
// as 72, 3937 gives 99.9998 and is read as 100. A zero on one axis takes the other axis's value.
// With unit 0, the pair 1, 1 gives the default 96, while 2835 is still read as a density.
TEST_F(PngTest, PhysChunkMapsToDotsPerInch) {
    struct Case {
        u32 xPerMetre, yPerMetre;
        u8 unit;
        double x, y;
    } cases[] = {{2835, 2835, 1, 72, 72},
                 {11811, 5906, 1, 300, 150},
                 {1, 1, 0, 96, 96},
                 {0, 3937, 1, 100, 100},
                 {2835, 2835, 0, 72, 72}};
    std::vector<u8> base = ReadBytes(FixturePath("png/grey8_72dpi.png"));
    const size_t at = FindChunk(base, "pHYs");
    ASSERT_NE(at, 0u);
    for (const Case& c : cases) {
        std::vector<u8> bytes = base;
        PutBigEndian(&bytes[at], c.xPerMetre);
        PutBigEndian(&bytes[at + 4], c.yPerMetre);
        bytes[at + 8] = c.unit;
        // The CRC covers 13 bytes, the 4 of the type and the 9 of the data, and is stored right
        // behind the data. Without the update the chunk would no longer match its checksum.
        PutBigEndian(&bytes[at + 9], Crc32(&bytes[at - 4], 13));
        auto info = ReadInfo(bytes);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->xDpi, c.x) << c.xPerMetre;
        EXPECT_EQ(info->yDpi, c.y) << c.yPerMetre;
    }
}

TEST_F(PngTest, EveryWritableFormatRoundTrips) {
    struct Case {
        u32 written, decoded;
    } cases[] = {{10, 10}, {11, 11}, {19, 20}, {20, 20}, {22, 22}, {25, 25}, {27, 27}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        KelImage image(29, 7, c.written);
        FillNoise(image, c.written);
        ImageInfo info;
        info.xDpi = info.yDpi = 300;
        const std::vector<u8> bytes = EncodeToMemory(codec_, image, info);
        ASSERT_FALSE(bytes.empty());
        auto back = LoadBytes(bytes, 0);
        ASSERT_NE(back, nullptr);
        ASSERT_EQ(back->format, c.decoded);
        const u32 rowBytes = image.BytesPerLine();
        for (u32 y = 0; y < image.height; ++y) {
            const u8* a = image.Row(i32(y));
            const u8* b = back->Row(i32(y));
            // Format 19 comes back as 20, which holds the same three bytes per pixel in reverse
            // order, so the first and third are compared crosswise.
            if (c.written == 19) {
                for (u32 x = 0; x < image.width; ++x)
                    ASSERT_TRUE(a[3 * x] == b[3 * x + 2] && a[3 * x + 1] == b[3 * x + 1] &&
                                a[3 * x + 2] == b[3 * x])
                        << x << "," << y;
            } else {
                ASSERT_EQ(0, memcmp(a, b, rowBytes)) << "row " << y;
            }
        }
        const size_t phys = FindChunk(bytes, "pHYs");
        ASSERT_NE(phys, 0u);
        // 300 dots per inch divided by 0.0254 is 11811.02, stored as 11811; reading that back must
        // give exactly 300 again.
        EXPECT_EQ(BigEndian(&bytes[phys]), 11811u);
        EXPECT_EQ(bytes[phys + 8], 1) << "per metre";
        EXPECT_EQ(ReadInfo(bytes)->xDpi, 300);
    }
}

TEST_F(PngTest, OtherFormatsAreWrittenAsTheNearestOne) {
    struct Case {
        u32 source, written;
    } cases[] = {{21, 20}, {7, 10}, {23, 20}, {15, 22}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        KelImage image(5, 3, c.source);
        FillNoise(image, 3);
        auto back = LoadBytes(EncodeToMemory(codec_, image, ImageInfo()), 0);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->format, c.written);
        // Here the colours must survive as well as the format. The mask drops the top byte, so
        // alpha plays no part in the comparison.
        if (c.source == 21) {
            for (u32 y = 0; y < 3; ++y)
                for (u32 x = 0; x < 5; ++x)
                    EXPECT_EQ(back->GetPixelARGB(i32(x), i32(y)) & 0xFFFFFF,
                              image.GetPixelARGB(i32(x), i32(y)) & 0xFFFFFF);
        }
    }
}

TEST_F(PngTest, IccProfileIsWrittenOnlyWhereItFits) {
    const std::vector<u8> source = ReadBytes(FixturePath("png/rgb8_icc.png"));
    auto info = ReadInfo(source);
    ASSERT_NE(info->iccProfile, nullptr);
    // The profile comes from an RGB file. It is kept for the colour formats and dropped for 10 and
    // 11, without making the save fail.
    struct Case {
        u32 format;
        bool kept;
    } cases[] = {{22, true}, {20, true}, {10, false}, {11, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        KelImage image(4, 4, c.format);
        FillNoise(image, 1);
        const std::vector<u8> bytes = EncodeToMemory(codec_, image, *info);
        ASSERT_FALSE(bytes.empty()) << "the save succeeds either way";
        auto back = ReadInfo(bytes);
        ASSERT_NE(back, nullptr);
        if (!c.kept) {
            EXPECT_EQ(back->iccProfile, nullptr);
            continue;
        }
        ASSERT_NE(back->iccProfile, nullptr);
        ASSERT_EQ(back->iccProfile->size, info->iccProfile->size);
        EXPECT_EQ(0, memcmp(back->iccProfile->data, info->iccProfile->data, info->iccProfile->size));
    }
    EXPECT_TRUE(IccProfileSuitsPng(info->iccProfile->data, info->iccProfile->size, false));
    std::vector<u8> broken(info->iccProfile->data, info->iccProfile->data + info->iccProfile->size);
    // Byte 37 is the second letter of the "acsp" signature, so this one change makes the profile
    // unacceptable.
    broken[37] = 'x';
    EXPECT_FALSE(IccProfileSuitsPng(broken.data(), u32(broken.size()), false));
    // One byte less contradicts the size recorded in the profile's own header. The 100 bytes below
    // are even shorter than the 128-byte ICC header.
    EXPECT_FALSE(IccProfileSuitsPng(info->iccProfile->data, info->iccProfile->size - 1, false));
    EXPECT_FALSE(IccProfileSuitsPng(info->iccProfile->data, 100, false));
}

TEST_F(PngTest, CompressionOptionOutOfRangeMeansLevelOne) {
    KelImage image(64, 64, 22);
    for (u32 y = 0; y < 64; ++y)
        for (u32 x = 0; x < 64; ++x) image.SetPixel(i32(x), i32(y), 0xFF000000 | (x * 4) << 16 | (y * 4));
    auto encode = [&](i32 level) {
        PngCompressionOption = level;
        return EncodeToMemory(codec_, image, ImageInfo());
    };
    const std::vector<u8> one = encode(1);
    EXPECT_EQ(encode(12), one);
    EXPECT_EQ(encode(-3), one);
    EXPECT_NE(encode(9), one);
    // Level 0 stores the data without compressing it, so the result must be larger than at level
    // 1.
    EXPECT_GT(encode(0).size(), one.size());
}

TEST_F(PngTest, ALargeImageIsAccepted) {
    std::vector<u8> bytes;
    PngEncoder encoder;
    ImageInfo info;
    // 70000 is beyond what 16 bits can hold. The test covers opening with such a width; no rows
    // are written.
    info.width = 70000;
    info.height = 10;
    info.SetPixelFormat(10);
    EXPECT_TRUE(encoder.Open(new CaptureFile(&bytes), info));
    encoder.Close();
}

TEST_F(PngTest, BadFilesFailCleanly) {
    const std::vector<u8> good = ReadBytes(FixturePath("png/rgb8.png"));
    const size_t ihdr = FindChunk(good, "IHDR");
    auto withIhdr = [&](u32 w, u32 h, u8 depth, u8 type) {
        std::vector<u8> b = good;
        PutBigEndian(&b[ihdr], w);
        PutBigEndian(&b[ihdr + 4], h);
        b[ihdr + 8] = depth;
        b[ihdr + 9] = type;
        // The checksum is renewed over 17 bytes, 4 of type and 13 of data, so that the decoder
        // rejects the altered field itself and not a stale CRC.
        PutBigEndian(&b[ihdr + 13], Crc32(&b[ihdr - 4], 17));
        return b;
    };
    // The cut at 20 bytes leaves the signature, the chunk's length and type, and the width alone.
    // At 65535 by 65535 with four bytes per pixel the image would need about 17 GB, far beyond a
    // 32-bit size. Depth 5 and colour type 7 do not exist in PNG.
    struct Case {
        const char* what;
        std::vector<u8> bytes;
        const char* message; // null: no message of its own
    } cases[] = {
        {"not a png", std::vector<u8>{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0}, "Unknown header"},
        {"five bytes", std::vector<u8>(good.begin(), good.begin() + 5), "File truncated"},
        {"header cut", std::vector<u8>(good.begin(), good.begin() + 20), nullptr},
        {"huge", withIhdr(65535, 65535, 8, 6), "Image size is out of range"},
        {"bad depth", withIhdr(37, 23, 5, 2), nullptr},
        {"bad type", withIhdr(37, 23, 8, 7), nullptr},
        {"broken crc",
         [&] {
             std::vector<u8> b = good;
             // This changes the width but leaves the old CRC in place, unlike withIhdr.
             b[ihdr + 2] ^= 0x40;
             return b;
         }(),
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A message left by the previous case would otherwise make the cases that expect none
        // fail.
        ClearLastCodecMessage();
        MemFile* file = CreateReadOnlyMemFile(c.bytes.data(), i64(c.bytes.size()));
        PngDecoder decoder;
        decoder.Attach(file);
        EXPECT_FALSE(decoder.Open());
        EXPECT_STREQ(GetLastCodecMessage().Text(), c.message ? c.message : "");
        decoder.Close();
        file->Close();
        EXPECT_EQ(LoadBytes(c.bytes, 22), nullptr);
    }
}

TEST_F(PngTest, ACutFileKeepsItsSizeAndZeroesTheMissingRows) {
    // Big enough for many compressed chunks, so rows before the cut decode.
    KelImage source(300, 200, 20);
    FillNoise(source, 4);
    const std::vector<u8> good = EncodeToMemory(codec_, source, ImageInfo());
    // If the noise packs evenly, 60 percent of the bytes reaches to about row 120 of 200. Rows 0
    // and 50 lie well before that, and row 199 well after it.
    const std::vector<u8> cut(good.begin(), good.begin() + i64(good.size() * 6 / 10));
    auto image = LoadBytes(cut, 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 300u);
    EXPECT_EQ(image->height, 200u);
    EXPECT_EQ(0, memcmp(image->Row(0), source.Row(0), 300 * 3)) << "rows before the cut";
    EXPECT_EQ(0, memcmp(image->Row(50), source.Row(50), 300 * 3)) << "rows before the cut";
    const u8* last = image->Row(199);
    for (u32 i = 0; i < 300 * 3; ++i) ASSERT_EQ(last[i], 0) << i;

    // An interlaced file is read whole up front, so a cut one gives nothing.
    const std::vector<u8> interlaced = ReadBytes(FixturePath("png/interlaced_rgb8.png"));
    EXPECT_EQ(
        LoadBytes(std::vector<u8>(interlaced.begin(), interlaced.begin() + i64(interlaced.size() / 2)), 0),
        nullptr);
}

TEST_F(PngTest, AFailedWriteIsReported) {
    KelImage image(64, 64, 22);
    FillNoise(image, 9);
    std::vector<u8> bytes;
    PngEncoder encoder;
    ImageInfo info;
    info.width = 64;
    info.height = 64;
    info.SetPixelFormat(22);
    // Room for the header chunks, not for the pixels.
    ASSERT_TRUE(encoder.Open(new CaptureFile(&bytes, 200), info));
    bool ok = true;
    // The compressor may hold back output, so the failure need not show on the first row. The loop
    // stops at the first row that reports it, and Close must report it again.
    for (u32 y = 0; y < 64 && ok; ++y) ok = encoder.WriteScanLine(ScanLine(64, 22, image.Row(i32(y))));
    EXPECT_FALSE(ok);
    EXPECT_FALSE(encoder.Close());
    EXPECT_STREQ(GetLastCodecMessage().Text(), "File write error (disk full?)");
}

TEST_F(PngTest, TheProgramRegistryFindsPngByContentAndExtension) {
    // The fixture's single codec is replaced by the program's full set, so PNG has to be picked
    // out from among the others. The upper-case extension checks that the lookup ignores case.
    DeleteAllCodecs();
    RegisterAllCodecs();
    FormatCodec* png = FindCodecByExtension("PING");
    ASSERT_NE(png, nullptr);
    EXPECT_STREQ(png->GetName(), "PNG - Portable Network Graphics");
    const std::vector<u8> bytes = ReadBytes(FixturePath("png/rgba8.png"));
    MemFile* file = CreateReadOnlyMemFile(bytes.data(), i64(bytes.size()));
    EXPECT_EQ(FindCodecForFile(file), png);
    // Probing the content must put the position back, so that whoever reads the file next starts
    // at its first byte.
    EXPECT_EQ(file->Tell(), 0);
    file->Close();
    EXPECT_NE(std::string(GetSaveFileFilter().Text()).find("PNG - Portable Network Graphics (*.png;*.ping)"),
              std::string::npos);
}

TEST_F(PngTest, CodecDescription) {
    EXPECT_STREQ(codec_.GetName(), "PNG - Portable Network Graphics");
    EXPECT_STREQ(codec_.GetExtensions(), "png;ping");
    EXPECT_EQ(codec_.GetMacFileType(), 0x504E4766u);
    PngEncoder encoder;
    // The comparison is byte for byte, so the order counts too. These are the same formats that
    // EveryWritableFormatRoundTrips writes; a newly supported one belongs in both lists.
    const u32 formats[] = {10, 11, 19, 20, 22, 25, 27};
    ASSERT_EQ(encoder.GetFormatCount(), 7u);
    EXPECT_EQ(0, memcmp(encoder.GetFormats(), formats, sizeof formats));
    EXPECT_FALSE(encoder.WritesBottomUp());
    EXPECT_TRUE(encoder.AllowsLargeImages());
}

} // namespace
