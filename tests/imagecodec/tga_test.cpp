/*
 * Checks the TGA codec in both directions, against files built byte by byte and against a peer's
 * reading of the same files. The decoder tests fill a recipe with header fields and payload, turn
 * it into a file in memory and compare the decoded rows, the native format or the error message.
 * The encoder tests write small pictures to disk and compare the whole file, or what the peer
 * reads from it. All of them share one codec, made on first use.
 */
#include <gtest/gtest.h>

#include "imagecodec/tgacodec.h"
#include "rasterfile_test_support.h"

using namespace rastertest;

namespace {

FormatCodec* Codec() {
    // The static pointer keeps ownership until the program ends, so callers must not delete what
    // they get.
    static std::unique_ptr<FormatCodec> codec(CreateTgaCodec());
    return codec.get();
}

// The defaults describe one uncompressed 24-bit pixel, and a test changes only what it is about.
// Nothing ties mapLength to map or the size to pixels, so a recipe can also describe a file whose
// header promises more than it holds.
struct TgaRecipe {
    u8 idLength = 0;
    u8 mapType = 0;
    u8 type = 2;
    u16 first = 0;
    u16 mapLength = 0;
    u8 mapBits = 0;
    u16 width = 1, height = 1;
    u8 bits = 24;
    u8 descriptor = 0;
    Bytes map;
    Bytes pixels;
};

Bytes MakeTga(const TgaRecipe& s) {
    // The header is 18 bytes. Bytes 8 to 11, the image origin, stay zero; the id field, colour map
    // and pixels follow in that order.
    Bytes b(18, 0);
    b[0] = s.idLength;
    b[1] = s.mapType;
    b[2] = s.type;
    PutLe(b, 3, s.first, 2);
    PutLe(b, 5, s.mapLength, 2);
    b[7] = s.mapBits;
    PutLe(b, 12, s.width, 2);
    PutLe(b, 14, s.height, 2);
    b[16] = s.bits;
    b[17] = s.descriptor;
    for (u32 i = 0; i < s.idLength; ++i) b.push_back(u8('a' + i % 26));
    b.insert(b.end(), s.map.begin(), s.map.end());
    b.insert(b.end(), s.pixels.begin(), s.pixels.end());
    return b;
}

// The name is also the file stem: the .tga file is decoded and the .rgba file beside it holds the
// expected pixels. withAlpha says whether the fourth byte takes part in the comparison.
struct FixtureCase {
    const char* name;
    u32 nativeFormat;
    bool withAlpha;
};

void PrintTo(const FixtureCase& c, std::ostream* os) {
    *os << c.name;
}

class TgaFixture : public ::testing::TestWithParam<FixtureCase> {};

} // namespace

TEST_P(TgaFixture, DecodesLikeThePeer) {
    const FixtureCase& c = GetParam();
    const Decoded d = DecodeFile(Codec(), Fixture("tga", std::string(c.name) + ".tga"), PF_ARGB32);
    ASSERT_TRUE(d.ok) << d.message;
    EXPECT_EQ(d.width, 23u);
    EXPECT_EQ(d.height, 9u);
    EXPECT_EQ(d.nativeFormat, c.nativeFormat);
    // The TGA header has no field for resolution, so this is a default and not something read from
    // the file.
    EXPECT_EQ(d.xDpi, 96);
    const Bytes peer = ReadBytes(Fixture("tga", std::string(c.name) + ".rgba"));
    // FirstDifference answers -1 when nothing differs. The decoded bytes are put into the peer's
    // channel order first.
    EXPECT_EQ(FirstDifference(Argb32ToRgba(d.pixels), peer, c.withAlpha), -1);
}

