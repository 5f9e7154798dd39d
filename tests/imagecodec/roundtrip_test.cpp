// Lossless files read back exactly what was written, whatever the filter, predictor or byte order
// the encoder chose; files written the plain way (no predictor) read the same as ours; and a JPEG read
// straight into 32-bit rows gives the pixels of its 24-bit rows with an opaque fourth byte.
#include <gtest/gtest.h>

#include <tiffio.h>

#include <memory>
#include <string>
#include <vector>

#include "codectest_support.h"
#include "image/diskfilesys.h"
#include "image/kelimage.h"
#include "image/memfile.h"
#include "image/pixelformats.h"
#include "imagecodec/codecoptions.h"
#include "imagecodec/jpegcodec.h"
#include "imagecodec/pngcodec.h"
#include "imagecodec/tifcodec.h"
#include "jpeg_test_support.h"
#include "saveoptionskeeper.h"

namespace {

using Bytes = std::vector<u8>;

// Smooth ramps with noise on top: the neighbour differences a predictor or filter works on are
// small but never all zero.
void FillPicture(KelImage& image, u32 seed) {
    // Unsigned arithmetic wraps by definition, so the bytes depend on the seed and the image's
    // shape alone, and a failing case fails the same way on each run.
    u32 s = seed * 2654435761u + 7;
    // Rounded up to whole bytes and computed in 64 bits, so a wide row cannot overflow the
    // product: 17 pixels of 24 bits give (408 + 7) / 8 = 51 bytes. Bytes of a row beyond this
    // count are not filled.
    const u32 rowBytes = u32((u64(image.width) * image.BitsPerPixel() + 7) / 8);
    for (u32 y = 0; y < image.height; ++y) {
        u8* row = image.Row(i32(y));
        for (u32 i = 0; i < rowBytes; ++i) {
            s = s * 1103515245u + 12345u;
            // The ramp climbs 3 per byte and 5 per row, and bits 16 to 18 of the generator add 0
            // to 7, since its lowest bits repeat after a few steps. Byte 2 of row 1 with noise 4
            // is 6 + 5 + 4 = 15. Sums past 255 wrap.
            row[i] = u8(i * 3 + y * 5 + ((s >> 16) & 7));
        }
    }
}

// Joins the rows from top to bottom and leaves out whatever lies between the end of one row's
// pixels and the next row. Two images of the same size and format can then be compared with a
// plain vector comparison, however their rows are laid out in memory.
Bytes RowBytes(const KelImage& image) {
    Bytes all;
    const size_t rowBytes = size_t((u64(image.width) * image.BitsPerPixel() + 7) / 8);
    for (u32 y = 0; y < image.height; ++y)
        all.insert(all.end(), image.Row(i32(y)), image.Row(i32(y)) + rowBytes);
    return all;
}

// Decodes bytes into rows of format; preferred is told to the decoder before it opens (0: nothing).
std::unique_ptr<KelImage> Decode(FormatCodec& codec, const Bytes& bytes, u32 format, u32 preferred) {
    MemFile* file = CreateReadOnlyMemFile(bytes.data(), i64(bytes.size()));
    std::unique_ptr<FormatDecoder> decoder(codec.CreateDecoder());
    decoder->Attach(file);
    if (preferred) decoder->PreferRowFormat(preferred);
    std::unique_ptr<KelImage> image;
    // A failed Open leaves the image null, and the callers stop on that. A row that fails only
    // records a test failure: the loop goes on and the image is still returned.
    if (decoder->Open()) {
        const ImageInfo& info = *decoder->GetImageInfo();
        image = std::make_unique<KelImage>(info.width, info.height, format);
        // One ScanLine serves the whole image. Its first data pointer is just a start value,
        // because SetData points it at the right row before each read.
        ScanLine line(info.width, format, image->pixels);
        for (u32 y = 0; y < info.height; ++y) {
            line.SetData(image->Row(i32(y)));
            EXPECT_TRUE(decoder->ReadScanLine(line)) << "row " << y;
        }
    }
    // The decoder reads from the file, so it is closed first. Both are closed after a failed Open
    // as well.
    decoder->Close();
    file->Close();
    return image;
}

// Writes the image through the codec into a disk file (TIFF seeks while writing) and answers the
// file's bytes; empty when a step fails.
Bytes Encode(FormatCodec& codec, const KelImage& image, const std::string& path) {
    // The file comes from the disk file system and not from memory; if it cannot be created, the
    // empty result makes the caller's ASSERT_FALSE(file.empty()) stop the test.
    wxKelFileSys fs;
    KelFile* file = fs.CreateFile(path.c_str(), 0, 0);
    if (!file) return {};
    std::unique_ptr<FormatEncoder> encoder(codec.CreateEncoder());
    ImageInfo info;
    info.width = image.width;
    info.height = image.height;
    info.SetPixelFormat(image.format);
    bool ok = encoder->Open(file, info);
    const bool bottomUp = encoder->WritesBottomUp();
    for (u32 i = 0; ok && i < image.height; ++i) {
        // An encoder that stores the bottom row first must be handed the rows in that order. With
        // height 5, i = 0 then picks row 4 and i = 4 picks row 0; otherwise i is the row itself.
        ScanLine line(image.width, image.format, image.Row(i32(bottomUp ? image.height - 1 - i : i)));
        ok = encoder->WriteScanLine(line);
    }
    // Close stands on the left of the && so that it runs even when Open or a row failed; the other
    // way round, a failure would skip it.
    ok = encoder->Close() && ok;
    return ok ? jpegtest::ReadBytes(path) : Bytes();
}

// Reads one tag through libtiff, apart from our own decoder. The value is stored through a pointer
// to 16 bits, so this suits only tags that libtiff hands out as a single 16-bit number. The answer
// is 0 when the file cannot be opened or the tag has no value.
u16 TiffTag(const std::string& path, u32 tag) {
    TIFF* t = TIFFOpen(path.c_str(), "r");
    u16 v = 0;
    if (t) {
        TIFFGetFieldDefaulted(t, tag, &v);
        TIFFClose(t);
    }
    return v;
}

// The file our encoder wrote before it used a predictor: the rows as they are, in the given
// compression and byte order. Only for formats whose rows go to the file unchanged.
Bytes PlainTiff(const TempDir& dir, const KelImage& image, u16 compression, bool bigEndian) {
    const std::string path = dir.Path("plain.tif");
    // In libtiff's mode string the second letter sets the byte order of the new file: b for
    // big-endian, l for little-endian.
    TIFF* t = TIFFOpen(path.c_str(), bigEndian ? "wb" : "wl");
    EXPECT_NE(t, nullptr);
    if (!t) return {};
    const KelPixelFormat& pf = PixelFormatInfo(image.format);
    // This division holds only for formats whose channels are all equally wide: 24 bits in
    // channels of 8 give 3 samples. One sample is then written as grey with 0 as black, and more
    // as RGB.
    const u16 samples = u16(pf.bitsPerPixel / pf.bitsPerChannel);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, image.width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, image.height);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, u16(pf.bitsPerChannel));
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 1);
    // No predictor tag is set along with the compression, and libtiff's default is none, which is
    // what makes this file the plain counterpart.
    TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
    // The rows are written from a copy because TIFFWriteScanline may swap the bytes of wider
    // samples in the caller's buffer when the file's order differs from the machine's.
    Bytes rows = RowBytes(image);
    const size_t rowBytes = rows.size() / image.height;
    for (u32 y = 0; y < image.height; ++y) TIFFWriteScanline(t, &rows[y * rowBytes], y, 0);
    // TIFFClose flushes the data and writes the directory, so the file can be read back only after
    // it.
    TIFFClose(t);
    return jpegtest::ReadBytes(path);
}

