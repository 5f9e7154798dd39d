/*
 * Tests the JPEG codec against outside tools: djpeg and cjpeg as the reference for pixels,
 * exiftool and exiv2 for metadata. The decoding half runs fixtures and damaged copies of them
 * through DecodeFile, which gathers the description, the metadata and the rows into one Decoded.
 * The encoding half saves gradients through SaveKelImage, then takes the written file apart with
 * ParseMarkers or gives it back to the tools and to our own decoder. The tools must be installed,
 * since the tests run them through the shell. The quality option and the codec registry are
 * global, so the tests that change them put them back.
 */
#include "imagecodec/codeclog.h"
#include "imagecodec/codecoptions.h"
#include "imagecodec/codecregistry.h"
#include "imagecodec/exiv2_private.h"
#include "imagecodec/imageinfo.h"
#include "imagecodec/imageload.h"
#include "imagecodec/imagesave.h"
#include "imagecodec/jpegcodec.h"
#include "imagecodec/metadata.h"

#include "image/diskfilesys.h"
#include "image/kelfile.h"
#include "image/kelimage.h"
#include "image/memfile.h"
#include "image/pixelformats.h"

#include "jpeg_test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

using namespace jpegtest;

namespace {

const std::string kFixtures = std::string(MIRELLE_FIXTURES) + "/jpeg/";

// A KelFile is given up through Close(), not delete, so unique_ptr needs a deleter of its own.
struct CloseFile {
    void operator()(KelFile* f) const {
        if (f) f->Close();
    }
};
using FilePtr = std::unique_ptr<KelFile, CloseFile>;

// What a whole decode gives: the description and every row in the asked format.
struct Decoded {
    // Stays false when there is no decoder or Open refuses the file; the other fields then keep
    // their defaults.
    bool opened = false;
    u32 width = 0, height = 0, nativeFormat = 0;
    double xDpi = 0, yDpi = 0;
    Bytes icc;
    std::unique_ptr<omMetadata> metadata;
    // Rows delivered before the first refusal. It equals height after a full decode.
    u32 rowsRead = 0;
    Bytes pixels; // rows of width x bytes per pixel
};

// Runs the whole sequence a caller goes through: create, Open, read the info, read the rows from
// the top, Close. The file stays the caller's, so its position can still be looked at afterwards.
Decoded DecodeFile(KelFile* file, u32 format /* 0: native */) {
    Decoded d;
    JpgCodec codec;
    std::unique_ptr<FormatDecoder> dec(CreateDecoder(&codec, file));
    if (!dec || !dec->Open()) return d;
    const ImageInfo* info = dec->GetImageInfo();
    d.opened = true;
    d.width = info->width;
    d.height = info->height;
    d.nativeFormat = info->pixelFormat;
    d.xDpi = info->xDpi;
    d.yDpi = info->yDpi;
    if (info->iccProfile)
        d.icc.assign(info->iccProfile->data, info->iccProfile->data + info->iccProfile->size);
    // The info belongs to the decoder, which is destroyed on return, so the metadata has to be
    // cloned to outlive it.
    if (info->GetMetadata()) d.metadata.reset(CloneMetadata(info->GetMetadata()));
    // The native format is known only once Open has read the header, so 0 cannot be resolved any
    // earlier.
    if (!format) format = d.nativeFormat;
    // Rows are packed without padding: 37 pixels of PF_RGB24 take 37 * 24 / 8 = 111 bytes.
    const size_t rowBytes = size_t(d.width) * PixelFormatInfo(format).bitsPerPixel / 8;
    // The 0xAB filling makes a row that the decoder never wrote differ from a black one.
    d.pixels.assign(rowBytes * d.height, 0xAB);
    // One ScanLine serves for all rows; SetData points it at the next stretch of the buffer, so
    // the decoder writes straight into pixels.
    ScanLine line(d.width, format, d.pixels.data());
    for (u32 y = 0; y < d.height; y++) {
        line.SetData(d.pixels.data() + rowBytes * y);
        if (!dec->ReadScanLine(line)) break;
        d.rowsRead++;
    }
    dec->Close();
    return d;
}

// A function that returns a value cannot use ASSERT, so a missing file is recorded as a failure
// and an unopened Decoded is returned.
Decoded DecodePath(const std::string& path, u32 format = 0) {
    std::unique_ptr<FileSys> disk(CreateDiskFileSys());
    FilePtr f(disk->OpenRead(path.c_str()));
    EXPECT_TRUE(f) << path;
    return f ? DecodeFile(f.get(), format) : Decoded();
}

// The memory file is closed before this returns, so bytes need only last for the call.
Decoded DecodeBytes(const Bytes& bytes, u32 format = 0) {
    FilePtr f(CreateReadOnlyMemFile(bytes.data(), i64(bytes.size())));
    return DecodeFile(f.get(), format);
}

// A binary PPM or PGM as djpeg writes it.
struct Pnm {
    u32 width = 0, height = 0, channels = 0;
    Bytes samples;
};

// Reads four words, the magic, width, height and highest sample value, and takes the rest as
// samples. For "P6\n37 23\n255\n" that gives 3 channels, 37 x 23, and samples from byte 13 on.
// Header comments are not handled, and an unknown magic gives 0 channels.
Pnm ParsePnm(const std::string& text) {
    Pnm p;
    size_t pos = 0;
    auto token = [&]() {
        while (pos < text.size() && isspace(u8(text[pos]))) pos++;
        size_t start = pos;
        while (pos < text.size() && !isspace(u8(text[pos]))) pos++;
        return text.substr(start, pos - start);
    };
    std::string magic = token();
    p.channels = magic == "P6" ? 3 : magic == "P5" ? 1 : 0;
    p.width = u32(std::stoul(token()));
    p.height = u32(std::stoul(token()));
    // The highest sample value is read only to step over it.
    token();
    // Exactly one whitespace byte ends the header. Skipping more would eat samples that happen to
    // have the value of a space or a newline.
    pos++;
    p.samples.assign(text.begin() + long(pos), text.end());
    return p;
}

Pnm Djpeg(const std::string& path) {
    return ParsePnm(Shell("djpeg -pnm " + Quote(path)));
}

// Our pixels as djpeg writes them: RGB or grey samples.
Bytes AsPnmSamples(const Decoded& d) {
    Bytes out;
    const size_t n = size_t(d.width) * d.height;
    // Grey has one byte per pixel on both sides and needs no reordering.
    if (d.nativeFormat == PF_GRAY8) return d.pixels;
    for (size_t i = 0; i < n; i++) {
        const u8* p = d.pixels.data() + i * (d.nativeFormat == PF_CMYK32 ? 4 : 3);
        // PF_RGB24 lies in memory as blue, green, red, while a PPM wants red first.
        if (d.nativeFormat == PF_RGB24) {
            out.insert(out.end(), {p[2], p[1], p[0]});
        } else {
            // djpeg turns CMYK into RGB from the stored (inverted) ink: r = c * k / 255, rounded.
            auto rgb = [&](int ink) { return u8(double(255 - p[ink]) * double(255 - p[3]) / 255.0 + 0.5); };
            // For example, cyan 55 with black 55 gives 200 * 200 / 255 = 156.9, which becomes 157.
            out.insert(out.end(), {rgb(0), rgb(1), rgb(2)});
        }
    }
    return out;
}

// Compares every sample with djpeg's output, with no tolerance. The fixtures differ in colour
// space, progressive coding and restart markers, and their odd sizes, such as 37 x 23, leave
// partly filled blocks at the right and bottom edges.
TEST(JpegDecodeTest, PixelsEqualThoseOfTheReferenceDecoder) {
    struct Case {
        const char* file;
        u32 format;
        u32 width, height;
    };
    const Case cases[] = {
        {"rgb420.jpg", PF_RGB24, 37, 23},  {"rgb444.jpg", PF_RGB24, 37, 23},
        {"grey.jpg", PF_GRAY8, 33, 17},    {"progressive.jpg", PF_RGB24, 40, 30},
        {"restart.jpg", PF_RGB24, 40, 30}, {"cmyk.jpg", PF_CMYK32, 40, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Decoded d = DecodePath(kFixtures + c.file);
        ASSERT_TRUE(d.opened);
        EXPECT_EQ(d.nativeFormat, c.format);
        EXPECT_EQ(d.width, c.width);
        EXPECT_EQ(d.height, c.height);
        EXPECT_EQ(d.rowsRead, c.height);
        // The reference size is asserted before the samples are compared, so a difference in size
        // is reported as such.
        Pnm ref = Djpeg(kFixtures + c.file);
        ASSERT_EQ(ref.width, c.width);
        ASSERT_EQ(ref.height, c.height);
        // EXPECT_TRUE on the comparison keeps a failure from printing thousands of bytes.
        EXPECT_TRUE(AsPnmSamples(d) == ref.samples);
    }
}

// The native decode is the reference here, since the test above already ties it to djpeg.
TEST(JpegDecodeTest, RowsConvertToTheFormatsTheProgramAsksFor) {
    Decoded native = DecodePath(kFixtures + "rgb420.jpg");
    Decoded argb = DecodePath(kFixtures + "rgb420.jpg", PF_ARGB32);
    Decoded bgr = DecodePath(kFixtures + "rgb420.jpg", PF_BGR24);
    ASSERT_EQ(argb.rowsRead, native.height);
    ASSERT_EQ(bgr.rowsRead, native.height);
    for (size_t i = 0; i < size_t(native.width) * native.height; i++) {
        const u8* n = &native.pixels[3 * i];
        // Blue, green and red keep their places, and the added alpha must be opaque.
        const u8 wantArgb[] = {n[0], n[1], n[2], 0xFF};
        // PF_BGR24 has red first in memory, the reverse of the native order.
        const u8 wantBgr[] = {n[2], n[1], n[0]};
        ASSERT_EQ(0, std::memcmp(&argb.pixels[4 * i], wantArgb, 4)) << i;
        ASSERT_EQ(0, std::memcmp(&bgr.pixels[3 * i], wantBgr, 3)) << i;
    }
}

// Reads the metadata through the same open file halfway through the rows. The decoder has its own
// place in that file, so the reader must put the position back, or the remaining rows would be
// decoded from the wrong bytes.
TEST(JpegDecodeTest, MetadataReadMidDecodeLeavesEveryRowReadable) {
    std::unique_ptr<FileSys> disk(CreateDiskFileSys());
    // Beside the small fixtures, a file far larger than what the decoder reads ahead, so the
    // decoder is still reading the file when the metadata reader moves it.
    TempDir dir;
    const std::string large = dir.Path("large.jpg");
    Bytes noise(size_t(512) * 512 * 3);
    // A fixed seed gives the same noise on every run. The multiplication wraps at 32 bits, which
    // is well defined for an unsigned type.
    u32 x = 1;
    for (u8& v : noise) v = u8((x = x * 1103515245u + 12345u) >> 16);
    WritePnm(dir.Path("large.ppm"), 512, 512, 3, noise);
    Shell("cjpeg -quality 95 -outfile " + Quote(large) + " " + Quote(dir.Path("large.ppm")));
    // Noise compresses badly. If the file came out small, the decoder could have buffered all of
    // it and the case would prove nothing.
    ASSERT_GT(ReadBytes(large).size(), 300000u);
    for (const std::string& path : {kFixtures + "progressive.jpg", kFixtures + "rgb420.jpg", large}) {
        SCOPED_TRACE(path);
        Decoded ref = DecodePath(path);
        FilePtr f(disk->OpenRead(path.c_str()));
        JpgCodec codec;
        std::unique_ptr<FormatDecoder> dec(CreateDecoder(&codec, f.get()));
        ASSERT_TRUE(dec->Open());
        const u32 w = ref.width, h = ref.height;
        Bytes pixels(size_t(w) * h * 3);
        ScanLine line(w, PF_RGB24, pixels.data());
        for (u32 y = 0; y < h; y++) {
            // Once, at the middle row, so rows are decoded both before and after the file has been
            // moved.
            if (y == h / 2) {
                i64 before = f->Tell();
                std::unique_ptr<omMetadata> m(CreateMetadata());
                m->Read(f.get());
                EXPECT_EQ(f->Tell(), before);
            }
            line.SetData(pixels.data() + size_t(w) * 3 * y);
            ASSERT_TRUE(dec->ReadScanLine(line)) << y;
        }
        // After the last row a further read is refused rather than repeating a row.
        EXPECT_FALSE(dec->ReadScanLine(line));
        EXPECT_TRUE(pixels == ref.pixels);
    }
}

// The decoder reads ahead in blocks, so it must move the file back to the end of the image for a
// caller that has more data behind it. The 5000 extra bytes give it something to read too far
// into.
TEST(JpegDecodeTest, TheFileIsLeftJustAfterTheImage) {
    Bytes b = ReadBytes(kFixtures + "rgb444.jpg");
    const size_t imageEnd = b.size();
    for (int i = 0; i < 5000; i++) b.push_back(u8(i));
    FilePtr f(CreateReadOnlyMemFile(b.data(), i64(b.size())));
    Decoded d = DecodeFile(f.get(), 0);
    ASSERT_EQ(d.rowsRead, 23u);
    EXPECT_EQ(f->Tell(), i64(imageEnd));
}

// A file cut to two thirds still opens and delivers every row, because the JPEG library makes up
// for the missing data and only warns.
TEST(JpegDecodeTest, ATruncatedFileStillGivesTheFullSize) {
    Bytes whole = ReadBytes(kFixtures + "rgb444.jpg");
    Decoded ref = DecodeBytes(whole);
    for (const char* file : {"rgb444.jpg", "progressive.jpg"}) {
        SCOPED_TRACE(file);
        Bytes b = ReadBytes(kFixtures + file);
        Decoded full = DecodeBytes(b);
        b.resize(b.size() * 2 / 3);
        ClearLastCodecMessage();
        Decoded cut = DecodeBytes(b);
        ASSERT_TRUE(cut.opened);
        EXPECT_EQ(cut.width, full.width);
        EXPECT_EQ(cut.height, full.height);
        EXPECT_EQ(cut.rowsRead, full.height);
        // The library's complaint is kept as a warning.
        EXPECT_NE(std::string(GetLastCodecMessage().Text()), "");
        // Only the baseline file is compared. A progressive one refines the whole picture scan by
        // scan, so a cut lowers the quality of the top rows as well.
        if (std::string(file) == "rgb444.jpg") {
            // The top rows come before the cut and decode as they would from the whole file.
            const size_t rowBytes = size_t(full.width) * 3;
            // Four rows of 37 pixels are 4 * 111 = 444 bytes.
            EXPECT_TRUE(
                std::equal(cut.pixels.begin(), cut.pixels.begin() + long(rowBytes * 4), full.pixels.begin()));
        }
    }
}

TEST(JpegDecodeTest, LoadingAHalfFileGivesAnImageOfTheFullSize) {
    // Starts from an empty registry, so codecs left by another test cannot answer for these.
    DeleteAllCodecs();
    RegisterAllCodecs();
    Bytes b = ReadBytes(kFixtures + "rgb444.jpg");
    Decoded full = DecodeBytes(b);
    b.resize(b.size() / 2);
    for (u32 format : {0u, u32(PF_ARGB32)}) {
        SCOPED_TRACE(format);
        std::unique_ptr<KelImage> img(LoadKelImageFromMemory(b.data(), b.size(), format));
        ASSERT_TRUE(img);
        EXPECT_EQ(img->width, full.width);
        EXPECT_EQ(img->height, full.height);
        // Format 0 means the native one, PF_RGB24 for this fixture.
        EXPECT_EQ(img->format, format ? format : u32(PF_RGB24));
    }
    DeleteAllCodecs();
}

// A JFIF file's density fields: unit at 13, x at 14, y at 16, both big-endian.
Bytes WithDensity(Bytes b, u8 unit, u16 x, u16 y) {
    // The fixed offsets hold only when the JFIF segment comes first: 2 bytes of start marker, 2 of
    // segment marker and 2 of length put its name at byte 6.
    EXPECT_EQ(std::string(b.begin() + 6, b.begin() + 10), "JFIF");
    b[13] = unit;
    b[14] = u8(x >> 8);
    b[15] = u8(x);
    b[16] = u8(y >> 8);
    b[17] = u8(y);
    return b;
}

// Each case rewrites one file with its own density and optional Exif tags, then decodes it. A
// density with a unit wins; without one, a 1 x 1 aspect ratio gives way to Exif or else to 96 dpi,
// while larger numbers are taken as dpi.
TEST(JpegDecodeTest, ResolutionComesFromTheDensityOrTheExifData) {
    TempDir dir;
    struct Case {
        const char* name;
        u8 unit;
        u16 x, y;
        const char* exif; // exiftool arguments, or ""
        double xDpi, yDpi;
    };
    // Centimetres are multiplied by 2.54: 118 gives 299.72, and the Exif values 100 and 50 give
    // 254 and 127. When one side is 0, the other is used for both.
    const Case cases[] = {
        {"inches", 1, 300, 300, "", 300, 300},
        {"centimetres", 2, 118, 118, "", 299.72, 299.72},
        {"aspect only", 0, 1, 1, "", 96, 96},
        {"aspect with a big density", 0, 200, 150, "", 200, 150},
        {"exif inches", 0, 1, 1, "-EXIF:XResolution=72 -EXIF:YResolution=72 -EXIF:ResolutionUnit=inches", 72,
         72},
        {"exif centimetres", 0, 1, 1, "-EXIF:XResolution=100 -EXIF:YResolution=50 -EXIF:ResolutionUnit=cm",
         254, 127},
        {"density wins over exif", 1, 240, 240,
         "-EXIF:XResolution=72 -EXIF:YResolution=72 -EXIF:ResolutionUnit=inches", 240, 240},
        {"one side missing", 1, 0, 200, "", 200, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.Path("res.jpg");
        WriteBytes(path, WithDensity(ReadBytes(kFixtures + "rgb444.jpg"), c.unit, c.x, c.y));
        if (*c.exif) Shell("exiftool -q -overwrite_original " + std::string(c.exif) + " " + Quote(path));
        // exiftool must not have touched the JFIF fields.
        Bytes b = ReadBytes(path);
        ASSERT_EQ(b[13], c.unit);
        Decoded d = DecodePath(path);
        ASSERT_TRUE(d.opened);
        EXPECT_NEAR(d.xDpi, c.xDpi, 1e-3);
        EXPECT_NEAR(d.yDpi, c.yDpi, 1e-3);
    }
}

// Each case damages one thing in a good file and expects Open to refuse it with a message. The
// offsets count from the frame header's marker: precision at 4, height at 5, width at 7, number of
// components at 9 and the first sampling factors at 11.
TEST(JpegDecodeTest, CorruptAndHostileFilesFailCleanly) {
    Bytes good = ReadBytes(kFixtures + "rgb420.jpg");
    // Offsets of the frame header (SOF0) fields in the cjpeg fixture.
    size_t sof = 0;
    // Starts past the two bytes of the start-of-image marker.
    for (size_t i = 2; i + 1 < good.size(); i++)
        if (good[i] == 0xFF && good[i + 1] == 0xC0) {
            sof = i;
            break;
        }
    ASSERT_GT(sof, 0u);
    // Works on a fresh copy, so no case sees the damage of another. Overwriting keeps the length,
    // so later offsets still hold.
    auto patched = [&](size_t at, std::initializer_list<u8> bytes) {
        Bytes b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + long(at));
        return b;
    };
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // A frame header with three components is 2 bytes of marker and 17 of segment, hence the cut
    // at sof + 19. The huge size is 0xFFDC = 65500 a side, the most the JPEG library itself takes,
    // so the refusal must come from the codec's own check. 0x55 asks for sampling 5 x 5, where
    // JPEG allows at most 4. Bytes 4 and 5 are the length of the first segment, which becomes
    // 65520.
    const Case cases[] = {
        {"empty", {}},
        {"start of image only", {0xFF, 0xD8, 0xFF}},
        {"start then noise", {0xFF, 0xD8, 0xFF, 0x01, 0x02, 0x03, 0x04, 0x05}},
        {"cut inside the header", Bytes(good.begin(), good.begin() + 100)},
        {"cut after the frame header", Bytes(good.begin(), good.begin() + long(sof) + 19)},
        {"zero width", patched(sof + 7, {0x00, 0x00})},
        {"zero height", patched(sof + 5, {0x00, 0x00})},
        {"huge", patched(sof + 5, {0xFF, 0xDC, 0xFF, 0xDC})},
        {"precision 12", patched(sof + 4, {12})},
        {"no components", patched(sof + 9, {0})},
        {"bad sampling factors", patched(sof + 11, {0x55})},
        {"segment longer than the file", patched(4, {0xFF, 0xF0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearLastCodecMessage();
        Decoded d = DecodeBytes(c.bytes);
        EXPECT_FALSE(d.opened);
        // The reason matters as much as the refusal: a silent failure would leave the user without
        // a message.
        EXPECT_NE(std::string(GetLastCodecMessage().Text()), "");
    }
}

TEST(JpegDecodeTest, AProgressiveHeaderCannotAskForUnboundedMemory) {
    // 30000 x 30000 passes the pixel cap, but a progressive file holds every coefficient: over
    // 5 GB for a file of a few hundred bytes.
    Bytes b = ReadBytes(kFixtures + "progressive.jpg");
    // 0xC2 marks a progressive frame header, where baseline files have 0xC0.
    const u8 marker[] = {0xFF, 0xC2};
    auto sof = std::search(b.begin(), b.end(), std::begin(marker), std::end(marker));
    ASSERT_NE(sof, b.end());
    // 0x7530 is 30000. The four bytes cover the height at offset 5 and the width right behind it.
    const u8 size[] = {0x75, 0x30, 0x75, 0x30};
    std::copy(std::begin(size), std::end(size), sof + 5);
    ClearLastCodecMessage();
    Decoded d = DecodeBytes(b);
    EXPECT_FALSE(d.opened);
    EXPECT_NE(std::string(GetLastCodecMessage().Text()), "");
}

// Two bytes are too few and a wrong third byte is refused, so all three have to be there and
// match. The empty file checks that a short read counts as a plain no.
TEST(JpegDecodeTest, TheFormatTestReadsThreeBytes) {
    JpgCodec codec;
    struct Case {
        Bytes bytes;
        bool accepted;
    };
    const Case cases[] = {
        {{0xFF, 0xD8, 0xFF, 0xE0}, true}, {{0xFF, 0xD8, 0xFF}, true},     {{0xFF, 0xD8}, false},
        {{0xFF, 0xD8, 0x00}, false},      {{0x89, 'P', 'N', 'G'}, false}, {{}, false}};
    for (const Case& c : cases) {
        FilePtr f(CreateReadOnlyMemFile(c.bytes.data(), i64(c.bytes.size())));
        std::unique_ptr<FormatDecoder> dec(CreateDecoder(&codec, f.get()));
        ClearLastCodecMessage();
        EXPECT_EQ(dec->TestFile(), c.accepted);
        // The position must be back at the start, because the next codec to probe reads the same
        // file from there.
        EXPECT_EQ(f->Tell(), 0);
        // Probing is silent.
        EXPECT_EQ(std::string(GetLastCodecMessage().Text()), "");
    }
}

// Looks the codec up by an extension in capitals and by content, and expects the same object both
// ways.
TEST(JpegCodecTest, TheRegistryFindsJpegByNameAndContent) {
    DeleteAllCodecs();
    RegisterAllCodecs();
    FormatCodec* byExt = FindCodecByExtension("JPE");
    ASSERT_NE(byExt, nullptr);
    EXPECT_STREQ(byExt->GetName(), "JPEG - JFIF Compliant");
    EXPECT_EQ(byExt->GetMacFileType(), MacTypeCode("JPEG"));
    Bytes b = ReadBytes(kFixtures + "grey.jpg");
    FilePtr f(CreateReadOnlyMemFile(b.data(), i64(b.size())));
    EXPECT_EQ(FindCodecForFile(f.get()), byExt);
    DeleteAllCodecs();
}

// Encoding ----------------------------------------------------------------------------------------

struct Markers {
    std::vector<std::pair<u8, Bytes>> list; // marker code and payload, up to the first scan
    int Count(u8 code) const {
        return int(std::count_if(list.begin(), list.end(), [&](const auto& m) { return m.first == code; }));
    }
    // Points into list, so it is valid only while the Markers object lives. Null when the code
    // does not occur, which callers must check.
    const Bytes* First(u8 code) const {
        for (const auto& m : list)
            if (m.first == code) return &m.second;
        return nullptr;
    }
};

// Walks the segments that follow the start-of-image marker. A length counts its own two bytes but
// not the marker: FF E0 00 10 at byte 2 has 14 bytes of payload, from byte 6, and the next marker
// is at 2 + 2 + 16 = 20.
Markers ParseMarkers(const Bytes& b) {
    Markers m;
    size_t i = 2;
    while (i + 4 <= b.size() && b[i] == 0xFF) {
        const u8 code = b[i + 1];
        const size_t len = size_t(b[i + 2]) << 8 | b[i + 3];
        // A segment that claims to run past the end of the file ends the list instead of being
        // read.
        if (i + 2 + len > b.size()) break;
        m.list.push_back({code, Bytes(b.begin() + long(i) + 4, b.begin() + long(i + 2 + len))});
        // Compressed data follows the scan header, and it has no lengths to step by.
        if (code == 0xDA) break;
        i += 2 + len;
    }
    return m;
}

// Fills the image from a gradient of four bytes per pixel whatever the format, copying as many of
// them as a pixel has. Grey therefore shows the first channel and PF_BGR24 the first three.
std::unique_ptr<KelImage> GradientImage(u32 w, u32 h, u32 format) {
    auto ptr = std::make_unique<KelImage>(w, h, format);
    KelImage& img = *ptr;
    const u32 bpp = PixelFormatInfo(format).bitsPerPixel / 8;
    Bytes g = Gradient(w, h, 4);
    for (u32 y = 0; y < h; y++)
        for (u32 x = 0; x < w; x++)
            for (u32 c = 0; c < bpp; c++) img.Row(i32(y))[x * bpp + c] = g[(size_t(y) * w + x) * 4 + c];
    return ptr;
}

// The quality option is global. It is set to 100 before each test and again in TearDown, which
// runs even when an ASSERT has cut the test short.
class JpegEncodeTest : public ::testing::Test {
protected:
    void SetUp() override { JpegQualityOption = 100; }
    void TearDown() override { JpegQualityOption = 100; }
    bool Save(const KelImage& img, const ImageInfo& info, const std::string& path) {
        return SaveKelImage(&codec, img, info, path.c_str(), nullptr);
    }
    TempDir dir;
    JpgCodec codec;
};

// Encodes the same samples with our encoder and with cjpeg at the same quality, then decodes both
// files with djpeg. Only the encoders can then differ, and the pixels must be equal. The 45 x 21
// size fills no whole number of 8 x 8 blocks, so the padding at the edges is compared too.
TEST_F(JpegEncodeTest, PixelsEqualTheReferenceEncoderAtTheSameQuality) {
    struct Case {
        const char* name;
        u32 format;
        u32 channels;
        int quality;
    };
    const Case cases[] = {{"rgb", PF_BGR24, 3, 90}, {"argb", PF_ARGB32, 3, 75}, {"grey", PF_GRAY8, 1, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const u32 w = 45, h = 21;
        std::unique_ptr<KelImage> imgPtr = GradientImage(w, h, c.format);
        KelImage& img = *imgPtr;
        // The same samples for cjpeg.
        Bytes samples;
        for (u32 y = 0; y < h; y++)
            for (u32 x = 0; x < w; x++) {
                // Puts the bytes of one pixel together as a number, lowest byte first, and lets
                // PixelToARGB sort out the channels, so cjpeg gets its samples in the right order
                // for each format.
                u32 argb =
                    PixelToARGB(c.format == PF_BGR24
                                    ? u32(img.Row(i32(y))[3 * x]) | u32(img.Row(i32(y))[3 * x + 1]) << 8 |
                                          u32(img.Row(i32(y))[3 * x + 2]) << 16
                                : c.format == PF_GRAY8 ? u32(img.Row(i32(y))[x])
                                                       : reinterpret_cast<const u32*>(img.Row(i32(y)))[x],
                                c.format);
                // A grey pixel has the same value in all three colours, so the low byte is enough.
                // Colour drops the alpha, which JPEG cannot hold.
                if (c.channels == 1)
                    samples.push_back(u8(argb));
                else
                    samples.insert(samples.end(), {u8(argb >> 16), u8(argb >> 8), u8(argb)});
            }
        std::string pnm = dir.Path("ref.pnm"), refJpg = dir.Path("ref.jpg"), ours = dir.Path("ours.jpg");
        WritePnm(pnm, w, h, c.channels, samples);
        Shell("cjpeg -quality " + std::to_string(c.quality) + " -outfile " + Quote(refJpg) + " " +
              Quote(pnm));
        JpegQualityOption = c.quality;
        ImageInfo info;
        ASSERT_TRUE(Save(img, info, ours));
        Pnm a = Djpeg(ours), b = Djpeg(refJpg);
        EXPECT_EQ(a.channels, c.channels);
        EXPECT_EQ(a.width, w);
        EXPECT_TRUE(a.samples == b.samples);
    }
}

TEST_F(JpegEncodeTest, CmykRoundTripsAndIsMarkedAsAdobe) {
    const u32 w = 16, h = 16;
    KelImage img(w, h, PF_CMYK32);
    // Flat 8 x 8 blocks survive quality 100 within a step or two.
    for (u32 y = 0; y < h; y++)
        for (u32 x = 0; x < w; x++) {
            u8* p = img.Row(i32(y)) + 4 * x;
            // Numbers the four blocks 0 to 3, left to right and then down. The formulas below stay
            // within a byte for all of them: the first ink runs from 30 to 210 and the last from
            // 255 down to 105.
            const u32 block = (y / 8) * 2 + x / 8;
            p[0] = u8(30 + 60 * block);
            p[1] = u8(200 - 40 * block);
            p[2] = u8(block * 17);
            p[3] = u8(255 - 50 * block);
        }
    std::string path = dir.Path("cmyk.jpg");
    ImageInfo info;
    ASSERT_TRUE(Save(img, info, path));
    Decoded d = DecodePath(path);
    ASSERT_EQ(d.nativeFormat, PF_CMYK32);
    ASSERT_EQ(d.rowsRead, h);
    int worst = 0;
    for (u32 y = 0; y < h; y++)
        for (u32 i = 0; i < 4 * w; i++)
            worst = std::max(worst, std::abs(int(d.pixels[y * 4 * w + i]) - int(img.Row(i32(y))[i])));
    // The tolerance takes up JPEG's rounding but would not hide inverted ink: 30 would come back
    // as 225.
    EXPECT_LE(worst, 2);

    Markers m = ParseMarkers(ReadBytes(path));
    EXPECT_EQ(m.Count(0xEE), 1); // Adobe
    EXPECT_EQ(m.Count(0xE0), 0); // no JFIF
    char today[16];
    std::time_t now = std::time(nullptr);
    // The expected date is the local calendar day. The ImageInfo brings no metadata, so the date
    // in the file must come from the save itself.
    std::strftime(today, sizeof today, "%Y-%m-%d", std::localtime(&now));
    EXPECT_EQ(Shell("exiv2 -q -K Iptc.Application2.DigitizationDate -Pv " + Quote(path)),
              std::string(today) + "\n");
    // The reference decoder reads it as we do.
    Pnm ref = Djpeg(path);
    EXPECT_TRUE(AsPnmSamples(d) == ref.samples);
}

// The first luma entry is 16 in the library's standard table. Quality 50 uses the table as it is,
// 25 scales it by 5000 / 25 = 200 percent to 32, and 100 scales it to nothing, where each entry is
// held at 1.
TEST_F(JpegEncodeTest, QualityChoosesTheQuantisationTables) {
    struct Case {
        int quality;
        u8 firstLuma;
        bool allOnes;
    };
    const Case cases[] = {{100, 1, true}, {50, 16, false}, {25, 32, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quality);
        JpegQualityOption = c.quality;
        std::string path = dir.Path("q.jpg");
        ASSERT_TRUE(Save(*GradientImage(8, 8, PF_BGR24), ImageInfo(), path));
        Markers m = ParseMarkers(ReadBytes(path));
        const Bytes* dqt = m.First(0xDB);
        ASSERT_NE(dqt, nullptr);
        // One byte for the table number and precision, then 64 entries.
        ASSERT_GE(dqt->size(), 65u);
        EXPECT_EQ((*dqt)[0], 0); // table 0, 8-bit entries
        EXPECT_EQ((*dqt)[1], c.firstLuma);
        EXPECT_EQ(std::all_of(dqt->begin() + 1, dqt->begin() + 65, [](u8 v) { return v == 1; }), c.allOnes);
        // Baseline only.
        EXPECT_EQ(m.Count(0xC0), 1);
    }
}

// Fractions are rounded, so 72.4 becomes 72 and 96.6 becomes 97. A value too large for the 16-bit
// field is held at 65535, and an unknown resolution stays 0.
TEST_F(JpegEncodeTest, ResolutionGoesIntoTheDensityAndReadsBack) {
    struct Case {
        double xDpi, yDpi;
        u16 xDensity, yDensity;
    };
    const Case cases[] = {{300, 300, 300, 300}, {72.4, 96.6, 72, 97}, {0, 0, 0, 0}, {1e6, 10, 65535, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xDpi);
        ImageInfo info;
        info.xDpi = c.xDpi;
        info.yDpi = c.yDpi;
        std::string path = dir.Path("dpi.jpg");
        ASSERT_TRUE(Save(*GradientImage(8, 8, PF_BGR24), info, path));
        Bytes b = ReadBytes(path);
        Markers m = ParseMarkers(b);
        ASSERT_EQ(m.list[0].first, 0xE0);
        const Bytes& jfif = m.list[0].second;
        // The payload begins with "JFIF", a zero and two version bytes, so the unit is at 7, where
        // 1 means inches, and the two densities follow at 8 and 10.
        EXPECT_EQ(jfif[7], 1);
        EXPECT_EQ(u16(jfif[8] << 8 | jfif[9]), c.xDensity);
        EXPECT_EQ(u16(jfif[10] << 8 | jfif[11]), c.yDensity);
        EXPECT_EQ(m.Count(0xE1), 0); // no Exif
        EXPECT_EQ(m.Count(0xED), 0); // no IPTC
    }
}

TEST_F(JpegEncodeTest, ALargeProfileIsSplitOverApp2Markers) {
    Bytes profile(100000);
    // The shifted term keeps the pattern from repeating every 256 bytes, so pieces that are lost
    // or joined in the wrong order show up in the comparison.
    for (size_t i = 0; i < profile.size(); i++) profile[i] = u8(i * 131 + (i >> 9));
    ImageInfo info;
    info.SetIccProfile(profile.data(), u32(profile.size()), "test");
    std::string path = dir.Path("icc.jpg");
    ASSERT_TRUE(Save(*GradientImage(8, 8, PF_BGR24), info, path));
    Markers m = ParseMarkers(ReadBytes(path));
    std::vector<const Bytes*> app2;
    for (const auto& [code, payload] : m.list)
        if (code == 0xE2) app2.push_back(&payload);
    ASSERT_EQ(app2.size(), 2u);
    // A segment holds at most 65535 bytes. Less 2 for the length and 14 for the ICC header, that
    // leaves 65519 bytes of profile, and the second marker takes the other 34481.
    const size_t sizes[] = {65519, 34481};
    for (size_t i = 0; i < 2; i++) {
        const Bytes& p = *app2[i];
        // The name has a zero byte at its end, so the length 12 is given; a plain C string would
        // stop before it.
        EXPECT_EQ(std::string(p.begin(), p.begin() + 12), std::string("ICC_PROFILE\0", 12));
        // Pieces are numbered from 1, and the next byte holds their total.
        EXPECT_EQ(p[12], i + 1);
        EXPECT_EQ(p[13], 2);
        EXPECT_EQ(p.size() - 14, sizes[i]);
    }
    Decoded d = DecodePath(path);
    EXPECT_TRUE(d.icc == profile);
}

// Follows the extras along their whole way: the tools write them, our decoder reads them,
// ImageInfo carries them to the save, and the tools read them back. The saved picture differs from
// the source in size and resolution, so tags that describe the picture must be updated while the
// others pass through unchanged.
TEST_F(JpegEncodeTest, MetadataAndProfileOfTheSourceArriveInTheSavedFile) {
    // A source made by the tools: Exif with the pixel size, IPTC, a comment and an ICC profile.
    std::string source = dir.Path("source.jpg");
    MakeJpeg(source, 32, 16, 3);
    Bytes profile(3000);
    for (size_t i = 0; i < profile.size(); i++) profile[i] = u8(i * 7 + 3);
    // A header exiftool accepts: size, 'acsp' signature, RGB data, XYZ connection space.
    auto be32 = [&](size_t at, u32 v) {
        // Writes big-endian: 3000 becomes 00 00 0B B8.
        for (int k = 0; k < 4; k++) profile[at + k] = u8(v >> (24 - 8 * k));
    };
    be32(0, u32(profile.size()));
    std::memcpy(&profile[12], "mntrRGB XYZ ", 12);
    std::memcpy(&profile[36], "acsp", 4);
    std::string icc = dir.Path("p.icc");
    WriteBytes(icc, profile);
    Shell("exiftool -q -overwrite_original -Make=Acme -Model=Z9 -XResolution=72 -YResolution=72 "
          "-ResolutionUnit=inches -ExifImageWidth=32 -ExifImageHeight=16 -IPTC:Keywords=sea "
          "-IPTC:City=Oslo '-Comment=from the tools' '-ICC_Profile<=" +
          icc + "' " + Quote(source));
    Decoded d = DecodePath(source);
    ASSERT_TRUE(d.opened);
    ASSERT_TRUE(d.icc == profile);
    ASSERT_TRUE(d.metadata);

    // The program saves the filtered picture at its own size and resolution with the extras.
    ImageInfo info;
    info.xDpi = 300.5;
    info.yDpi = 300.5;
    info.SetMetadata(d.metadata.get());
    info.SetIccProfile(d.icc.data(), u32(d.icc.size()), "ICC Profile");
    std::string target = dir.Path("saved.jpg");
    ASSERT_TRUE(Save(*GradientImage(40, 20, PF_ARGB32), info, target));

    // exiv2 pads its columns with spaces. Squeezing them leaves a single space between key and
    // value, so the searches below can match both at once.
    std::string tags = Shell("exiv2 -q -Pkv " + Quote(target) + " | tr -s ' '");
    EXPECT_NE(tags.find("Exif.Image.Make Acme\n"), std::string::npos) << tags;
    EXPECT_NE(tags.find("Exif.Image.Model Z9\n"), std::string::npos) << tags;
    // 300.5 is written as a fraction over 10000. The source said 72, so an old value carried over
    // would not match.
    EXPECT_NE(tags.find("Exif.Image.XResolution 3005000/10000\n"), std::string::npos) << tags;
    // The source had 32 x 16 here.
    EXPECT_NE(tags.find("Exif.Photo.PixelXDimension 40\n"), std::string::npos) << tags;
    EXPECT_NE(tags.find("Exif.Photo.PixelYDimension 20\n"), std::string::npos) << tags;
    EXPECT_NE(tags.find("Iptc.Application2.Keywords sea\n"), std::string::npos) << tags;
    EXPECT_NE(tags.find("Iptc.Application2.City Oslo\n"), std::string::npos) << tags;
    EXPECT_EQ(Shell("exiftool -s3 -Comment " + Quote(target)), "from the tools\n");
    std::string extracted = dir.Path("out.icc");
    Shell("exiftool -b -ICC_Profile " + Quote(target) + " > " + Quote(extracted));
    EXPECT_TRUE(ReadBytes(extracted) == profile);
    // The pixels are ours and the file is whole.
    Pnm saved = Djpeg(target);
    EXPECT_EQ(saved.width, 40u);
    EXPECT_EQ(saved.height, 20u);
    Decoded back = DecodePath(target);
    EXPECT_EQ(back.rowsRead, 20u);
    // The JFIF density holds whole numbers, so the half is lost and the result may be off by up to
    // 1.
    EXPECT_NEAR(back.xDpi, 300, 1);
    // Nothing temporary is left behind.
    std::vector<std::string> names = dir.Names();
    std::sort(names.begin(), names.end());
    // Saving with metadata goes through temporary files; only the files named by the test may
    // remain.
    EXPECT_EQ(names, (std::vector<std::string>{"out.icc", "p.icc", "saved.jpg", "source.jpg"}));
}

// HasMetadata() answers no for a bare comment, so a save that relied on it alone would lose the
// comment.
TEST_F(JpegEncodeTest, ACommentAloneIsCarriedOver) {
    std::string source = dir.Path("c.jpg");
    MakeJpeg(source, 8, 8, 1);
    Shell("exiftool -q -overwrite_original '-Comment=just this' " + Quote(source));
    Decoded d = DecodePath(source);
    ASSERT_TRUE(d.metadata);
    ImageInfo info;
    info.SetMetadata(d.metadata.get());
    std::string target = dir.Path("t.jpg");
    ASSERT_TRUE(Save(*GradientImage(8, 8, PF_GRAY8), info, target));
    EXPECT_EQ(Shell("exiftool -s3 -Comment " + Quote(target)), "just this\n");
}

TEST_F(JpegEncodeTest, TooWideImagesAreRefusedBeforeAnyByteIsWritten) {
    std::unique_ptr<FileSys> disk(CreateDiskFileSys());
    // 65501 is one more than the JPEG library's limit of 65500 and would still fit the 16-bit
    // width field; 70000 would not even fit that.
    for (u32 w : {70000u, 65501u}) {
        SCOPED_TRACE(w);
        std::string path = dir.Path("wide.jpg");
        KelFile* file = disk->CreateFile(path.c_str(), 0, 0);
        ASSERT_NE(file, nullptr);
        std::unique_ptr<FormatEncoder> enc(codec.CreateEncoder());
        ImageInfo info;
        info.width = w;
        info.height = 10;
        info.SetPixelFormat(PF_BGR24);
        ClearLastCodecMessage();
        EXPECT_FALSE(enc->Open(file, info));
        EXPECT_STREQ(GetLastCodecMessage().Text(), "Image is too large for image format");
        ScanLine line(w, PF_BGR24);
        // An encoder whose Open failed must also refuse rows.
        EXPECT_FALSE(enc->WriteScanLine(line));
        // The encoder goes first, so anything it might still write on its way out is counted in
        // the size.
        enc.reset();
        EXPECT_EQ(ReadBytes(path).size(), 0u);
    }
}

// A file that takes limit bytes and then refuses more, as a full disk does.
class ShortFile : public KelFile {
public:
    explicit ShortFile(size_t limit) : KelFile(FileSys::ModeCreate), limit_(limit) {}
    u32 Read(void*, u32) override { return 0; }
    u32 Write(const void* buffer, u32 count) override {
        // The inner min keeps the unsigned subtraction from wrapping. With a limit of 100 and 90
        // bytes held, a write of 32 takes 10, and the next one takes 0.
        const u32 n = u32(std::min<size_t>(count, limit_ - std::min(limit_, data_.size())));
        data_.insert(data_.end(), static_cast<const u8*>(buffer), static_cast<const u8*>(buffer) + n);
        return n;
    }
    i64 Tell() override { return i64(data_.size()); }
    // Seeking is ignored and the end is reported, so the file can only grow.
    i64 Seek(i64, int) override { return i64(data_.size()); }

protected:
    const u8* DoMap() override { return nullptr; }
    void DoUnmap() override {}

private:
    size_t limit_;
    Bytes data_;
};

// A limit of 100 is less than a JPEG's tables need, while 5000 leaves room for the headers and
// runs out among the pixels. Buffering decides whether Open or a row reports it, so ok carries the
// result of both.
TEST_F(JpegEncodeTest, AFailedWriteIsReportedAndStopsTheRows) {
    std::unique_ptr<KelImage> imgPtr = GradientImage(200, 200, PF_BGR24);
    KelImage& img = *imgPtr;
    for (size_t limit : {size_t(100), size_t(5000)}) {
        SCOPED_TRACE(limit);
        std::unique_ptr<FormatEncoder> enc(codec.CreateEncoder());
        ImageInfo info;
        info.width = 200;
        info.height = 200;
        info.SetPixelFormat(PF_BGR24);
        ClearLastCodecMessage();
        // The encoder takes over the file; the test keeps no pointer to it and does not close it.
        bool ok = enc->Open(new ShortFile(limit), info);
        ScanLine line(200, PF_BGR24, img.Row(0));
        u32 rows = 0;
        // The row that fails is counted too, so the check below wants the failure before the last
        // row. If Open fails, the loop does not run at all.
        for (u32 y = 0; ok && y < 200; y++, rows++) {
            line.SetData(img.Row(i32(y)));
            ok = enc->WriteScanLine(line);
        }
        EXPECT_FALSE(ok);
        EXPECT_LT(rows, 200u);
        // Close must repeat the failure, since a caller may look only at its answer to decide
        // whether the file is whole.
        EXPECT_FALSE(enc->Close());
        EXPECT_NE(std::string(GetLastCodecMessage().Text()).find("write"), std::string::npos)
            << GetLastCodecMessage().Text();
    }
}

// The refusal comes from the width of 70000. The old file must stay as it was byte for byte, with
// nothing temporary beside it.
TEST_F(JpegEncodeTest, SavingOverAGoodFileThatFailsKeepsIt) {
    std::string path = dir.Path("keep.jpg");
    Bytes original = ReadBytes(kFixtures + "rgb420.jpg");
    WriteBytes(path, original);
    ImageInfo info;
    EXPECT_FALSE(Save(*GradientImage(70000, 1, PF_BGR24), info, path));
    EXPECT_TRUE(ReadBytes(path) == original);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"keep.jpg"});
}

} // namespace

TEST_F(JpegEncodeTest, MetadataWrittenAfterThePixelsKeepsTheReplacedFilesMode) {
    // The metadata layer replaces the new file once more before it takes the target's place.
    const std::string target = dir.Path("kept.jpg");
    // The old content need not be a JPEG, since only its mode has to survive.
    WriteBytes(target, std::vector<u8>(10, 1));
    ::chmod(target.c_str(), 0640);
    omExiv exiv;
    // One Exif tag is enough to make the save run the metadata step after the pixels.
    exiv.GetContainer()->exif["Exif.Image.Make"] = "Kept";
    ImageInfo info;
    info.SetMetadata(&exiv);
    ASSERT_TRUE(Save(*GradientImage(16, 8, PF_ARGB32), info, target));
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions, so the two can be compared.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_NE(Shell("exiv2 -q -Pkv " + Quote(target)).find("Exif.Image.Make"), std::string::npos);
    EXPECT_EQ(dir.Names().size(), 1u);
}