INSTANTIATE_TEST_SUITE_P(
    Variants, TgaFixture,
    ::testing::Values(FixtureCase{"true24", 20, false}, FixtureCase{"true24rle", 20, false},
                      FixtureCase{"true32", 22, true}, FixtureCase{"true32rle", 22, true},
                      FixtureCase{"mapped", 20, false}, FixtureCase{"mappedrle", 20, false},
                      FixtureCase{"grey", 10, false}, FixtureCase{"greyrle", 10, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TgaEncoder, HeadersByFormatAndReadBack) {
    struct Case {
        u32 format;
        u8 type, bits, descriptor;
    };
    jpegtest::TempDir dir;
    // Descriptor bit 0x20 means the top row comes first, and the low four bits count alpha bits.
    // 0x28 therefore tells the 32-bit format with alpha from the one without, which the read-back
    // below relies on.
    for (const Case& c : {Case{PF_ARGB32, 2, 32, 0x28}, Case{PF_RGB32, 2, 32, 0x20},
                          Case{PF_RGB24, 2, 24, 0x20}, Case{PF_GRAY8, 3, 8, 0x20}}) {
        SCOPED_TRACE(c.format);
        Picture p;
        p.width = 2;
        p.height = 1;
        p.format = c.format;
        // Two pixels take 8, 6 or 2 bytes at 32, 24 or 8 bits, filled with 1, 11, 21 and so on, so
        // that swapped bytes show.
        const u32 bytes = 2 * PixelFormatInfo(c.format).bitsPerPixel / 8;
        for (u32 i = 0; i < bytes; ++i) p.pixels.push_back(u8(10 * i + 1));
        const std::string path = dir.Path("t.tga");
        ASSERT_TRUE(EncodeToFile(Codec(), path, p));
        const Bytes b = ReadBytes(path);
        // Width 2 and height 1 stand low byte first at offsets 12 to 15. Comparing whole files
        // also shows that nothing follows the pixels.
        Bytes expected = {0, 0, c.type, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, c.bits, c.descriptor};
        expected.insert(expected.end(), p.pixels.begin(), p.pixels.end());
        EXPECT_EQ(b, expected);
        const Decoded d = DecodeBytes(Codec(), b);
        ASSERT_TRUE(d.ok) << d.message;
        EXPECT_EQ(d.nativeFormat, c.format);
        EXPECT_EQ(d.pixels, p.pixels);
    }
}

TEST(TgaEncoder, PeerReadsWhatWeWrite) {
    jpegtest::TempDir dir;
    const Picture p = Gradient32(19, 7, PF_ARGB32);
    ASSERT_TRUE(EncodeToFile(Codec(), dir.Path("a.tga"), p));
    EXPECT_EQ(FirstDifference(PeerRgba(dir.Path("a.tga")), Argb32ToRgba(p.pixels), true), -1);
}

TEST(TgaDecoder, RunLengthPacketsRepeatAndCopy) {
    TgaRecipe s;
    // Type 10 is run-length true colour. The top bit of a packet byte marks a run and the low
    // seven bits hold the count less one: 0x83 repeats one pixel 4 times and 0x01 copies 2, which
    // fills the width of 6.
    s.type = 10;
    s.width = 6;
    s.descriptor = 0x20;
    // A run of four, then two raw pixels.
    s.pixels = {0x83, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9};
    const Decoded d = DecodeBytes(Codec(), MakeTga(s));
    ASSERT_TRUE(d.ok) << d.message;
    EXPECT_EQ(d.pixels, (Bytes{1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(TgaDecoder, OriginsAndMirroring) {
    TgaRecipe up;
    up.width = 2;
    up.height = 2;
    up.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}; // bottom row first
    TgaRecipe down = up;
    down.descriptor = 0x20;
    down.pixels = {7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6};
    const Decoded a = DecodeBytes(Codec(), MakeTga(up));
    const Decoded b = DecodeBytes(Codec(), MakeTga(down));
    ASSERT_TRUE(a.ok && b.ok);
    EXPECT_EQ(a.pixels, b.pixels);
    EXPECT_EQ(a.pixels, (Bytes{7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}));

    TgaRecipe mirrored = down;
    // 0x10 on top of 0x20 stores each row from right to left. Whole pixels change places, not
    // bytes: the stored row 7 8 9, 10 11 12 comes out as 10 11 12, 7 8 9.
    mirrored.descriptor = 0x30;
    const Decoded m = DecodeBytes(Codec(), MakeTga(mirrored));
    ASSERT_TRUE(m.ok);
    EXPECT_EQ(m.pixels, (Bytes{10, 11, 12, 7, 8, 9, 4, 5, 6, 1, 2, 3}));

    // Grey rows ignore the right-to-left bit.
    TgaRecipe grey;
    grey.type = 3;
    grey.bits = 8;
    grey.width = 3;
    grey.descriptor = 0x30;
    grey.pixels = {1, 2, 3};
    const Decoded g = DecodeBytes(Codec(), MakeTga(grey));
    ASSERT_TRUE(g.ok);
    EXPECT_EQ(g.pixels, (Bytes{1, 2, 3}));
}

TEST(TgaDecoder, ColourMapAfterTheIdFieldFromItsFirstEntry) {
    for (u8 type : {u8(1), u8(9)}) {
        SCOPED_TRACE(int(type));
        TgaRecipe s;
        s.idLength = 20;
        s.mapType = 1;
        s.type = type;
        // Pixel value 10 means the first stored map entry and 11 the second. The 20 id bytes
        // before the map must be skipped, or letters would be read as colours.
        s.first = 10;
        s.mapLength = 2;
        s.mapBits = 24;
        s.map = {1, 2, 3, 4, 5, 6};
        s.bits = 8;
        s.width = 3;
        s.descriptor = 0x20;
        // In the run-length form, 0x02 announces three raw indices.
        s.pixels = type == 1 ? Bytes{10, 11, 10} : Bytes{0x02, 10, 11, 10};
        const Decoded d = DecodeBytes(Codec(), MakeTga(s));
        ASSERT_TRUE(d.ok) << d.message;
        EXPECT_EQ(d.pixels, (Bytes{1, 2, 3, 4, 5, 6, 1, 2, 3}));
    }
    // A true-colour image with a map: the pixels come after it.
    TgaRecipe t;
    t.mapType = 1;
    t.mapLength = 2;
    t.mapBits = 16;
    // Two entries of 16 bits make 4 bytes to skip; without that, the pixel would read as 9, 9, 9.
    t.map = {9, 9, 9, 9};
    t.pixels = {1, 2, 3};
    const Decoded d = DecodeBytes(Codec(), MakeTga(t));
    ASSERT_TRUE(d.ok) << d.message;
    EXPECT_EQ(d.pixels, (Bytes{1, 2, 3}));
}

TEST(TgaDecoder, FormatsAndRefusals) {
    struct Case {
        const char* what;
        u8 type, bits, descriptor, mapType, mapBits;
        u16 width;
        u32 format; // 0: refused
        const char* message;
    };
    // The descriptor's alpha count selects the format at equal depth: 16-bit true colour gives 16,
    // 17 or 15 for 0, 1 or 4 alpha bits and is refused for 8, while 16-bit grey accepts 8 as
    // format 12.
    const Case cases[] = {
        {"32 bits with 8 alpha bits", 2, 32, 8, 0, 0, 1, 22, ""},
        {"32 bits without alpha", 2, 32, 0, 0, 0, 1, 21, ""},
        {"16 bits 555", 2, 16, 0, 0, 0, 1, 16, ""},
        {"16 bits 1555", 2, 16, 1, 0, 0, 1, 17, ""},
        {"16 bits 4444", 2, 16, 4, 0, 0, 1, 15, ""},
        {"16 bits with 8 alpha bits", 2, 16, 8, 0, 0, 1, 0, "Unknown image type"},
        {"16-bit grey", 3, 16, 0, 0, 0, 1, 11, ""},
        {"grey and alpha", 3, 16, 8, 0, 0, 1, 12, ""},
        {"40 bits", 2, 40, 0, 0, 0, 1, 0, "Unknown image type"},
        {"alpha bits 2", 2, 24, 2, 0, 0, 1, 0, "Unknown image type"},
        {"interleaved", 2, 24, 0x40, 0, 0, 1, 0, "Unknown image type"},
        {"map type 2", 2, 24, 0, 2, 0, 1, 0, "Unknown image type"},
        {"type 16", 16, 24, 0, 0, 0, 1, 0, "Unknown image type"},
        {"type 0", 0, 24, 0, 0, 0, 1, 0, "Unknown image type"},
        {"width 0", 2, 24, 0, 0, 0, 0, 0, "Unknown image type"},
        {"16-bit map entries", 1, 8, 0, 1, 16, 1, 0, "Unknown image type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TgaRecipe s;
        s.type = c.type;
        s.bits = c.bits;
        s.descriptor = c.descriptor;
        s.mapType = c.mapType;
        s.mapBits = c.mapBits;
        s.width = c.width;
        if (c.mapType == 1) {
            s.mapLength = 1;
            s.map.assign(4, 0);
        }
        // Eight bytes are enough for one pixel even at 40 bits, so a refusal comes from the header
        // and not from missing data.
        s.pixels.assign(8, 0x11);
        const Decoded d = DecodeBytes(Codec(), MakeTga(s));
        EXPECT_EQ(d.ok, c.format != 0);
        if (c.format)
            EXPECT_EQ(d.nativeFormat, c.format);
        else
            EXPECT_EQ(d.message, c.message);
    }
}

TEST(TgaDecoder, TruncatedFilesFailCleanly) {
    TgaRecipe raw;
    raw.width = 4;
    raw.height = 4;
    // The image needs 4 * 4 * 3 = 48 bytes and has 20.
    raw.pixels.assign(20, 1);
    TgaRecipe rle = raw;
    rle.type = 10;
    // The run yields 4 of the 16 pixels; then 0x7F announces 128 raw pixels with only two bytes
    // left.
    rle.pixels = {0x83, 1, 2, 3, 0x7F, 1, 2};
    TgaRecipe map;
    map.mapType = 1;
    map.type = 1;
    // 200 entries of 3 bytes need 600 bytes, and 30 are there.
    map.mapLength = 200;
    map.mapBits = 24;
    map.map.assign(30, 0);
    map.bits = 8;
    // The last input ends inside the 18-byte header.
    for (const Bytes& b : {MakeTga(raw), MakeTga(rle), MakeTga(map), Bytes{0, 0, 2}}) {
        const Decoded d = DecodeBytes(Codec(), b);
        EXPECT_FALSE(d.ok);
        EXPECT_EQ(d.message, "File truncated");
    }
    // The biggest header there is asks for more pixels than any image may hold.
    TgaRecipe huge;
    // 65535 * 65535 is 4,294,836,225 pixels, which still fits in 32 bits, but three bytes for each
    // do not. Only the failure is checked, not its message.
    huge.width = 65535;
    huge.height = 65535;
    const Decoded d = DecodeBytes(Codec(), MakeTga(huge));
    EXPECT_FALSE(d.ok);
}