struct Size {
    u32 width, height;
};
// A 1x1 image has no left neighbour and no row above for a predictor or filter to use. Widths 3
// and 17 give 24-bit rows of 9 and 51 bytes, which are not multiples of four.
const Size kSizes[] = {{1, 1}, {3, 2}, {17, 5}, {64, 9}};

TEST(LosslessRoundTrip, TiffEveryCompressionByteOrderAndFormatReadsBackExactly) {
    // The options set below are globals. A failed ASSERT leaves the test by returning, and the
    // keeper's destructor restores them on that path too.
    SaveOptionsKeeper keep;
    TempDir dir;
    std::unique_ptr<FormatCodec> codec(CreateTifCodec());
    struct Compression {
        i32 option;
        u16 tag;
    };
    const Compression compressions[] = {
        {0, COMPRESSION_NONE}, {1, COMPRESSION_LZW}, {2, COMPRESSION_ADOBE_DEFLATE}};
    const u32 formats[] = {PF_GRAY8, PF_BGR24, PF_ARGB32, PF_CMYK32, 11, 24, 27, 28};
    for (const Compression& c : compressions)
        for (char order : {'l', 'b'})
            for (u32 format : formats)
                for (const Size& size : kSizes) {
                    SCOPED_TRACE(testing::Message()
                                 << "option " << c.option << " order " << order << " format " << format << " "
                                 << size.width << "x" << size.height);
                    TiffCompressionOption = c.option;
                    TiffByteOrderOption = order;
                    KelImage image(size.width, size.height, format);
                    FillPicture(image, format + size.width);
                    // Taken before encoding, so it can show both that the encoder left the image
                    // alone and that the decoded rows match.
                    const Bytes before = RowBytes(image);
                    const std::string path = dir.Path("f.tif");
                    const Bytes file = Encode(*codec, image, path);
                    ASSERT_FALSE(file.empty());
                    // The encoder works on copies: the caller's rows are as they were.
                    EXPECT_EQ(RowBytes(image), before);
                    EXPECT_EQ(TiffTag(path, TIFFTAG_COMPRESSION), c.tag);
                    // Uncompressed files carry no predictor tag at all.
                    EXPECT_EQ(TiffTag(path, TIFFTAG_PREDICTOR),
                              c.tag == COMPRESSION_NONE ? 0 : PREDICTOR_HORIZONTAL);
                    // Decoding into the format that was written, without a preferred one, means
                    // the rows should come back as the very same bytes.
                    auto back = Decode(*codec, file, format, 0);
                    ASSERT_TRUE(back);
                    EXPECT_EQ(RowBytes(*back), before);
                }
}

