#include <gtest/gtest.h>

#include <tiffio.h>

#include <functional>

#include "imagecodec/codecoptions.h"
#include "imagecodec/tif_private.h"
#include "imagecodec/tifcodec.h"
#include "rasterfile_test_support.h"

using namespace rastertest;

namespace {

FormatCodec* Codec() {
    static std::unique_ptr<FormatCodec> codec(CreateTifCodec());
    return codec.get();
}

// Restores the save options a test changes.
struct OptionsKeeper {
    i32 compression = TiffCompressionOption;
    i32 quality = TiffJpegQualityOption;
    char order = TiffByteOrderOption;
    ~OptionsKeeper() {
        TiffCompressionOption = compression;
        TiffJpegQualityOption = quality;
        TiffByteOrderOption = order;
    }
};

struct TiffSpec {
    u32 width = 2, height = 1;
    u16 samples = 3, bits = 8, photometric = PHOTOMETRIC_RGB, planar = PLANARCONFIG_CONTIG;
    std::vector<u16> extra;
    bool bigEndian = false;
    Bytes pixels; // contiguous rows
    std::function<void(TIFF*)> more;
};

// A file made by the library itself, for layouts the peers do not write.
Bytes MakeTiff(const std::string& path, const TiffSpec& s) {
    TIFF* t = TIFFOpen(path.c_str(), s.bigEndian ? "wb" : "wl");
    EXPECT_NE(t, nullptr);
    if (!t) return {};
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, s.width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, s.height);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, s.samples);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, s.bits);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, s.photometric);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, s.planar);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 1);
    if (!s.extra.empty()) TIFFSetField(t, TIFFTAG_EXTRASAMPLES, u16(s.extra.size()), s.extra.data());
    if (s.more) s.more(t);
    const size_t row = s.pixels.size() / s.height;
    for (u32 y = 0; y < s.height; ++y) TIFFWriteScanline(t, const_cast<u8*>(&s.pixels[y * row]), y, 0);
    TIFFClose(t);
    return ReadBytes(path);
}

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

u32 RowsPerStripOf(const std::string& path) {
    TIFF* t = TIFFOpen(path.c_str(), "r");
    u32 v = 0;
    if (t) {
        TIFFGetField(t, TIFFTAG_ROWSPERSTRIP, &v);
        TIFFClose(t);
    }
    return v;
}

enum class Compare { Rgba, RgbaClose, Rgb16, Grey16, Cmyk };

struct FixtureCase {
    const char* name;
    u32 nativeFormat;
    Compare compare;
    bool withAlpha = false;
    int tolerance = 0;
};

void PrintTo(const FixtureCase& c, std::ostream* os) {
    *os << c.name;
}

class TiffFixture : public ::testing::TestWithParam<FixtureCase> {};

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
    const bool wide =
        c.compare == Compare::Rgb16 || c.compare == Compare::Grey16 || c.compare == Compare::Cmyk;
    const Decoded d = DecodeFile(Codec(), base + ".tif", wide ? 0 : u32(PF_ARGB32));
    ASSERT_TRUE(d.ok) << d.message;
    EXPECT_EQ(d.width, 23u);
    EXPECT_EQ(d.height, 9u);
    EXPECT_EQ(d.nativeFormat, c.nativeFormat);
    switch (c.compare) {
    case Compare::Rgba:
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
        FixtureCase{"rgb_packbits", 19, Compare::Rgba},
        FixtureCase{"rgb_jpeg", 19, Compare::RgbaClose, false, 3},
        FixtureCase{"rgb_planar", 19, Compare::Rgba}, FixtureCase{"rgb_tiled", 19, Compare::Rgba},
        FixtureCase{"rgba", 22, Compare::Rgba, true},
        FixtureCase{"palette", 19, Compare::RgbaClose, false, 1}, FixtureCase{"grey8", 10, Compare::Rgba},
        FixtureCase{"grey8_miniswhite", 10, Compare::Rgba}, FixtureCase{"bilevel", 7, Compare::Rgba},
        FixtureCase{"bilevel_miniswhite", 7, Compare::Rgba}, FixtureCase{"rgb16", 24, Compare::Rgb16},
        FixtureCase{"grey16", 11, Compare::Grey16}, FixtureCase{"cmyk", 23, Compare::Cmyk}),
    [](const auto& info) { return std::string(info.param.name); });
