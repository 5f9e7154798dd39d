/*
 * Checks BMP decoding and encoding against fixture files, literal byte lists and a peer's reading
 * of saved files. Decoder tests fill a recipe, turn it into a file image in memory and compare the
 * pixels, native format, resolution or message that comes back. Encoder tests save a Picture into
 * a temporary folder, or feed rows to an encoder whose file runs out of space. The tests share one
 * codec object, so no decode or save may leave state in it that affects the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "imagecodec/bmpcodec.h"
#include "rasterfile_test_support.h"

using namespace rastertest;

namespace {

// The defaults describe a 1 x 1, 24-bit, uncompressed picture, so a test sets just the fields it
// is about. Values are stored without being checked against each other, which lets a recipe
// describe a contradictory file.
struct BmpRecipe {
    u32 headerSize = 40;
    i32 width = 1;
    i32 height = 1;
    u32 bpp = 24;
    u32 compression = 0;
    u32 coloursUsed = 0;
    u32 ppm = 0;
    std::vector<u32> masks; // written after the 36 header bytes
    Bytes table;            // the colour table as stored
    Bytes pixels;           // the pixel data as stored
};

// Appends the parts in storage order and patches the pixel offset and the file size at the moment
// the vector has the length each one describes. Both fields therefore agree with the bytes present
// even when a recipe leaves rows out.
Bytes MakeBmp(const BmpRecipe& s) {
    Bytes b(14 + s.headerSize, 0);
    b[0] = 'B';
    b[1] = 'M';
    PutLe(b, 14, s.headerSize, 4);
    if (s.headerSize == 12) {
        PutLe(b, 18, u32(s.width), 2);
        PutLe(b, 20, u32(s.height), 2);
        PutLe(b, 22, 1, 2);
        PutLe(b, 24, s.bpp, 2);
    } else {
        PutLe(b, 18, u32(s.width), 4);
        PutLe(b, 22, u32(s.height), 4);
        PutLe(b, 26, 1, 2);
        PutLe(b, 28, s.bpp, 2);
        PutLe(b, 30, s.compression, 4);
        PutLe(b, 38, s.ppm, 4);
        PutLe(b, 42, s.ppm, 4);
        PutLe(b, 46, s.coloursUsed, 4);
        // Drops the zeroed tail of a larger header so that the first mask lands at byte 54. Four
        // masks then reach byte 70, which completes a 56-byte header, while a 124-byte one is
        // padded again to 138. After a 40-byte header the masks simply follow it.
        b.resize(14 + 40);
        for (u32 m : s.masks) {
            b.resize(b.size() + 4);
            PutLe(b, b.size() - 4, m, 4);
        }
        if (b.size() < 14 + s.headerSize) b.resize(14 + s.headerSize, 0);
    }
    b.insert(b.end(), s.table.begin(), s.table.end());
    PutLe(b, 10, u32(b.size()), 4);
    b.insert(b.end(), s.pixels.begin(), s.pixels.end());
    PutLe(b, 2, u32(b.size()), 4);
    return b;
}

// Creates the codec on first use and keeps ownership; callers must not delete the pointer.
FormatCodec* Codec() {
    static std::unique_ptr<FormatCodec> codec(CreateBmpCodec());
    return codec.get();
}

struct FixtureCase {
    const char* name;
    u32 nativeFormat;
    bool withAlpha;
    int shift = 0;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as raw bytes.
void PrintTo(const FixtureCase& c, std::ostream* os) {
    *os << c.name;
}

class BmpFixture : public ::testing::TestWithParam<FixtureCase> {};

} // namespace

// Asking for PF_ARGB32 lets one comparison serve the different depths, while nativeFormat still
// tells which format the decoder recognised. A row of 23 pixels also exercises padding: at 24
// bits, 69 bytes grow to 72.
TEST_P(BmpFixture, DecodesLikeThePeer) {
    const FixtureCase& c = GetParam();
    const Decoded d = DecodeFile(Codec(), Fixture("bmp", std::string(c.name) + ".bmp"), PF_ARGB32);
    ASSERT_TRUE(d.ok) << d.message;
    EXPECT_EQ(d.width, 23u);
    EXPECT_EQ(d.height, 9u);
    EXPECT_EQ(d.nativeFormat, c.nativeFormat);
    const Bytes peer = ReadBytes(Fixture("bmp", std::string(c.name) + ".rgba"));
    EXPECT_EQ(FirstDifference(Argb32ToRgba(d.pixels), peer, c.withAlpha, c.shift), -1);
}

INSTANTIATE_TEST_SUITE_P(Variants, BmpFixture,
                         ::testing::Values(FixtureCase{"bmp1", 2, false}, FixtureCase{"bmp4", 4, false},
                                           FixtureCase{"bmp8", 5, false}, FixtureCase{"bmp8rle", 5, false},
                                           FixtureCase{"bmp16_555", 16, false},
                                           FixtureCase{"bmp16_565", 18, false},
                                           FixtureCase{"bmp16_1555", 17, false},
                                           FixtureCase{"bmp16_4444", 15, false, 4},
                                           FixtureCase{"bmp24", 20, false}, FixtureCase{"bmp32", 22, true},
                                           FixtureCase{"os2_24", 20, false}, FixtureCase{"os2_8", 5, false},
                                           FixtureCase{"os2_4", 4, false}, FixtureCase{"v4_24", 20, false},
                                           FixtureCase{"v5_24", 20, false}, FixtureCase{"v4_32", 22, true},
                                           FixtureCase{"v5_32", 22, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Three RGB24 pixels take 9 bytes, padded to 12, which with 54 header bytes makes 66. 300 dpi is
// 300 / 0.0254 = 11811.02 pixels per metre, stored as 11811 (0x2E23). Reading back gives 299.9994,
// so the exact 300 expected at the end needs rounding in the decoder.
TEST(BmpEncoder, ThreeByOneRgbFileLayout) {
    jpegtest::TempDir dir;
    Picture p;
    p.width = 3;
    p.height = 1;
    p.format = PF_RGB24;
    p.xDpi = p.yDpi = 300;
    p.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    ASSERT_TRUE(EncodeToFile(Codec(), dir.Path("a.bmp"), p));
    const Bytes b = ReadBytes(dir.Path("a.bmp"));
    ASSERT_EQ(b.size(), 66u);
    // clang-format off
    const Bytes expected = {
        'B', 'M', 66, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
        40, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, // size, width, height, planes, bits
        0, 0, 0, 0, 12, 0, 0, 0,                          // compression, image size
        0x23, 0x2E, 0, 0, 0x23, 0x2E, 0, 0,               // 11811 pixels per metre each way
        0, 0, 0, 0, 0, 0, 0, 0,                           // colours used, important
        1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0};
    // clang-format on
    EXPECT_EQ(b, expected);
    const Decoded d = DecodeBytes(Codec(), b);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.xDpi, 300);
    EXPECT_EQ(d.yDpi, 300);
    EXPECT_EQ(d.pixels, p.pixels);
}

// Rows go to the file several at a time: every size, around and across a gathered write, gives
// the header and the padded rows bottom up exactly as one row at a time would.
TEST(BmpEncoder, GatheredRowsMakeTheSameFileAtEverySize) {
    // The sizes vary both row length and total: 4000 RGB32 pixels make rows of 16000 bytes,
    // 1,120,000 in 70 rows and 1,040,000 in 65, while the last case is a single row of 900,000
    // bytes.
    struct Case {
        u32 width, height, format;
    } cases[] = {{1, 300, PF_RGB32},    {3, 1, PF_RGB24},      {4000, 70, PF_RGB32}, {4000, 65, PF_RGB32},
                 {5001, 200, PF_RGB24}, {70000, 2, PF_ARGB32}, {300000, 1, PF_RGB24}};
    jpegtest::TempDir dir;
    u32 seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " format " << c.format);
        Picture p;
        p.width = c.width;
        p.height = c.height;
        p.format = c.format;
        p.xDpi = p.yDpi = 300;
        const u32 bpp = PixelFormatInfo(c.format).bitsPerPixel;
        const size_t rowBytes = size_t(c.width) * bpp / 8, padded = (rowBytes + 3) / 4 * 4;
        p.pixels.resize(rowBytes * c.height);
        // A linear congruential generator in wrapping u32 arithmetic. Bits 16 to 23 are used
        // because the low bits of such a sequence repeat quickly; the fixed first seed makes a
        // failure repeatable.
        for (u8& b : p.pixels) b = u8((seed = seed * 1103515245u + 12345u) >> 16);
        ASSERT_TRUE(EncodeToFile(Codec(), dir.Path("g.bmp"), p));
        Bytes expected(54, 0);
        expected[0] = 'B';
        expected[1] = 'M';
        PutLe(expected, 2, u32(54 + padded * c.height), 4);
        PutLe(expected, 10, 54, 4);
        PutLe(expected, 14, 40, 4);
        PutLe(expected, 18, c.width, 4);
        PutLe(expected, 22, c.height, 4);
        PutLe(expected, 26, 1, 2);
        PutLe(expected, 28, bpp, 2);
        PutLe(expected, 34, u32(padded * c.height), 4);
        PutLe(expected, 38, 11811, 4);
        PutLe(expected, 42, 11811, 4);
        for (u32 y = c.height; y-- > 0;) {
            const u8* row = p.pixels.data() + size_t(y) * rowBytes;
            expected.insert(expected.end(), row, row + rowBytes);
            expected.resize(expected.size() + padded - rowBytes, 0);
        }
        const Bytes written = ReadBytes(dir.Path("g.bmp"));
        ASSERT_EQ(written.size(), expected.size());
        EXPECT_TRUE(written == expected);
    }
}

// A file that takes limit bytes and then refuses more, as a full disk does.
class ShortFile : public KelFile {
public:
    explicit ShortFile(size_t limit) : KelFile(FileSys::ModeCreate), limit_(limit) {}
    u32 Read(void*, u32) override { return 0; }
    // Takes what still fits and returns that count: with limit 100 and 90 bytes stored, a write of
    // 30 returns 10 and the next returns 0. The inner min keeps the unsigned subtraction from
    // wrapping.
    u32 Write(const void*, u32 count) override {
        const u32 n = u32(std::min<size_t>(count, limit_ - std::min(limit_, size_)));
        size_ += n;
        return n;
    }
    i64 Tell() override { return i64(size_); }
    // Ignores the target and reports the end, so this file suits an encoder that writes strictly
    // forward; rewritten bytes would be counted twice.
    i64 Seek(i64, int) override { return i64(size_); }

protected:
    const u8* DoMap() override { return nullptr; }
    void DoUnmap() override {}

private:
    size_t limit_, size_ = 0;
};

// A disk that fills up in the first gathered write, in a later one, or only at the last rows
// (written when the encoder closes) fails the save with the codec's message.
TEST(BmpEncoder, AWriteRefusedAnywhereAfterTheHeaderFailsTheSave) {
    const u32 width = 4000, height = 200;
    const size_t file = 54 + size_t(width) * 4 * height;
    std::vector<u8> row(size_t(width) * 4, 0x5A);
    // The complete file is 3,200,054 bytes. A limit of 54 holds just the header, 100000 ends
    // inside the seventh row of 16000 bytes, 3000000 falls late in the picture, and file - 1
    // refuses the very last byte.
    for (size_t limit : {size_t(54), size_t(100000), size_t(3000000), file - 1}) {
        SCOPED_TRACE(limit);
        std::unique_ptr<FormatEncoder> encoder(Codec()->CreateEncoder());
        ImageInfo info;
        info.width = width;
        info.height = height;
        info.SetPixelFormat(PF_RGB32);
        // Otherwise the message left by the previous limit could satisfy the text check below.
        ClearLastCodecMessage();
        bool ok = encoder->Open(new ShortFile(limit), info);
        ASSERT_TRUE(ok);
        // Because rows are gathered, a refusal may surface some calls after the row it hits, or
        // not before Close. ok carries the first failure from either place and stops further
        // calls.
        for (u32 y = 0; ok && y < height; ++y)
            ok = encoder->WriteScanLine(ScanLine(width, PF_RGB32, row.data()));
        if (ok) ok = encoder->Close();
        EXPECT_FALSE(ok);
        EXPECT_STREQ(GetLastCodecMessage().Text(), "File write error");
    }
    // The whole file fits: the save succeeds.
    std::unique_ptr<FormatEncoder> encoder(Codec()->CreateEncoder());
    ImageInfo info;
    info.width = width;
    info.height = height;
    info.SetPixelFormat(PF_RGB32);
    bool ok = encoder->Open(new ShortFile(file), info);
    for (u32 y = 0; ok && y < height; ++y) ok = encoder->WriteScanLine(ScanLine(width, PF_RGB32, row.data()));
    EXPECT_TRUE(ok && encoder->Close());
}

// The table takes 256 * 4 bytes, so pixels start at 54 + 1024 = 1078; two rows of 5 bytes padded
// to 8 add 16. The second half shows that the table's content decides between grey and palette:
// one changed entry switches the native format while the pixel bytes stay the same.
TEST(BmpEncoder, GreyWritesAnIdentityTableAndReadsBackGrey) {
    jpegtest::TempDir dir;
    Picture p;
    p.width = 5;
    p.height = 2;
    p.format = PF_GRAY8;
    p.pixels = {0, 50, 100, 150, 255, 1, 2, 3, 4, 5};
    ASSERT_TRUE(EncodeToFile(Codec(), dir.Path("g.bmp"), p));
    Bytes b = ReadBytes(dir.Path("g.bmp"));
    ASSERT_EQ(b.size(), 1078u + 16);
    EXPECT_EQ(b[10] | b[11] << 8, 1078);
    for (u32 i = 0; i < 256; ++i) {
        const Bytes entry(b.begin() + 54 + 4 * i, b.begin() + 58 + 4 * i);
        ASSERT_EQ(entry, (Bytes{u8(i), u8(i), u8(i), 0})) << i;
    }
    Decoded d = DecodeBytes(Codec(), b);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.nativeFormat, u32(PF_GRAY8));
    EXPECT_EQ(d.pixels, p.pixels);

    // One entry off the identity makes it a 256-colour image with that table.
    b[54 + 4 * 7] = 99;
    d = DecodeBytes(Codec(), b);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.nativeFormat, 5u);
    ASSERT_EQ(d.paletteCount, 256u);
    EXPECT_EQ(d.palette[4 * 7], 99);
    EXPECT_EQ(d.palette[4 * 8], 8);
    EXPECT_EQ(d.pixels, p.pixels);
}

TEST(BmpEncoder, PeerReadsWhatWeWrite) {
    jpegtest::TempDir dir;
    for (u32 format : {u32(PF_RGB24), u32(PF_RGB32), u32(PF_ARGB32), u32(PF_GRAY8)}) {
        SCOPED_TRACE(format);
        Picture p = Gradient32(17, 6, PF_ARGB32);
        Bytes expected = Argb32ToRgba(p.pixels);
        if (format == PF_GRAY8) {
            Picture g;
            g.width = p.width;
            g.height = p.height;
            g.format = PF_GRAY8;
            for (size_t i = 0; i < expected.size(); i += 4) {
                // The level is cut to eight bits: at i = 88, 264 becomes 8. The alpha in expected
                // stays the gradient's, since the comparison below passes true for PF_ARGB32
                // alone.
                g.pixels.push_back(u8(i * 3));
                expected[i] = expected[i + 1] = expected[i + 2] = u8(i * 3);
            }
            p = g;
        } else if (format != PF_ARGB32) {
            Bytes converted(size_t(p.width) * p.height * PixelFormatInfo(format).bitsPerPixel / 8);
            // Picture rows are packed without padding, so all 17 x 6 pixels convert as one run of
            // 102.
            ConvertScanline(p.pixels.data(), converted.data(), PF_ARGB32, format, i32(p.width * p.height),
                            nullptr);
            p.pixels = converted;
            p.format = format;
        }
        const std::string path = dir.Path("w" + std::to_string(format) + ".bmp");
        ASSERT_TRUE(EncodeToFile(Codec(), path, p));
        EXPECT_EQ(FirstDifference(PeerRgba(path), expected, format == PF_ARGB32), -1);
    }
}

// A pair is a count and an index, or a 0 followed by an escape: 0 ends the line, 1 ends the
// bitmap, 2 moves by the next two bytes, and a larger number announces that many literal indices.
// Rows are stored bottom up and skipped pixels read as 0. In the delta case 9 lands at x = 0 of
// the bottom row, the move leads to x = 3 of the top row, and 8 goes there.
TEST(BmpDecoder, Rle8Escapes) {
    struct Case {
        const char* what;
        i32 width, height;
        Bytes data;
        Bytes rows; // top row first
    };
    // In the width case two of the four 3s are dropped instead of spilling into the next row. The
    // last case has no end-of-bitmap code, yet decoding succeeds because the picture's one row is
    // finished.
    const Case cases[] = {
        {"run then end of line and bitmap", 5, 1, {3, 7, 0, 0, 0, 1}, {7, 7, 7, 0, 0}},
        {"delta moves right and up", 4, 2, {1, 9, 0, 2, 2, 1, 1, 8, 0, 1}, {0, 0, 0, 8, 9, 0, 0, 0}},
        {"odd absolute run skips its pad byte", 4, 1, {0, 3, 4, 5, 6, 0xEE, 1, 2, 0, 1}, {4, 5, 6, 2}},
        {"pixels beyond the width are dropped", 2, 2, {4, 3, 0, 0, 1, 5, 0, 1}, {5, 0, 3, 3}},
        {"rows above the top end the image", 1, 1, {1, 1, 0, 0, 1, 2, 0, 0}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BmpRecipe s;
        s.width = c.width;
        s.height = c.height;
        s.bpp = 8;
        s.compression = 1;
        s.coloursUsed = 16;
        for (u32 i = 0; i < 16; ++i) s.table.insert(s.table.end(), {u8(i * 3), u8(i * 5), u8(i * 2), 0});
        s.pixels = c.data;
        const Decoded d = DecodeBytes(Codec(), MakeBmp(s));
        ASSERT_TRUE(d.ok) << d.message;
        EXPECT_EQ(d.nativeFormat, 5u);
        EXPECT_EQ(d.pixels, c.rows);
    }
}

// Each case alters a well-formed 2 x 2, 24-bit file, whose two rows of 6 bytes are padded to 8,
// and expects the message that belongs to that alteration.
TEST(BmpDecoder, HostileAndUnsupportedHeadersAreRefused) {
    auto with = [](auto change) {
        BmpRecipe s;
        s.width = 2;
        s.height = 2;
        s.pixels.assign(16, 0);
        change(s);
        return MakeBmp(s);
    };
    struct Case {
        const char* what;
        Bytes file;
        const char* message;
    };
    Bytes badMagic = with([](BmpRecipe&) {});
    badMagic[1] = 'A';
    Bytes os2v2 = with([](BmpRecipe& s) { s.headerSize = 64; });
    // Some values sit on a limit. INT_MIN has no positive counterpart in i32, so negating it
    // cannot give a row count. Four bits allow 16 colours, far below 0x40000000. Nine pixel bytes
    // hold one row and a single byte of the next. At 8 bits a colour count of 0 means 256 entries,
    // and none are stored.
    const Case cases[] = {
        {"short file", Bytes{'B', 'M', 1, 2}, "File truncated"},
        {"magic", badMagic, "Unknown header"},
        {"header size 64", os2v2, "Unknown image type"},
        {"rle4", with([](BmpRecipe& s) { s.bpp = 4, s.compression = 2; }), "Unknown image type"},
        {"rle8 on 24 bits", with([](BmpRecipe& s) { s.compression = 1; }), "Unknown image type"},
        {"bit fields on 1 bit", with([](BmpRecipe& s) { s.bpp = 1, s.compression = 3; }),
         "Unknown image type"},
        {"2 bits", with([](BmpRecipe& s) { s.bpp = 2; }), "Unknown image type"},
        {"compression 4", with([](BmpRecipe& s) { s.compression = 4; }), "Unknown image type"},
        {"width 0", with([](BmpRecipe& s) { s.width = 0; }), "Unknown image type"},
        {"negative width", with([](BmpRecipe& s) { s.width = -5; }), "Unknown image type"},
        {"height INT_MIN", with([](BmpRecipe& s) { s.height = INT_MIN; }), "Unknown image type"},
        {"huge sides", with([](BmpRecipe& s) { s.width = 0x7FFFFFFF, s.height = 0x7FFFFFFF; }),
         "Unknown image type"},
        {"colours beyond 2^bpp", with([](BmpRecipe& s) { s.bpp = 4, s.coloursUsed = 0x40000000; }),
         "Unknown image type"},
        {"table missing", with([](BmpRecipe& s) { s.bpp = 8, s.pixels.clear(); }), "File truncated"},
        {"rows missing", with([](BmpRecipe& s) { s.pixels.resize(9); }), "File truncated"},
        {"rle8 without end", with([](BmpRecipe& s) {
             s.bpp = 8, s.compression = 1, s.coloursUsed = 1, s.table.assign(4, 0), s.pixels = {2, 0, 0};
         }),
         "File truncated"},
        {"rle8 absolute run past the end", with([](BmpRecipe& s) {
             s.bpp = 8, s.compression = 1, s.coloursUsed = 1, s.table.assign(4, 0), s.pixels = {0, 200, 1, 2};
         }),
         "File truncated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Decoded d = DecodeBytes(Codec(), c.file);
        EXPECT_FALSE(d.ok);
        EXPECT_EQ(d.message, c.message);
    }
}

TEST(BmpDecoder, ThirtyTwoBitBitFieldsDependOnTheHeader) {
    BmpRecipe s;
    s.width = 2;
    s.bpp = 32;
    s.compression = 3;
    s.pixels = {0, 1, 2, 3, 0, 4, 5, 6};
    // The 40-byte header carries no masks for 32 bits: the header passes, the rows do not.
    Decoded d = DecodeBytes(Codec(), MakeBmp(s));
    EXPECT_FALSE(d.ok);
    EXPECT_EQ(d.message, "Unknown image type");
    EXPECT_EQ(d.width, 2u);

    // The bytes 0 1 2 3 read as 0x03020100, from which the masks take red 3, green 2 and blue 1.
    // Decoded order is blue, green, red, hence 1 2 3, with 0 in the fourth byte as there is no
    // alpha mask.
    s.headerSize = 56;
    s.masks = {0xFF000000u, 0xFF0000u, 0xFF00u, 0};
    d = DecodeBytes(Codec(), MakeBmp(s));
    ASSERT_TRUE(d.ok) << d.message;
    EXPECT_EQ(d.nativeFormat, u32(PF_RGB32));
    EXPECT_EQ(d.pixels, (Bytes{1, 2, 3, 0, 4, 5, 6, 0}));
}

// Read low byte first, the pixel is 0x44332211. With the ten-bit masks red is 0x043, green 0x0C8
// and blue 0x211; dropping the two lowest bits of each leaves 0x10, 0x32 and 0x84.
TEST(BmpDecoder, LargeHeadersReadTheirThirtyTwoBitMasks) {
    // One pixel stored as the bytes 0x11 0x22 0x33 0x44, read with each header's masks.
    struct Case {
        u32 header;
        u32 compression;
        std::vector<u32> masks; // red, green, blue, alpha
        u32 format;
        Bytes pixel; // blue, green, red, alpha as decoded
    } cases[] = {
        {124, 3, {0xFF0000u, 0xFF00u, 0xFFu, 0xFF000000u}, PF_ARGB32, {0x11, 0x22, 0x33, 0x44}},
        {108, 3, {0xFF0000u, 0xFF00u, 0xFFu, 0xFF000000u}, PF_ARGB32, {0x11, 0x22, 0x33, 0x44}},
        {124, 3, {0xFFu, 0xFF00u, 0xFF0000u, 0}, PF_RGB32, {0x33, 0x22, 0x11, 0}},
        {108, 3, {0xFF000000u, 0xFF0000u, 0xFF00u, 0xFFu}, PF_ARGB32, {0x22, 0x33, 0x44, 0x11}},
        // Ten bits each: the top eight of each field.
        {124, 3, {0x3FF00000u, 0xFFC00u, 0x3FFu, 0}, PF_RGB32, {0x84, 0x32, 0x10, 0}},
        // Without bit fields the masks in the header are not used and the fourth byte is alpha.
        {124, 0, {0xFFu, 0xFF00u, 0xFF0000u, 0}, PF_ARGB32, {0x11, 0x22, 0x33, 0x44}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.header << " " << std::hex << c.masks[0]);
        BmpRecipe s;
        s.headerSize = c.header;
        s.bpp = 32;
        s.compression = c.compression;
        s.masks = c.masks;
        s.pixels = {0x11, 0x22, 0x33, 0x44};
        const Decoded d = DecodeBytes(Codec(), MakeBmp(s));
        ASSERT_TRUE(d.ok) << d.message;
        EXPECT_EQ(d.nativeFormat, c.format);
        EXPECT_EQ(d.pixels, c.pixel);
    }
    // Red 0xF0F0 has two separate groups of set bits, which a single shift and width cannot
    // describe, so the rows are refused.
    BmpRecipe broken;
    broken.headerSize = 124;
    broken.bpp = 32;
    broken.compression = 3;
    broken.masks = {0xF0F0u, 0xFF0000u, 0xFFu, 0};
    broken.pixels = {1, 2, 3, 4};
    const Decoded d = DecodeBytes(Codec(), MakeBmp(broken));
    EXPECT_FALSE(d.ok) << "a mask of two runs";
    EXPECT_EQ(d.message, "Unknown image type");
}

TEST(BmpDecoder, SixteenBitMasksChooseTheFormat) {
    struct Case {
        u32 header;
        std::vector<u32> masks;
        u32 format;
    };
    // Four zero masks give 17, the same as a file without bit fields, whereas the 555 masks with
    // no alpha give 16. An empty list makes the loop below store compression 0 instead of 3.
    const Case cases[] = {
        {56, {0x7C00, 0x3E0, 0x1F, 0x8000}, 17},
        {56, {0x7C00, 0x3E0, 0x1F, 0}, 16},
        {56, {0xF00, 0xF0, 0xF, 0xF000}, 15},
        {56, {0xF00, 0xF0, 0xF, 0}, 14},
        {56, {0, 0, 0, 0}, 17},
        {56, {0xF800, 0x7E0, 0x1F, 0}, 18},
        {40, {0x7C00, 0x3E0, 0x1F}, 16},
        {40, {}, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.header << " " << c.format);
        BmpRecipe s;
        s.headerSize = c.header;
        s.bpp = 16;
        s.width = 2;
        s.compression = c.masks.empty() ? 0 : 3;
        s.masks = c.masks;
        // The words 0x1234 and 0x5678, low byte first. In format 15 the alpha nibbles 1 and 5
        // become E and A, so the high bytes turn into 0xE2 and 0xA6.
        s.pixels = {0x34, 0x12, 0x78, 0x56};
        const Decoded d = DecodeBytes(Codec(), MakeBmp(s));
        ASSERT_TRUE(d.ok) << d.message;
        EXPECT_EQ(d.nativeFormat, c.format);
        // Only the 4444 alpha nibble is stored inverted.
        EXPECT_EQ(d.pixels,
                  c.format == 15 ? (Bytes{0x34, 0xE2, 0x78, 0xA6}) : (Bytes{0x34, 0x12, 0x78, 0x56}));
    }
}

TEST(BmpDecoder, TopDownRowsAndSubBytePixels) {
    BmpRecipe up;
    up.width = 3;
    up.height = 2;
    up.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0};
    BmpRecipe down = up;
    down.height = -2;
    down.pixels = {11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0};
    const Decoded a = DecodeBytes(Codec(), MakeBmp(up));
    const Decoded b = DecodeBytes(Codec(), MakeBmp(down));
    ASSERT_TRUE(a.ok && b.ok);
    EXPECT_EQ(a.pixels, b.pixels);
    // Equality alone would also hold if both pictures came out upside down; 11 belongs to the row
    // that up stores last.
    EXPECT_EQ(a.pixels[0], 11);

    BmpRecipe mono;
    mono.width = 8;
    mono.bpp = 1;
    mono.table = {0, 0, 0, 0, 255, 255, 255, 0};
    // The file keeps the leftmost pixel in the high bit, so 0x80 sets that pixel to index 1,
    // white. The decoder has to reverse the bits, and the conversion to RGB24 must follow the
    // reversed order.
    mono.pixels = {0x80, 0, 0, 0};
    // The image buffer keeps the leftmost pixel in the low bit.
    const Decoded m = DecodeBytes(Codec(), MakeBmp(mono));
    ASSERT_TRUE(m.ok) << m.message;
    EXPECT_EQ(m.nativeFormat, 2u);
    EXPECT_EQ(m.pixels, (Bytes{0x01}));
    const Decoded rgb = DecodeBytes(Codec(), MakeBmp(mono), PF_RGB24);
    ASSERT_TRUE(rgb.ok);
    EXPECT_EQ(Bytes(rgb.pixels.begin(), rgb.pixels.begin() + 6), (Bytes{255, 255, 255, 0, 0, 0}));
}

// 11811 * 0.0254 = 299.9994 and 2835 * 0.0254 = 72.009, both expected as whole numbers. A stored 0
// gives 96, and so does the 12-byte header, which has no resolution field: MakeBmp leaves its ppm
// out.
TEST(BmpDecoder, ResolutionFromPixelsPerMetre) {
    struct Case {
        u32 header, ppm;
        double dpi;
    };
    for (const Case& c : {Case{40, 11811, 300}, Case{40, 2835, 72}, Case{40, 0, 96}, Case{12, 11811, 96}}) {
        BmpRecipe s;
        s.headerSize = c.header;
        s.ppm = c.ppm;
        s.pixels.assign(4, 0);
        const Decoded d = DecodeBytes(Codec(), MakeBmp(s));
        ASSERT_TRUE(d.ok) << d.message;
        EXPECT_EQ(d.xDpi, c.dpi);
        EXPECT_EQ(d.yDpi, c.dpi);
    }
}