// Files of several megabytes, whose strips reach the disk gathered into large writes, read back
// exactly at every lossless compression and in both byte orders.
TEST(LosslessRoundTrip, TiffLargerThanAGatheredWriteReadsBackExactly) {
    SaveOptionsKeeper keep;
    TempDir dir;
    std::unique_ptr<FormatCodec> codec(CreateTifCodec());
    // The first case has rows of 3,000 bytes and 2,100,000 bytes in all; the last has few rows,
    // but each is 3001 * 4 = 12,004 bytes long.
    struct Case {
        u32 width, height, format;
    } cases[] = {{1000, 700, PF_BGR24}, {600, 500, 27}, {3001, 97, PF_ARGB32}};
    for (i32 option : {0, 1, 2})
        for (char order : {'l', 'b'})
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message() << "option " << option << " order " << order << " format "
                                                << c.format << " " << c.width << "x" << c.height);
                TiffCompressionOption = option;
                TiffByteOrderOption = order;
                KelImage image(c.width, c.height, c.format);
                FillPicture(image, c.format + c.width);
                const Bytes file = Encode(*codec, image, dir.Path("large.tif"));
                ASSERT_FALSE(file.empty());
                auto back = Decode(*codec, file, c.format, 0);
                ASSERT_TRUE(back);
                // Compared as a bool, so a mismatch does not print the contents of two large
                // vectors.
                EXPECT_TRUE(RowBytes(*back) == RowBytes(image));
            }
}

TEST(LosslessRoundTrip, TiffWithoutPredictorReadsTheSameAsOurs) {
    SaveOptionsKeeper keep;
    TempDir dir;
    std::unique_ptr<FormatCodec> codec(CreateTifCodec());
    // Option 0 is left out because uncompressed files have no predictor to compare. The formats
    // are ones that PlainTiff can write with their rows unchanged.
    for (i32 option : {1, 2})
        for (char order : {'l', 'b'})
            for (u32 format : {u32(PF_GRAY8), u32(PF_BGR24), 11u, 24u}) {
                SCOPED_TRACE(testing::Message()
                             << "option " << option << " order " << order << " format " << format);
                TiffCompressionOption = option;
                TiffByteOrderOption = order;
                KelImage image(37, 6, format);
                FillPicture(image, format);
                const Bytes ours = Encode(*codec, image, dir.Path("ours.tif"));
                const Bytes plain = PlainTiff(
                    dir, image, option == 1 ? COMPRESSION_LZW : COMPRESSION_ADOBE_DEFLATE, order == 'b');
                auto a = Decode(*codec, ours, format, 0);
                auto b = Decode(*codec, plain, format, 0);
                ASSERT_TRUE(a);
                ASSERT_TRUE(b);
                EXPECT_EQ(RowBytes(*a), RowBytes(*b));
                // With the line above, this ties both files to the source: two decodes that were
                // wrong in the same way would pass the first check but not this one.
                EXPECT_EQ(RowBytes(*a), RowBytes(image));
            }
}

