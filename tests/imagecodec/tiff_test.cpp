/*
 * Tests TIFF reading and writing from both ends. Fixture files are decoded and compared with
 * pixels stored beside them, MakeTiff builds small files through libtiff for unusual layouts, and
 * files from the encoder are read back by the decoder, by libtiff's tag calls and by an outside
 * reader. Further tests follow profile and Photoshop data through a save, and a file wrapper that
 * runs out of room checks that write errors reach the caller. Compression and byte order are
 * global options, set before encoding by tests that hold a SaveOptionsKeeper.
 */
#include <gtest/gtest.h>

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "image/kelimage.h"
#include "imagecodec/codecoptions.h"
#include "imagecodec/tif_private.h"
#include "imagecodec/tifcodec.h"
#include "rasterfile_test_support.h"
#include "saveoptionskeeper.h"

using namespace rastertest;

namespace {

// Created on first use and kept until the process ends; callers must not delete it.
FormatCodec* Codec() {
    static std::unique_ptr<FormatCodec> codec(CreateTifCodec());
    return codec.get();
}

// Describes a file for MakeTiff. The defaults give one row of two 8-bit RGB pixels, so 6 bytes of
// pixels complete a recipe.
struct TiffRecipe {
    u32 width = 2, height = 1;
    u16 samples = 3, bits = 8, photometric = PHOTOMETRIC_RGB, planar = PLANARCONFIG_CONTIG;
    // Left empty, the ExtraSamples tag is not written at all, which is a case of its own for the
    // decoder.
    std::vector<u16> extra;
    bool bigEndian = false;
    Bytes pixels; // contiguous rows
    // Runs after the common tags and before the first row, the last moment at which libtiff still
    // accepts layout tags.
    std::function<void(TIFF*)> more;
};

// A file made by the library itself, for layouts the peers do not write.
Bytes MakeTiff(const std::string& path, const TiffRecipe& s) {
    TIFF* t = TIFFOpen(path.c_str(), s.bigEndian ? "wb" : "wl");
    EXPECT_NE(t, nullptr);
    if (!t) return {};
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, s.width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, s.height);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, s.samples);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, s.bits);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, s.photometric);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, s.planar);
    // One row per strip keeps each scanline independent of the others.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 1);
    if (!s.extra.empty()) TIFFSetField(t, TIFFTAG_EXTRASAMPLES, u16(s.extra.size()), s.extra.data());
    if (s.more) s.more(t);
    // The row length comes from the data, so pixels must hold height complete rows.
    const size_t row = s.pixels.size() / s.height;
    // libtiff takes a non-const buffer, hence the cast. The last argument is the plane, so a
    // recipe with separate planes gets only its first plane written; that is enough for a layout
    // that is to be refused.
    for (u32 y = 0; y < s.height; ++y) TIFFWriteScanline(t, const_cast<u8*>(&s.pixels[y * row]), y, 0);
    TIFFClose(t);
    return ReadBytes(path);
}

// Only for tags that libtiff returns as a 16-bit value, since it writes through the pointer in the
// tag's own type. An absent tag without a default leaves 0.
u16 TagOf(const std::string& path, u32 tag) {
    TIFF* t = TIFFOpen(path.c_str(), "r");
    EXPECT_NE(t, nullptr);
    u16 v = 0;
    if (t) {
        TIFFGetField(t, tag, &v);
        TIFFClose(t);
    }
    return v;
}

// Rows per strip is a 32-bit value, so it can't go through TagOf.
u32 RowsPerStripOf(const std::string& path) {
    TIFF* t = TIFFOpen(path.c_str(), "r");
    u32 v = 0;
    if (t) {
        TIFFGetField(t, TIFFTAG_ROWSPERSTRIP, &v);
        TIFFClose(t);
    }
    return v;
}

// Selects the stored peer file and the strictness. The first two compare after conversion to
// 32-bit colour; the others compare the unconverted pixels, which would lose precision or the ink
// values in that conversion.
enum class Compare { Rgba, RgbaClose, Rgb16, Grey16, Cmyk };

// The name is both the fixture's file name and the test's name. withAlpha matters only for Rgba
// and tolerance only for RgbaClose.
struct FixtureCase {
    const char* name;
    u32 nativeFormat;
    Compare compare;
    bool withAlpha = false;
    int tolerance = 0;
};

// GoogleTest finds this overload by argument type and prints the name instead of the raw bytes of
// the struct.
void PrintTo(const FixtureCase& c, std::ostream* os) {
    *os << c.name;
}

class TiffFixture : public ::testing::TestWithParam<FixtureCase> {};

// Returns the index of the first pixel with a channel further off than the tolerance, or -1 when
// there is none. Buffers of different size count as a difference at pixel 0. With a tolerance of
// 3, the values 10 and 13 agree while 10 and 14 do not; a mismatch at byte 9 reports pixel 2.
long FirstFarPixel(const Bytes& a, const Bytes& b, int tolerance) {
    if (a.size() != b.size()) return 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] - b[i] > tolerance || b[i] - a[i] > tolerance) return long(i / 4);
    return -1;
}

} // namespace

