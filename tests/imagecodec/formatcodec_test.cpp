#include "imagecodec/formatcodec.h"

#include <gtest/gtest.h>

#include "fakecodecs.h"
#include "image/memfile.h"
#include "image/pixelformats.h"
#include "imagecodec/codeclog.h"

namespace {

FakeSpec Spec(int index) {
    return ProgramFormats()[size_t(index)];
}
constexpr int kPng = 1, kJpeg = 2, kBmp = 3, kTga = 4;

struct OpenDecoder {
    explicit OpenDecoder(const std::vector<u8>& bytes, char tag) : data(bytes), decoder(tag) {
        file = CreateReadOnlyMemFile(data.data(), i64(data.size()));
        decoder.Attach(file);
    }
    ~OpenDecoder() { file->Close(); }
    std::vector<u8> data;
    FakeDecoder decoder;
    MemFile* file;
};

TEST(FormatDecoder, ReadsRowsIntoLinesOfAnyFormat) {
    // Two rows of two pixels in format 20 (bytes blue, green, red).
    OpenDecoder d(RawFile('B', 2, 2, PF_RGB24, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), 'B');
    ASSERT_TRUE(d.decoder.Open());
    EXPECT_EQ(d.decoder.GetState(), u32(FormatBase::StateWorking));
    EXPECT_EQ(d.decoder.GetImageInfo()->width, 2u);

    ScanLine rgb(2, PF_BGR24);
    ASSERT_TRUE(d.decoder.ReadScanLine(rgb));
    const u8 reversed[] = {3, 2, 1, 6, 5, 4};
    EXPECT_EQ(0, memcmp(rgb.GetData(), reversed, 6));

    ScanLine argb(2, PF_ARGB32);
    ASSERT_TRUE(d.decoder.ReadScanLine(argb));
    const u32* px = reinterpret_cast<const u32*>(argb.GetData());
    EXPECT_EQ(px[0] & 0xFFFFFF, 0x090807u);
    EXPECT_EQ(px[1] & 0xFFFFFF, 0x0C0B0Au);

    EXPECT_FALSE(d.decoder.ReadScanLine(argb)) << "past the last row";
    d.decoder.Close();
    EXPECT_EQ(d.decoder.GetState(), u32(FormatBase::StateClosed));
    EXPECT_EQ(d.decoder.GetImageInfo(), nullptr);
    EXPECT_EQ(d.decoder.closes, 1);
}

TEST(FormatDecoder, SameFormatLineIsReadDirectly) {
    OpenDecoder d(RawFile('B', 3, 1, PF_GRAY8, {7, 8, 9}), 'B');
    ASSERT_TRUE(d.decoder.Open());
    u8 target[3] = {};
    ScanLine line(3, PF_GRAY8, target);
    ASSERT_TRUE(d.decoder.ReadScanLine(line));
    EXPECT_EQ(target[0], 7);
    EXPECT_EQ(target[2], 9);
}

TEST(FormatDecoder, ARowThatFailsReadsAsZeros) {
    // The second row stops after one of its three bytes.
    for (u32 format : {u32(PF_GRAY8), u32(PF_ARGB32)}) {
        SCOPED_TRACE(format);
        OpenDecoder d(RawFile('B', 3, 2, PF_GRAY8, {7, 8, 9, 10}), 'B');
        ASSERT_TRUE(d.decoder.Open());
        ScanLine line(3, format);
        ASSERT_TRUE(d.decoder.ReadScanLine(line));
        EXPECT_FALSE(d.decoder.ReadScanLine(line));
        const u64 n = line.GetByteCount();
        for (u64 i = 0; i < n; ++i) ASSERT_EQ(line.GetData()[i], 0) << i;
        EXPECT_FALSE(d.decoder.ReadScanLine(line)) << "past the last row";
    }
}

TEST(FormatDecoder, RefusedHeadersLeaveTheDecoderIdle) {
    struct Case {
        const char* what;
        std::vector<u8> bytes;
        const char* message;
    } cases[] = {
        {"other format", RawFile('Q', 1, 1, 10, {0}), "Unknown header"},
        {"truncated", {'R', 'A', 'W', 'B', 1, 0}, "File truncated"},
        {"zero width", RawFile('B', 0, 5, 10, {}), "Image size is out of range"},
        {"too many pixels", RawFile('B', 65535, 65535, 10, {}), "Image size is out of range"},
        {"unknown format", RawFile('B', 2, 2, 6, {}), "Image size is out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearLastCodecMessage();
        OpenDecoder d(c.bytes, 'B');
        EXPECT_FALSE(d.decoder.Open());
        EXPECT_EQ(d.decoder.GetState(), u32(FormatBase::StateIdle));
        EXPECT_STREQ(GetLastCodecMessage().Text(), c.message);
        ScanLine line(1, PF_GRAY8);
        EXPECT_FALSE(d.decoder.ReadScanLine(line));
    }
}

TEST(FormatDecoder, TestFileIsSilentAndRestoresThePosition) {
    OpenDecoder d(RawFile('Q', 1, 1, 10, {0}), 'B');
    ClearLastCodecMessage();
    EXPECT_FALSE(d.decoder.TestFile());
    EXPECT_EQ(d.file->Tell(), 0);
    EXPECT_STREQ(GetLastCodecMessage().Text(), "");
    OpenDecoder good(RawFile('B', 1, 1, 10, {0}), 'B');
    EXPECT_TRUE(good.decoder.TestFile());
    EXPECT_EQ(good.file->Tell(), 0);
}

struct Encoding {
    explicit Encoding(int spec, i64 limit = -1) : encoder(Spec(spec)) {
        file = new CaptureFile(&bytes, limit);
    }
    std::vector<u8> bytes;
    FakeEncoder encoder;
    CaptureFile* file;
};

ImageInfo Info(u32 w, u32 h, u32 format) {
    ImageInfo info;
    info.width = w;
    info.height = h;
    info.SetPixelFormat(format);
    info.xDpi = info.yDpi = 300;
    return info;
}

TEST(FormatEncoder, ConvertsRowsToTheChosenFormat) {
    Encoding e(kJpeg);
    ASSERT_TRUE(e.encoder.Open(e.file, Info(2, 1, PF_ARGB32)));
    EXPECT_EQ(e.encoder.GetImageInfo()->pixelFormat, u32(PF_BGR24));
    const u32 row[2] = {0xFF102030, 0x80405060};
    ScanLine line(2, PF_ARGB32, const_cast<u32*>(row));
    ASSERT_TRUE(e.encoder.WriteScanLine(line));
    EXPECT_FALSE(e.encoder.WriteScanLine(line)) << "beyond the last row";
    EXPECT_TRUE(e.encoder.Close());
    EXPECT_EQ(e.encoder.closes, 1);
    ASSERT_EQ(e.bytes.size(), 16u + 6u);
    const u8 expected[] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60};
    EXPECT_EQ(0, memcmp(e.bytes.data() + 16, expected, 6));
    EXPECT_TRUE(e.encoder.Close()) << "a second Close does nothing";
    EXPECT_EQ(e.encoder.closes, 1);
}

TEST(FormatEncoder, SmallFormatsRefuseLargeSidesBeforeWritingAnything) {
    struct Case {
        int spec;
        u32 w, h;
        bool accepted;
    } cases[] = {
        {kTga, 70000, 10, false}, {kJpeg, 10, 65501, false}, {kJpeg, 65500, 1, true},
        {kPng, 70000, 10, true},  {kBmp, 70000, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spec << " " << c.w << "x" << c.h);
        ClearLastCodecMessage();
        Encoding e(c.spec);
        EXPECT_EQ(e.encoder.Open(e.file, Info(c.w, c.h, PF_GRAY8)), c.accepted);
        if (!c.accepted) {
            EXPECT_STREQ(GetLastCodecMessage().Text(), "Image is too large for image format");
            EXPECT_EQ(e.encoder.GetFile(), nullptr) << "the refused file is closed";
            EXPECT_TRUE(e.bytes.empty());
            ScanLine line(c.w, PF_GRAY8);
            EXPECT_FALSE(e.encoder.WriteScanLine(line)) << "no rows after a refused Open";
        }
        e.encoder.Close();
        if (c.accepted) {
            EXPECT_EQ(e.bytes.size(), 16u);
        }
    }
}

TEST(FormatEncoder, AFailedRowClosesTheEncoder) {
    Encoding e(kPng);
    e.encoder.failAtRow = 1;
    ASSERT_TRUE(e.encoder.Open(e.file, Info(1, 3, PF_GRAY8)));
    ScanLine line(1, PF_GRAY8);
    line.GetData()[0] = 5;
    EXPECT_TRUE(e.encoder.WriteScanLine(line));
    EXPECT_FALSE(e.encoder.WriteScanLine(line));
    EXPECT_EQ(e.encoder.GetState(), u32(FormatBase::StateIdle));
    EXPECT_EQ(e.encoder.GetFile(), nullptr);
    EXPECT_FALSE(e.encoder.WriteScanLine(line));
    EXPECT_FALSE(e.encoder.Close());
    EXPECT_EQ(e.encoder.closes, 0) << "a failed file is not finished";
}

TEST(FormatEncoder, CloseBeforeTheLastRowFails) {
    Encoding e(kPng);
    ASSERT_TRUE(e.encoder.Open(e.file, Info(1, 3, PF_GRAY8)));
    ScanLine line(1, PF_GRAY8);
    EXPECT_TRUE(e.encoder.WriteScanLine(line));
    EXPECT_FALSE(e.encoder.Close());
}

int gAsked = 0;
CaptureFile* gFullFile = nullptr;
// The user makes room and asks for a retry.
bool AskDiskFull(const char* text) {
    ++gAsked;
    EXPECT_STREQ(text, "File write error (disk full?)");
    gFullFile->SetLimit(-1);
    return true;
}

TEST(FormatEncoder, ShortWriteFailsUnlessTheDiskFullHookRetries) {
    // The file takes 20 bytes: the header and one of two 4-byte rows fit.
    for (bool retry : {false, true}) {
        SCOPED_TRACE(retry);
        gAsked = 0;
        if (retry) SetCodecDiskFullHook(AskDiskFull);
        Encoding e(kPng, 22);
        gFullFile = e.file;
        ASSERT_TRUE(e.encoder.Open(e.file, Info(4, 2, PF_GRAY8)));
        ScanLine line(4, PF_GRAY8);
        EXPECT_TRUE(e.encoder.WriteScanLine(line));
        EXPECT_EQ(e.encoder.WriteScanLine(line), retry);
        EXPECT_EQ(gAsked, retry ? 1 : 0);
        EXPECT_EQ(e.encoder.Close(), retry);
        EXPECT_EQ(e.bytes.size(), retry ? 24u : 22u);
        SetCodecDiskFullHook(nullptr);
    }
}

TEST(ScanLine, ConvertedCopyAndPaletteExpansion) {
    ImagePalette palette;
    palette.Init(4, 4, nullptr);
    const u8 red[3] = {0, 0, 255}, green[3] = {0, 255, 0};
    palette.SetPaletteEntryTriplet(1, red);
    palette.SetPaletteEntryTriplet(3, green);
    EXPECT_EQ(palette.GetPaletteSize(), 16u);
    EXPECT_EQ(palette.data[7], 0) << "fourth byte";

    // Format 3: 2 bits per pixel, the leftmost pixel in the low bits: 1, 3, 0, 1.
    u8 indices[1] = {0x4D};
    ScanLine line(4, 3, indices, &palette);
    ASSERT_NE(line.GetPalette(), nullptr);
    EXPECT_EQ(line.GetByteCount(), 1u);
    ScanLine copy(line, PF_RGB24);
    EXPECT_EQ(copy.GetPalette(), nullptr);
    const u8 expected[] = {0, 0, 255, 0, 255, 0, 0, 0, 0, 0, 0, 255};
    EXPECT_EQ(0, memcmp(copy.GetData(), expected, 12));
    EXPECT_EQ(indices[0], 0x4D) << "the source is untouched";

    ScanLine unpaletted(4, PF_GRAY8, nullptr, &palette);
    EXPECT_EQ(unpaletted.GetPalette(), nullptr);
}

TEST(ScanLine, SizesAndOutsideData) {
    struct Case {
        u32 width, format;
        u64 bytes;
    } cases[] = {{9, 7, 2}, {8, 7, 1}, {3, 9, 2}, {5, 19, 15}, {5, 27, 40}, {0, 22, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ScanLine(c.width, c.format).GetByteCount(), c.bytes) << c.width << "/" << c.format;
    u8 outside[4] = {1, 2, 3, 4};
    ScanLine line(4, PF_GRAY8);
    ASSERT_TRUE(line.HasData());
    line.SetData(outside);
    EXPECT_EQ(line.GetData(), outside);
    ASSERT_TRUE(line.ConvertTo(PF_ARGB32));
    EXPECT_NE(line.GetData(), outside);
    EXPECT_EQ(reinterpret_cast<const u32*>(line.GetData())[3] & 0xFFFFFF, 0x040404u);
}

TEST(ImageInfo, PaletteFollowsThePixelFormat) {
    struct Case {
        u32 format;
        u32 entries;
    } cases[] = {{2, 2}, {3, 4}, {4, 16}, {5, 256}, {10, 0}, {22, 0}};
    for (const Case& c : cases) {
        ImageInfo info;
        info.SetPixelFormat(c.format);
        EXPECT_EQ(info.HasPalette(), c.entries > 0);
        if (c.entries) {
            ASSERT_NE(info.palette, nullptr);
            EXPECT_EQ(info.palette->count, c.entries);
            EXPECT_EQ(info.palette->data[info.palette->GetPaletteSize() - 1], 0);
        } else {
            EXPECT_EQ(info.palette, nullptr);
        }
    }
    ImageInfo info = Info(9, 3, 7);
    EXPECT_EQ(info.GetBytesPerLine(), 2u);
    EXPECT_EQ(info.GetImageBufferSize(), 6u);
}

TEST(ImageInfo, ExtrasAreCopied) {
    ImageInfo source = Info(4, 4, PF_ARGB32);
    const u8 profile[5] = {1, 2, 3, 4, 5};
    source.SetIccProfile(profile, 5, nullptr);
    ASSERT_NE(source.iccProfile, nullptr);
    EXPECT_STREQ(source.iccProfile->name.Text(), "ICC Color Profile");
    source.SetIccProfile(nullptr, 5, "ignored");
    source.SetIccProfile(profile, 0, "ignored");
    EXPECT_STREQ(source.iccProfile->name.Text(), "ICC Color Profile");
    source.SetPhotoshopData(profile, 3);
    source.alphaKind = 2;

    ImageInfo copy(source);
    EXPECT_EQ(copy.width, 4u);
    EXPECT_EQ(copy.xDpi, 300);
    EXPECT_EQ(copy.pixelFormat, u32(PF_ARGB32));
    EXPECT_EQ(copy.alphaKind, 2u);
    ASSERT_NE(copy.iccProfile, nullptr);
    EXPECT_NE(copy.iccProfile->data, source.iccProfile->data);
    EXPECT_EQ(copy.iccProfile->size, 5u);
    EXPECT_EQ(copy.iccProfile->data[4], 5);
    EXPECT_STREQ(copy.iccProfile->name.Text(), "ICC Profile");
    ASSERT_EQ(copy.photoshopSize, 3u);
    EXPECT_EQ(copy.photoshopData[2], 3);
    EXPECT_FALSE(copy.HasMetadata());
}

} // namespace