TEST(LosslessRoundTrip, PngEveryFormatAndLevelReadsBackExactly) {
    SaveOptionsKeeper keep;
    TempDir dir;
    std::unique_ptr<FormatCodec> codec(CreatePngCodec());
    // Levels 0 and 9 are the ends of zlib's range, and 0 stores the data without compressing it.
    for (i32 level : {0, 1, 6, 9})
        for (u32 format : {u32(PF_GRAY8), 11u, u32(PF_RGB24), u32(PF_ARGB32), 25u, 27u})
            for (const Size& size : kSizes) {
                SCOPED_TRACE(testing::Message() << "level " << level << " format " << format << " "
                                                << size.width << "x" << size.height);
                PngCompressionOption = level;
                KelImage image(size.width, size.height, format);
                FillPicture(image, format * 3 + size.height);
                // The name needs no extension, since the codec object passed in decides the
                // format.
                const Bytes file = Encode(*codec, image, dir.Path("f"));
                ASSERT_FALSE(file.empty());
                auto back = Decode(*codec, file, format, 0);
                ASSERT_TRUE(back);
                EXPECT_EQ(RowBytes(*back), RowBytes(image));
            }
}

// What reading 24-bit rows and widening them gave: the same blue, green, red and an opaque fourth byte.
Bytes Widened(const KelImage& rgb24) {
    Bytes out;
    for (u32 y = 0; y < rgb24.height; ++y) {
        const u8* row = rgb24.Row(i32(y));
        for (u32 x = 0; x < rgb24.width; ++x) {
            // Three bytes are copied and one added per pixel, so a row of 7 pixels grows from 21
            // bytes to 28.
            out.insert(out.end(), row + 3 * x, row + 3 * x + 3);
            out.push_back(0xFF);
        }
    }
    return out;
}

TEST(JpegRows, ReadStraightIntoThirtyTwoBitsMatchTheTwentyFourBitRows) {
    SaveOptionsKeeper keep;
    TempDir dir;
    std::unique_ptr<FormatCodec> codec(CreateJpgCodec());
    // JPEG codes blocks of 8x8 samples, so sizes such as 7x3, 17x9 and 64x33 end in partly filled
    // blocks at the right or bottom edge.
    const Size sizes[] = {{1, 1}, {7, 3}, {17, 9}, {64, 33}, {333, 20}};
    for (i32 quality : {50, 100})
        for (const Size& size : sizes) {
            SCOPED_TRACE(testing::Message()
                         << "quality " << quality << " " << size.width << "x" << size.height);
            JpegQualityOption = quality;
            KelImage image(size.width, size.height, PF_BGR24);
            FillPicture(image, size.width);
            const Bytes file = Encode(*codec, image, dir.Path("f"));
            ASSERT_FALSE(file.empty());
            // JPEG is lossy, so the source picture cannot serve as the reference. The 24-bit
            // decode of the same file does, and the 32-bit decodes are held against it.
            auto rgb24 = Decode(*codec, file, PF_RGB24, 0);
            ASSERT_TRUE(rgb24);
            const Bytes expected = Widened(*rgb24);
            for (u32 format : {u32(PF_ARGB32), u32(PF_RGB32)}) {
                // Told or not, and asked in 24 bits after being told 32: the same pixels.
                auto direct = Decode(*codec, file, format, format);
                auto converted = Decode(*codec, file, format, 0);
                ASSERT_TRUE(direct);
                ASSERT_TRUE(converted);
                EXPECT_EQ(RowBytes(*direct), expected) << "format " << format;
                EXPECT_EQ(RowBytes(*converted), expected) << "format " << format;
            }
            // The preference is only a hint: rows asked for in 24 bits must come out right even
            // after the decoder was told 32.
            auto narrowed = Decode(*codec, file, PF_RGB24, PF_ARGB32);
            ASSERT_TRUE(narrowed);
            EXPECT_EQ(RowBytes(*narrowed), RowBytes(*rgb24));
        }
}

TEST(JpegRows, GreyAndCmykFilesToldThirtyTwoBitsReadAsBefore) {
    SaveOptionsKeeper keep;
    TempDir dir;
    std::unique_ptr<FormatCodec> codec(CreateJpgCodec());
    for (u32 format : {u32(PF_GRAY8), u32(PF_CMYK32)}) {
        SCOPED_TRACE(format);
        KelImage image(23, 7, format);
        FillPicture(image, format);
        const Bytes file = Encode(*codec, image, dir.Path("f"));
        ASSERT_FALSE(file.empty());
        // The decode without a preference is the reference here, so the test pins only that the
        // hint changes nothing, not what the converted pixels are.
        auto plain = Decode(*codec, file, PF_ARGB32, 0);
        auto told = Decode(*codec, file, PF_ARGB32, PF_ARGB32);
        ASSERT_TRUE(plain);
        ASSERT_TRUE(told);
        EXPECT_EQ(RowBytes(*told), RowBytes(*plain));
    }
}

} // namespace