TEST_P(TiffFixture, DecodesLikeThePeer) {
    const FixtureCase& c = GetParam();
    const std::string base = Fixture("tiff", c.name);
    // These three are checked in the file's own format, so no target format is requested for them.
    const bool wide =
        c.compare == Compare::Rgb16 || c.compare == Compare::Grey16 || c.compare == Compare::Cmyk;
    const Decoded d = DecodeFile(Codec(), base + ".tif", wide ? 0 : u32(PF_ARGB32));
    ASSERT_TRUE(d.ok) << d.message;
    // The fixtures share one size. Its odd width makes a bilevel row end inside a byte: 23 pixels
    // fill two bytes and seven bits of a third.
    EXPECT_EQ(d.width, 23u);
    EXPECT_EQ(d.height, 9u);
    EXPECT_EQ(d.nativeFormat, c.nativeFormat);
    switch (c.compare) {
    case Compare::Rgba:
        // Alpha is compared only where the fixture carries it; for the others just the colours
        // count.
        EXPECT_EQ(FirstDifference(Argb32ToRgba(d.pixels), ReadBytes(base + ".rgba"), c.withAlpha), -1);
        break;
    case Compare::RgbaClose:
        // Two JPEG decoders may round colour conversion and upsampling differently, and 16-bit
        // colour maps may be narrowed by shifting or by rounding.
        EXPECT_EQ(FirstFarPixel(Argb32ToRgba(d.pixels), ReadBytes(base + ".rgba"), c.tolerance), -1);
        break;
    case Compare::Rgb16:
        EXPECT_EQ(d.pixels, ReadBytes(base + ".rgb16"));
        break;
    case Compare::Grey16:
        EXPECT_EQ(d.pixels, ReadBytes(base + ".grey16"));
        break;
    case Compare::Cmyk:
        EXPECT_EQ(d.pixels, ReadBytes(base + ".cmyk"));
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Variants, TiffFixture,
    ::testing::Values(
        FixtureCase{"rgb_ii", 19, Compare::Rgba}, FixtureCase{"rgb_mm", 19, Compare::Rgba},
        FixtureCase{"rgb_lzw", 19, Compare::Rgba}, FixtureCase{"rgb_zip", 19, Compare::Rgba},
        FixtureCase{"rgb_packbits", 19, Compare::Rgba}, FixtureCase{"rgb_lzw_predictor", 19, Compare::Rgba},
        FixtureCase{"rgb_jpeg_ycbcr", 19, Compare::RgbaClose, false, 3},
        FixtureCase{"rgb_jpeg", 19, Compare::RgbaClose, false, 3},
        FixtureCase{"rgb_planar", 19, Compare::Rgba}, FixtureCase{"rgb_tiled", 19, Compare::Rgba},
        FixtureCase{"rgba", 22, Compare::Rgba, true},
        FixtureCase{"palette", 19, Compare::RgbaClose, false, 1}, FixtureCase{"grey8", 10, Compare::Rgba},
        FixtureCase{"grey8_miniswhite", 10, Compare::Rgba}, FixtureCase{"bilevel", 7, Compare::Rgba},
        FixtureCase{"bilevel_miniswhite", 7, Compare::Rgba}, FixtureCase{"rgb16", 24, Compare::Rgb16},
        FixtureCase{"grey16", 11, Compare::Grey16}, FixtureCase{"cmyk", 23, Compare::Cmyk}),
    [](const auto& info) { return std::string(info.param.name); });

// The choice of byte order must show in the header, while the decoded pixels stay the same for
// both.
TEST(TifEncoder, ByteOrderOption) {
    SaveOptionsKeeper keep;
    jpegtest::TempDir dir;
    const Picture p = Gradient32(7, 5, PF_ARGB32);
    Bytes rows[2];
    for (int i = 0; i < 2; ++i) {
        TiffByteOrderOption = i == 0 ? 'l' : 'b';
        const std::string path = dir.Path(std::string("o") + TiffByteOrderOption + ".tif");
        ASSERT_TRUE(EncodeToFile(Codec(), path, p));
        const Bytes b = ReadBytes(path);
        ASSERT_GE(b.size(), 4u);
        // The header repeats the order letter and then holds the number 42 as a 16-bit value in
        // that order.
        EXPECT_EQ(Bytes(b.begin(), b.begin() + 4),
                  i == 0 ? (Bytes{'I', 'I', 42, 0}) : (Bytes{'M', 'M', 0, 42}));
        const Decoded d = DecodeBytes(Codec(), b);
        ASSERT_TRUE(d.ok) << d.message;
        EXPECT_EQ(d.nativeFormat, u32(PF_ARGB32));
        rows[i] = d.pixels;
    }
    EXPECT_EQ(rows[0], p.pixels);
    EXPECT_EQ(rows[1], p.pixels);
}

// Options 1, 2 and 3 ask for LZW, Deflate and JPEG, while 0 and -1 give no compression. JPEG is
// replaced by Deflate for a format with alpha and by no compression for format 24, which has
// 16-bit samples.
TEST(TifEncoder, CompressionAndStripsByOptionAndFormat) {
    SaveOptionsKeeper keep;
    jpegtest::TempDir dir;
    struct Case {
        i32 option;
        u32 format;
        u16 compression;
        u32 width;
        u32 rowsPerStrip;
    };
    // The strip heights fit as many rows as go into 8192 bytes, but at least one. A row of 16
    // BGR24 pixels takes 48 bytes, which gives 170 rows; 5000 pixels of format 11 take 10000
    // bytes, which gives 1. JPEG strips are rounded up to a multiple of 8 rows: 30 grey pixels
    // allow 273 rows and become 280, and 1000 BGR24 pixels allow 2 and become 8.
    const Case cases[] = {
        {1, PF_BGR24, COMPRESSION_LZW, 1000, 2},   {2, PF_BGR24, COMPRESSION_ADOBE_DEFLATE, 1000, 2},
        {3, PF_BGR24, COMPRESSION_JPEG, 1000, 8},  {3, PF_GRAY8, COMPRESSION_JPEG, 30, 280},
        {3, PF_CMYK32, COMPRESSION_JPEG, 16, 128}, {3, PF_ARGB32, COMPRESSION_ADOBE_DEFLATE, 16, 128},
        {3, 24, COMPRESSION_NONE, 16, 85},         {0, PF_BGR24, COMPRESSION_NONE, 16, 170},
        {-1, 27, COMPRESSION_NONE, 16, 64},        {1, 11, COMPRESSION_LZW, 5000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.option << " " << c.format);
        TiffCompressionOption = c.option;
        Picture p;
        p.width = c.width;
        p.height = 10;
        p.format = c.format;
        // The rows are packed without padding, even where a row is 30 bytes long.
        p.pixels.assign(size_t(c.width) * 10 * PixelFormatInfo(c.format).bitsPerPixel / 8, 0);
        for (size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i] = u8(i * 7 / 3);
        const std::string path = dir.Path("c.tif");
        ASSERT_TRUE(EncodeToFile(Codec(), path, p));
        EXPECT_EQ(TagOf(path, TIFFTAG_COMPRESSION), c.compression);
        EXPECT_EQ(RowsPerStripOf(path), c.rowsPerStrip);
        const Decoded d = DecodeFile(Codec(), path);
        ASSERT_TRUE(d.ok) << d.message;
        // JPEG changes the pixels, so for it a successful decode is all that is asked.
        if (c.compression != COMPRESSION_JPEG) {
            EXPECT_EQ(d.pixels, p.pixels);
        }
    }
}

TEST(TifEncoder, PeerReadsWhatWeWrite) {
    SaveOptionsKeeper keep;
    jpegtest::TempDir dir;
    const Picture argb = Gradient32(21, 11, PF_ARGB32);
    for (i32 option : {0, 1, 2, 3}) {
        for (u32 format : {u32(PF_ARGB32), u32(PF_BGR24), u32(PF_GRAY8)}) {
            SCOPED_TRACE(testing::Message() << option << " " << format);
            TiffCompressionOption = option;
            Picture p = argb;
            // Good for the unconverted picture; the other formats replace it below.
            Bytes expected = Argb32ToRgba(argb.pixels);
            if (format != PF_ARGB32) {
                p.format = format;
                p.pixels.assign(size_t(p.width) * p.height * PixelFormatInfo(format).bitsPerPixel / 8, 0);
                // Converts the whole picture as a single row of width * height pixels, which works
                // because the rows are packed without gaps.
                ConvertScanline(argb.pixels.data(), p.pixels.data(), PF_ARGB32, format,
                                i32(p.width * p.height), nullptr);
                Bytes back(argb.pixels.size());
                ConvertScanline(p.pixels.data(), back.data(), format, PF_ARGB32, i32(p.width * p.height),
                                nullptr);
                // Going to the format and back puts the format's own loss, such as grey dropping
                // colour, into the expected pixels. What then differs comes from the file.
                expected = Argb32ToRgba(back);
            }
            const std::string path = dir.Path("p.tif");
            ASSERT_TRUE(EncodeToFile(Codec(), path, p));
            const Bytes peer = PeerRgba(path);
            // Option 3 stays exact for ARGB32, because a format with alpha is not written as JPEG.
            const bool lossy = option == 3 && format != PF_ARGB32;
            if (lossy)
                EXPECT_EQ(FirstFarPixel(peer, expected, 12), -1);
            else
                EXPECT_EQ(FirstDifference(peer, expected, format == PF_ARGB32), -1);
        }
    }
}

// No option is set here. The exact comparison includes CMYK, so it holds only while the
// compression in force is a lossless one.
TEST(TifEncoder, SixteenBitAndCmykRoundTrip) {
    jpegtest::TempDir dir;
    for (u32 format : {11u, 24u, 27u, 28u, u32(PF_CMYK32)}) {
        SCOPED_TRACE(format);
        Picture p;
        p.width = 9;
        p.height = 4;
        p.format = format;
        p.pixels.resize(size_t(9) * 4 * PixelFormatInfo(format).bitsPerPixel / 8);
        // Gives the two bytes of a 16-bit sample different values, 11 and 48 for the first one, so
        // swapped bytes can't go unnoticed.
        for (size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i] = u8(i * 37 + 11);
        const std::string path = dir.Path("w.tif");
        ASSERT_TRUE(EncodeToFile(Codec(), path, p));
        const Decoded d = DecodeFile(Codec(), path);
        ASSERT_TRUE(d.ok) << d.message;
        EXPECT_EQ(d.nativeFormat, format);
        EXPECT_EQ(d.pixels, p.pixels);
    }
}

// Covers which samples survive and how the alpha kind is reported: 0 for none stated, 1 for
// associated and 2 for unassociated. Four samples without the tag still give a 32-bit picture,
// with kind 0.
TEST(TifDecoder, ExtraSamplesAndAlpha) {
    jpegtest::TempDir dir;
    struct Case {
        const char* what;
        u16 samples;
        std::vector<u16> extra;
        u32 format;
        u32 alphaKind;
        Bytes pixel; // native bytes of the first pixel
    };
    // The file holds samples 1, 2, 3, 4 for the first pixel. The 32-bit result has the first and
    // third swapped, giving 3, 2, 1, 4, while the 24-bit result keeps the file's order.
    const Case cases[] = {
        {"4 samples, no tag", 4, {}, PF_ARGB32, 0, {3, 2, 1, 4}},
        {"unassociated alpha", 4, {EXTRASAMPLE_UNASSALPHA}, PF_ARGB32, 2, {3, 2, 1, 4}},
        {"associated alpha", 4, {EXTRASAMPLE_ASSOCALPHA}, PF_ARGB32, 1, {3, 2, 1, 4}},
        {"two extra samples are dropped", 5, {0, 0}, PF_BGR24, 0, {1, 2, 3}},
        // The library counts the sample beyond red, green and blue as a second extra sample, so the
        // file row is longer than the chosen format's and goes through a buffer of its own size.
        {"four colours and an extra sample", 5, {EXTRASAMPLE_UNASSALPHA}, PF_BGR24, 2, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TiffRecipe s;
        s.width = 3;
        s.samples = c.samples;
        s.extra = c.extra;
        // Sample i of pixel x is i + 1 + 10 * x, so the third pixel starts 21, 22, 23.
        for (u32 x = 0; x < 3; ++x)
            for (u32 i = 0; i < c.samples; ++i) s.pixels.push_back(u8(i + 1 + 10 * x));
        const Decoded d = DecodeBytes(Codec(), MakeTiff(dir.Path("e.tif"), s));
        ASSERT_TRUE(d.ok) << d.message;
        EXPECT_EQ(d.nativeFormat, c.format);
        EXPECT_EQ(d.alphaKind, c.alphaKind);
        EXPECT_EQ(Bytes(d.pixels.begin(), d.pixels.begin() + c.pixel.size()), c.pixel);
        const size_t bpp = c.pixel.size();
        // Looks at the third pixel to prove that the decoder steps over dropped samples correctly.
        // Its first byte is 23 where first and third are swapped and 21 where they are not.
        EXPECT_EQ(d.pixels[2 * bpp], c.format == PF_ARGB32 ? 23 : 21);
    }

    // The alpha kind is written back.
    TiffRecipe s;
    s.width = 1;
    s.samples = 4;
    s.extra = {EXTRASAMPLE_UNASSALPHA};
    s.pixels = {1, 2, 3, 4};
    const Bytes file = MakeTiff(dir.Path("a.tif"), s);
    KelFile* in = CreateReadOnlyMemFile(file.data(), i64(file.size()));
    std::unique_ptr<FormatDecoder> decoder(Codec()->CreateDecoder());
    decoder->Attach(in);
    ASSERT_TRUE(decoder->Open());
    Picture p;
    p.width = 1;
    p.height = 1;
    p.format = PF_ARGB32;
    p.pixels = {3, 2, 1, 4};
    // The image info belongs to the decoder, so the decoder is closed only after the encoder has
    // used it.
    ASSERT_TRUE(EncodeToFile(Codec(), dir.Path("b.tif"), p, decoder->GetImageInfo()));
    decoder->Close();
    in->Close();
    TIFF* t = TIFFOpen(dir.Path("b.tif").c_str(), "r");
    ASSERT_NE(t, nullptr);
    u16 count = 0;
    u16* types = nullptr;
    ASSERT_EQ(TIFFGetField(t, TIFFTAG_EXTRASAMPLES, &count, &types), 1);
    ASSERT_EQ(count, 1);
    // The array is libtiff's own and has to be read before TIFFClose.
    EXPECT_EQ(types[0], EXTRASAMPLE_UNASSALPHA);
    TIFFClose(t);
}

// Each case is a single byte or pixel whose native form can be worked out by hand, including the
// conversion of floating-point samples to 16-bit grey.
TEST(TifDecoder, GreyLayouts) {
    jpegtest::TempDir dir;
    struct Case {
        const char* what;
        u16 bits, photometric, samples;
        std::vector<u16> extra;
        Bytes file;
        u32 format;
        Bytes native;
    };
    // Copies the floats in the machine's own byte order, which is how libtiff takes samples for
    // writing.
    auto f32 = [](std::initializer_list<float> v) {
        Bytes b(v.size() * 4);
        std::memcpy(b.data(), std::data(v), b.size());
        return b;
    };
    // In the 1-bit result the leftmost pixel is the lowest bit: 0x80 becomes 0x01, and with white
    // as zero it is also inverted, giving 0xFE. Two 4-bit pixels swap places in their byte, 0x12
    // to 0x21. An 8-bit value of 10 with white as zero becomes 255 - 10 = 245. Floats are cut to
    // whole numbers and limited to 0 through 65535: 1234.7 gives 1234, stored as 0xD2, 0x04, and
    // NaN gives 0.
    const Case cases[] = {
        {"1 bit min-is-white", 1, PHOTOMETRIC_MINISWHITE, 1, {}, {0x80}, 7, {0xFE}},
        {"1 bit min-is-black", 1, PHOTOMETRIC_MINISBLACK, 1, {}, {0x80}, 7, {0x01}},
        {"4 bits", 4, PHOTOMETRIC_MINISBLACK, 1, {}, {0x12}, 9, {0x21}},
        {"8 bits with alpha", 8, PHOTOMETRIC_MINISBLACK, 2, {EXTRASAMPLE_UNASSALPHA}, {9, 200}, 12, {9, 200}},
        {"8 bits min-is-white", 8, PHOTOMETRIC_MINISWHITE, 1, {}, {10}, 10, {245}},
        {"8 bits and two extras", 8, PHOTOMETRIC_MINISBLACK, 3, {0, 0}, {7, 1, 2}, 10, {7}},
        {"32-bit samples", 32, PHOTOMETRIC_MINISBLACK, 1, {}, f32({1234.7f}), 11, {0xD2, 0x04}},
        {"32-bit negative", 32, PHOTOMETRIC_MINISBLACK, 1, {}, f32({-5.0f}), 11, {0, 0}},
        {"32-bit too large", 32, PHOTOMETRIC_MINISBLACK, 1, {}, f32({1e9f}), 11, {0xFF, 0xFF}},
        {"32-bit NaN", 32, PHOTOMETRIC_MINISBLACK, 1, {}, f32({std::nanf("")}), 11, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TiffRecipe s;
        // Makes a row fill exactly one byte for small samples: 8 pixels at 1 bit, 2 pixels at 4
        // bits. From 8 bits on, one pixel is enough.
        s.width = c.bits < 8 ? 8 / c.bits : 1;
        s.bits = c.bits;
        s.photometric = c.photometric;
        s.samples = c.samples;
        s.extra = c.extra;
        s.pixels = c.file;
        // Without this tag 32-bit samples count as unsigned integers.
        if (c.bits == 32)
            s.more = [](TIFF* t) { TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP); };
        const Decoded d = DecodeBytes(Codec(), MakeTiff(dir.Path("g.tif"), s));
        ASSERT_TRUE(d.ok) << d.message;
        EXPECT_EQ(d.nativeFormat, c.format);
        EXPECT_EQ(d.pixels, c.native);
    }
}

TEST(TifDecoder, ResolutionUnits) {
    jpegtest::TempDir dir;
    struct Case {
        u16 unit;
        float x, y;
        double dpiX, dpiY;
    };
    // 118 dots per centimetre times 2.54 is 299.72 dpi. A vertical value of 0 takes over the
    // horizontal one, and without a unit the stored numbers are ignored in favour of 96.
    for (const Case& c :
         {Case{RESUNIT_CENTIMETER, 118, 118, 299.72, 299.72}, Case{RESUNIT_INCH, 300, 0, 300, 300},
          Case{RESUNIT_NONE, 300, 300, 96, 96}, Case{RESUNIT_INCH, 72, 150, 72, 150}}) {
        TiffRecipe s;
        s.pixels = {1, 2, 3, 4, 5, 6};
        // Capturing the case by reference is fine because MakeTiff calls the function within the
        // same pass of the loop.
        s.more = [&c](TIFF* t) {
            TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, c.unit);
            TIFFSetField(t, TIFFTAG_XRESOLUTION, c.x);
            TIFFSetField(t, TIFFTAG_YRESOLUTION, c.y);
        };
        const Decoded d = DecodeBytes(Codec(), MakeTiff(dir.Path("r.tif"), s));
        ASSERT_TRUE(d.ok) << d.message;
        EXPECT_NEAR(d.xDpi, c.dpiX, 1e-3);
        EXPECT_NEAR(d.yDpi, c.dpiY, 1e-3);
    }
}

TEST(TifDecoder, RefusedLayoutsAndBrokenFiles) {
    jpegtest::TempDir dir;
    TiffRecipe planar16;
    planar16.bits = 16;
    planar16.samples = 4;
    planar16.photometric = PHOTOMETRIC_SEPARATED;
    planar16.planar = PLANARCONFIG_SEPARATE;
    // Two pixels of four 16-bit samples are 16 bytes; the Lab row below needs 12 for its three
    // samples.
    planar16.pixels.assign(16, 1);
    TiffRecipe lab;
    lab.photometric = PHOTOMETRIC_CIELAB;
    lab.bits = 16;
    lab.pixels.assign(12, 1);
    for (const Bytes& b : {MakeTiff(dir.Path("p16.tif"), planar16), MakeTiff(dir.Path("lab.tif"), lab)}) {
        const Decoded d = DecodeBytes(Codec(), b);
        EXPECT_FALSE(d.ok);
        EXPECT_EQ(d.message, "Unknown image type");
    }
    // Two bytes are too few for the header, so this is reported as truncation before the byte
    // order is judged.
    EXPECT_EQ(DecodeBytes(Codec(), Bytes{'I', 'I'}).message, "File truncated");
    EXPECT_EQ(DecodeBytes(Codec(), Bytes{'I', 'M', 42, 0}).message, "Unknown header");
    // In big-endian order the bytes 42, 0 read as 10752 and not as 42, so the letters alone don't
    // make a header valid.
    EXPECT_EQ(DecodeBytes(Codec(), Bytes{'M', 'M', 42, 0}).message, "Unknown header");

    // The library's own complaint reaches the log without its leading separator.
    const Decoded broken = DecodeBytes(Codec(), Bytes{'I', 'I', 42, 0, 0xF0, 0xFF, 0, 0});
    EXPECT_FALSE(broken.ok);
    EXPECT_FALSE(broken.message.empty());
    // rfind limited to position 0 finds the separator only at the very start of the message.
    EXPECT_NE(broken.message.rfind(": ", 0), 0u);

    // Every cut of good files fails cleanly or decodes; none may crash.
    for (const char* name : {"rgb_lzw.tif", "rgb_jpeg.tif", "rgb_tiled.tif", "cmyk.tif"}) {
        const Bytes whole = ReadBytes(Fixture("tiff", name));
        // Steps of 41 bytes keep the number of decodes down and still cut headers, strips and
        // directories at varied places; the first cut is an empty file.
        for (size_t n = 0; n < whole.size(); n += 41)
            DecodeBytes(Codec(), Bytes(whole.begin(), whole.begin() + n));
    }
}

TEST(TifCodec, ExtrasTravel) {
    jpegtest::TempDir dir;
    // A Photoshop block with a resolution resource between two others, and a profile.
    Bytes ps;
    // Appends one resource: signature, big-endian id, empty name padded to two bytes, big-endian
    // size, then the data. That makes 12 bytes ahead of the data.
    auto resource = [&ps](u16 id, const Bytes& data) {
        const Bytes head = {'8', 'B', 'I', 'M', u8(id >> 8), u8(id), 0, 0};
        ps.insert(ps.end(), head.begin(), head.end());
        const u32 n = u32(data.size());
        const Bytes size = {u8(n >> 24), u8(n >> 16), u8(n >> 8), u8(n)};
        ps.insert(ps.end(), size.begin(), size.end());
        ps.insert(ps.end(), data.begin(), data.end());
        // Data of odd length gets a padding byte that the size field does not count.
        if (n & 1) ps.push_back(0);
    };
    // Three bytes plus padding make this resource 16 bytes long, so a reader that forgets the
    // padding misses the resolution resource after it.
    resource(0x0404, {1, 2, 3});
    resource(0x03ED, Bytes(16, 0xAA));
    resource(0x0406, {4, 5, 6, 7});
    ImageInfo extras;
    extras.SetPhotoshopData(ps.data(), u32(ps.size()));
    const Bytes icc(300, 0x5A);
    extras.SetIccProfile(icc.data(), u32(icc.size()), "x");
    Picture p;
    p.width = 2;
    p.height = 2;
    p.format = PF_BGR24;
    // The two resolutions differ so that swapped axes are caught.
    p.xDpi = 300;
    p.yDpi = 150;
    p.pixels.assign(12, 9);
    ASSERT_TRUE(EncodeToFile(Codec(), dir.Path("x.tif"), p, &extras));

    // The peer finds the same profile.
    const std::string peerIcc = jpegtest::Shell("exiv2 -q -pC " + jpegtest::Quote(dir.Path("x.tif")));
    EXPECT_EQ(Bytes(peerIcc.begin(), peerIcc.end()), icc);

    KelFile* file = nullptr;
    const Bytes b = ReadBytes(dir.Path("x.tif"));
    file = CreateReadOnlyMemFile(b.data(), i64(b.size()));
    std::unique_ptr<FormatDecoder> decoder(Codec()->CreateDecoder());
    decoder->Attach(file);
    ASSERT_TRUE(decoder->Open());
    const ImageInfo* info = decoder->GetImageInfo();
    EXPECT_EQ(info->xDpi, 300);
    EXPECT_EQ(info->yDpi, 150);
    ASSERT_NE(info->iccProfile, nullptr);
    EXPECT_EQ(Bytes(info->iccProfile->data, info->iccProfile->data + info->iccProfile->size), icc);
    // The name given when saving doesn't survive, since the profile tag stores only the data; the
    // decoder supplies this one.
    EXPECT_EQ(info->iccProfile->name, "ICC Profile");
    ASSERT_EQ(info->photoshopSize, ps.size());
    Bytes expected = ps;
    // 300 and 150 dpi as 16.16 fixed point, the rest of the resource untouched.
    const size_t res = 16 + 12;
    // 300 shifted left by 16 is 0x012C0000, so the horizontal value is written as 1, 0x2C, 0, 0.
    // The vertical one starts 8 bytes in, and the bytes between them keep their 0xAA filling.
    for (size_t i = 0; i < 4; ++i) {
        expected[res + i] = u8((300u << 16) >> (24 - 8 * i));
        expected[res + 8 + i] = u8((150u << 16) >> (24 - 8 * i));
    }
    EXPECT_EQ(Bytes(info->photoshopData, info->photoshopData + info->photoshopSize), expected);
    decoder->Close();
    file->Close();
}

// A malformed block must come back unchanged. The two resolution values lie at offsets 0 and 8 of
// the data, so a patch needs at least 12 bytes there.
TEST(TifCodec, PhotoshopWalkStaysInsideTheBlock) {
    struct Case {
        const char* what;
        Bytes block;
    };
    // A resolution resource whose declared size runs past the block, one whose name does, and a
    // block too short for the fields the patch would write.
    const Case cases[] = {
        {"size past the end", {'8', 'B', 'I', 'M', 3, 0xED, 0, 0, 0, 0, 0, 100, 1, 2, 3, 4}},
        {"name past the end", {'8', 'B', 'I', 'M', 3, 0xED, 200, 'a', 'b'}},
        {"data too short", {'8', 'B', 'I', 'M', 3, 0xED, 0, 0, 0, 0, 0, 4, 1, 2, 3, 4}},
        {"not a resource", {'X', 'B', 'I', 'M', 3, 0xED, 0, 0, 0, 0, 0, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A heap block of exactly the size, so the sanitizer sees any write past it.
        std::unique_ptr<u8[]> block(new u8[c.block.size()]);
        std::memcpy(block.get(), c.block.data(), c.block.size());
        tif::PatchPhotoshopResolution(block.get(), u32(c.block.size()), 300, 300);
        // Comparing the whole block also catches a patch that wrote the first value before
        // noticing that the second doesn't fit.
        EXPECT_EQ(Bytes(block.get(), block.get() + c.block.size()), c.block);
    }
}

// The answer depends on alpha and not on sample size: format 24 gives true here, although the
// compression test shows such a picture saved uncompressed under option 3.
TEST(TifCodec, JpegOnlyForFormatsWithoutAlpha) {
    struct Case {
        u32 format;
        bool jpeg;
    };
    for (const Case& c : {Case{PF_BGR24, true}, Case{PF_GRAY8, true}, Case{PF_CMYK32, true}, Case{24, true},
                          Case{PF_ARGB32, false}, Case{27, false}, Case{12, false}})
        EXPECT_EQ(TifCodec::CanUseJpegCompression(c.format), c.jpeg) << c.format;
}

// An uncompressed row can be read directly from its place, whereas an LZW strip has to be unpacked
// from its start. The planar file must allow any order as well.
TEST(TifDecoder, RowsInAnyOrderOnlyWithoutCompressionOrThroughRgba) {
    struct Case {
        const char* name;
        bool anyOrder;
    };
    for (const Case& c :
         {Case{"rgb_ii.tif", true}, Case{"rgb_lzw.tif", false}, Case{"rgb_planar.tif", true}}) {
        const Bytes b = ReadBytes(Fixture("tiff", c.name));
        KelFile* file = CreateReadOnlyMemFile(b.data(), i64(b.size()));
        std::unique_ptr<FormatDecoder> decoder(Codec()->CreateDecoder());
        decoder->Attach(file);
        ASSERT_TRUE(decoder->Open()) << c.name;
        EXPECT_EQ(decoder->CanReadRowsInAnyOrder(), c.anyOrder) << c.name;
        decoder->Close();
        file->Close();
    }
}

namespace {

// A disk file that takes limit bytes and then refuses more, as a full disk does; seeks and sizes
// are the real file's.
class FullDiskFile : public KelFile {
public:
    // Takes over the inner file, which is closed together with this one. The limit is a position
    // in the file and not a total of bytes written.
    FullDiskFile(KelFile* inner, i64 limit) : KelFile(FileSys::ModeCreate), inner_(inner), limit_(limit) {}
    u32 Read(void* buffer, u32 count) override { return inner_->Read(buffer, count); }
    u32 Write(const void* buffer, u32 count) override {
        // Room is counted from the current position, so seeking back to rewrite earlier bytes
        // still works on a full disk. With a limit of 100 and the position at 96, a write of 10
        // bytes stores 4 and returns 4; beyond the limit it stores nothing.
        const i64 room = std::max<i64>(0, limit_ - inner_->Tell());
        return inner_->Write(buffer, u32(std::min<i64>(count, room)));
    }
    i64 Tell() override { return inner_->Tell(); }
    i64 GetSize() override { return inner_->GetSize(); }
    i64 Seek(i64 offset, int origin) override { return inner_->Seek(offset, origin); }
    String GetPath() const override { return inner_->GetPath(); }

protected:
    void DoClose() override {
        // The inner file has to go first, because the base call below ends the life of this object
        // and inner_ with it.
        inner_->Close();
        KelFile::DoClose(); // a file deletes itself on closing
    }
    const u8* DoMap() override { return nullptr; }
    void DoUnmap() override {}

private:
    KelFile* inner_;
    i64 limit_;
};

} // namespace

// A disk that fills up in the first strips, in the middle of the picture, or only at the directory
// written when the file is closed fails the save, whichever write meets it; when the whole file
// fits the save succeeds and reads back.
TEST(TifEncoder, AFullDiskAnywhereFailsTheSave) {
    SaveOptionsKeeper keep;
    jpegtest::TempDir dir;
    // Gives 2000 * 3 * 400 = 2,400,000 bytes of pixels, many strips, so that a limit can strike
    // well inside the picture.
    const u32 width = 2000, height = 400;
    KelImage image(width, height, PF_BGR24);
    for (u32 y = 0; y < height; ++y)
        for (u32 x = 0; x < width * 3; ++x) image.Row(i32(y))[x] = u8(x * 7 + y * 3 + (x * y >> 5));
    const size_t pixels = size_t(width) * 3 * height;
    // The file written with room to spare, or -1 when the save failed.
    auto save = [&](i64 limit) -> i64 {
        wxKelFileSys fs;
        KelFile* inner = fs.CreateFile(dir.Path("full.tif").c_str(), 0, 0);
        if (!inner) return -1;
        std::unique_ptr<FormatEncoder> encoder(Codec()->CreateEncoder());
        ImageInfo info;
        info.width = width;
        info.height = height;
        info.SetPixelFormat(PF_BGR24);
        // Clears an earlier message, so that the text checked after a failed save comes from that
        // save.
        ClearLastCodecMessage();
        // The test keeps no pointer to the wrapper; closing it is left to the encoder.
        bool ok = encoder->Open(new FullDiskFile(inner, limit), info);
        for (u32 y = 0; ok && y < height; ++y)
            ok = encoder->WriteScanLine(ScanLine(width, PF_BGR24, image.Row(i32(y))));
        // Close writes the directory, so its result is part of the save: with only the last bytes
        // missing, every row may have been accepted before.
        if (ok) ok = encoder->Close();
        return ok ? i64(ReadBytes(dir.Path("full.tif")).size()) : -1;
    };
    for (i32 option : {0, 2}) {
        SCOPED_TRACE(testing::Message() << "option " << option);
        TiffCompressionOption = option;
        // A limit of 2 to the power 40 bytes is never reached, so this gives the full size from
        // which the tighter limits are derived.
        const i64 size = save(i64(1) << 40);
        ASSERT_GT(size, 1000);
        const Decoded d = DecodeBytes(Codec(), ReadBytes(dir.Path("full.tif")));
        ASSERT_TRUE(d.ok) << d.message;
        EXPECT_TRUE(d.pixels == Bytes(image.pixels, image.pixels + pixels));
        // 100 bytes run out at the start, a quarter and a half inside the picture, and 10 or 1
        // byte short only at the tail of the file.
        for (i64 limit : {i64(100), size / 4, size / 2, size - 10, size - 1}) {
            SCOPED_TRACE(limit);
            EXPECT_EQ(save(limit), -1);
            EXPECT_STRNE(GetLastCodecMessage().Text(), "");
        }
        // A limit of exactly the file's size must be enough, which shows that the failures above
        // came from the missing bytes alone.
        EXPECT_EQ(save(size), size);
    }
}
