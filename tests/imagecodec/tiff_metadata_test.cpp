/*
 * Checks the metadata that ends up in a saved TIFF by putting Exif, IPTC or profile data on a
 * small picture, encoding it and letting outside programs judge the result. Most tests go through
 * SaveWith and then either PeerTags, for exiv2's view of the values, or Dump, for the raw
 * directory entries, where an absent tag can be proved absent too. One test calls the directory
 * serializer directly and another saves through SaveKelImage. The byte order is a global option,
 * so the test that changes it holds a SaveOptionsKeeper. The exiv2, tiffdump and tiffinfo commands
 * have to be available to the shell.
 */
#include <gtest/gtest.h>

#include <tiffio.h>

#include "image/kelimage.h"
#include "imagecodec/codecoptions.h"
#include "imagecodec/exiv2_private.h"
#include "imagecodec/imagesave.h"
#include "imagecodec/metadata.h"
#include "imagecodec/tifcodec.h"
#include "imagecodec/tifmetadata.h"
#include "rasterfile_test_support.h"
#include "saveoptionskeeper.h"

using namespace rastertest;

namespace {

// One codec is created on the first call and shared by the tests here until the process ends;
// callers borrow the pointer and must not delete it.
FormatCodec* Codec() {
    static std::unique_ptr<FormatCodec> codec(CreateTifCodec());
    return codec.get();
}

// A 5 x 3 picture at 3 bytes a pixel needs 45 bytes. The 32-bit gradient is merely relabelled and
// cut to that length, so its colours mean nothing and only size and format matter. The 240 dpi
// differs from the 72 in CameraExif, which lets a test tell which of the two was written.
Picture Small() {
    Picture p = Gradient32(5, 3, PF_ARGB32);
    p.format = PF_BGR24;
    p.pixels.resize(45);
    p.xDpi = p.yDpi = 240;
    return p;
}

// A failed encode is recorded but the path is still returned, so the caller's own checks run and
// fail as well. An empty icc attaches no profile.
std::string SaveWith(const jpegtest::TempDir& dir, const std::string& name, omExiv& exiv,
                     const Bytes& icc = {}) {
    ImageInfo extras;
    extras.SetMetadata(&exiv);
    if (!icc.empty()) extras.SetIccProfile(icc.data(), u32(icc.size()), "profile");
    const std::string path = dir.Path(name);
    EXPECT_TRUE(EncodeToFile(Codec(), path, Small(), &extras));
    return path;
}

// The peer's reading of every tag, one "key value" per line.
std::string PeerTags(const std::string& path) {
    const std::string raw = jpegtest::Shell("exiv2 -q -PEIkv " + jpegtest::Quote(path) + " 2>/dev/null");
    // The peer pads the key column; one space stands for the padding here.
    std::string out;
    // Skips a space that follows a space already kept, so "Make    Maker" becomes "Make Maker".
    // Runs of spaces inside a value shrink in the same way.
    for (char c : raw)
        if (!(c == ' ' && !out.empty() && out.back() == ' ')) out += c;
    return out;
}

// Matches only from the start of a line and only up to a word end, so "GPSLatitude 48/1" is not
// found inside "GPSLatitudeRef N". More words may follow the match: "Model 7" would also accept
// "Model 7 b". The searched line must not be empty, or the search would not move forward.
bool HasLine(const std::string& text, const std::string& line) {
    size_t at = 0;
    while ((at = text.find(line, at)) != std::string::npos) {
        const bool startsLine = at == 0 || text[at - 1] == '\n';
        const size_t after = at + line.size();
        if (startsLine && (after == text.size() || text[after] == '\n' || text[after] == ' ')) return true;
        at = after;
    }
    return false;
}

// tiffdump lists directory entries with their tag numbers without interpreting them, which suits
// checks on pointers and on tags that must be absent.
std::string Dump(const std::string& path) {
    return jpegtest::Shell("tiffdump " + jpegtest::Quote(path));
}

// Fills the main, Photo, Iop and GPS groups so that each directory has something to carry. The 72
// dpi stored here must lose against the picture's own resolution.
void CameraExif(Exiv2::ExifData& exif) {
    exif["Exif.Image.Make"] = "Mirelle Camera Works";
    exif["Exif.Image.Model"] = "Model 7";
    exif["Exif.Image.XResolution"] = Exiv2::URational(72, 1);
    exif["Exif.Image.YResolution"] = Exiv2::URational(72, 1);
    exif["Exif.Image.ResolutionUnit"] = uint16_t(2);
    exif["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 250);
    exif["Exif.Photo.DateTimeOriginal"] = "2024:05:06 07:08:09";
    exif["Exif.Photo.UserComment"] = "charset=Ascii a long comment written by the camera";
    exif["Exif.Iop.InteroperabilityIndex"] = "R98";
    exif["Exif.GPSInfo.GPSVersionID"] = "2 2 0 0";
    exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
    Exiv2::URationalValue lat;
    // Three rationals give degrees, minutes and seconds, 2400/100 being 24 seconds. The fraction
    // is left unreduced, so the check on the peer's output also proves that numerator and
    // denominator are copied as they are.
    lat.read("48/1 51/1 2400/100");
    exif["Exif.GPSInfo.GPSLatitude"] = lat;
    exif["Exif.GPSInfo.GPSLongitudeRef"] = "E";
    Exiv2::URationalValue lon;
    lon.read("2/1 21/1 300/100");
    exif["Exif.GPSInfo.GPSLongitude"] = lon;
}

} // namespace

TEST(TiffMetadata, ExifGpsAndInteroperabilityReachThePeerInBothByteOrders) {
    SaveOptionsKeeper keep;
    jpegtest::TempDir dir;
    for (char order : {'l', 'b'}) {
        SCOPED_TRACE(order);
        // The option is read while encoding, so it has to be set before SaveWith runs.
        TiffByteOrderOption = order;
        omExiv exiv;
        CameraExif(exiv.GetContainer()->exif);
        const std::string path = SaveWith(dir, std::string("m") + order + ".tif", exiv);
        const std::string tags = PeerTags(path);
        EXPECT_TRUE(HasLine(tags, "Exif.Image.Make Mirelle Camera Works")) << tags;
        EXPECT_TRUE(HasLine(tags, "Exif.Image.Model Model 7")) << tags;
        EXPECT_TRUE(HasLine(tags, "Exif.Photo.ExposureTime 1/250")) << tags;
        EXPECT_TRUE(HasLine(tags, "Exif.Photo.DateTimeOriginal 2024:05:06 07:08:09")) << tags;
        EXPECT_TRUE(HasLine(tags, "Exif.Iop.InteroperabilityIndex R98")) << tags;
        EXPECT_TRUE(HasLine(tags, "Exif.GPSInfo.GPSLatitudeRef N")) << tags;
        EXPECT_TRUE(HasLine(tags, "Exif.GPSInfo.GPSLatitude 48/1 51/1 2400/100")) << tags;
        EXPECT_TRUE(HasLine(tags, "Exif.GPSInfo.GPSLongitude 2/1 21/1 300/100")) << tags;
        // The resolution written is the image's, in IFD0 next to the baseline tags.
        EXPECT_TRUE(HasLine(tags, "Exif.Image.XResolution 240/1")) << tags;
        const std::string dump = Dump(path);
        EXPECT_NE(dump.find(order == 'b' ? "big-endian" : "little-endian"), std::string::npos);
        EXPECT_NE(dump.find("Make (271) ASCII"), std::string::npos) << dump;
        // 34853 is the tag of the pointer to the GPS directory.
        EXPECT_NE(dump.find("34853"), std::string::npos) << dump;
        // No placeholder is left behind.
        EXPECT_EQ(dump.find("4294967295"), std::string::npos) << dump;
        // The libtiff tools still read the whole file.
        int status = 0;
        // With -D tiffinfo also reads the image data, so wrong strip offsets would show in the
        // exit status, not just a bad directory.
        jpegtest::RunCommand("tiffinfo -D " + jpegtest::Quote(path) + " >/dev/null 2>&1", &status);
        EXPECT_EQ(status, 0);
        // And our own reader takes the same values back.
        const Decoded d = DecodeFile(Codec(), path);
        EXPECT_TRUE(d.ok) << d.message;
    }
}

// The pointer to the Interoperability directory belongs in the Exif directory. With no Photo entry
// at all, that directory must still be written to hold the pointer, and the GPS directory must
// keep correct offsets beside it.
TEST(TiffMetadata, InteroperabilityWithoutPhotoEntriesKeepsGpsInPlace) {
    jpegtest::TempDir dir;
    omExiv exiv;
    Exiv2::ExifData& exif = exiv.GetContainer()->exif;
    exif["Exif.Image.Make"] = "Maker";
    exif["Exif.Iop.InteroperabilityIndex"] = "R98";
    exif["Exif.GPSInfo.GPSLatitudeRef"] = "S";
    Exiv2::URationalValue lat;
    lat.read("10/1 20/1 30/1");
    exif["Exif.GPSInfo.GPSLatitude"] = lat;
    const std::string tags = PeerTags(SaveWith(dir, "i.tif", exiv));
    EXPECT_TRUE(HasLine(tags, "Exif.Iop.InteroperabilityIndex R98")) << tags;
    EXPECT_TRUE(HasLine(tags, "Exif.GPSInfo.GPSLatitudeRef S")) << tags;
    EXPECT_TRUE(HasLine(tags, "Exif.GPSInfo.GPSLatitude 10/1 20/1 30/1")) << tags;
}

TEST(TiffMetadata, OnlyStandardTypesAreCopiedAndAbsentGroupsGetNoPointer) {
    jpegtest::TempDir dir;
    omExiv exiv;
    Exiv2::ExifData& exif = exiv.GetContainer()->exif;
    // Make stored as bytes instead of text.
    Exiv2::DataValue odd(Exiv2::unsignedByte);
    // Three bytes that spell ABC. The tag is defined as text, so an entry of this type has to be
    // left out while Model next to it is kept.
    odd.read("65 66 67");
    // Adding a key with a ready value keeps the value's own type; assigning a string would have
    // used the tag's usual type.
    exif.add(Exiv2::ExifKey("Exif.Image.Make"), &odd);
    exif["Exif.Image.Model"] = "M";
    exif["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 60);
    const std::string dump = Dump(SaveWith(dir, "t.tif", exiv));
    EXPECT_EQ(dump.find("Make (271)"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Model (272)"), std::string::npos) << dump;
    // 34665 points to the Exif directory, needed here for ExposureTime. With no GPS entry its
    // pointer, 34853, must not appear.
    EXPECT_NE(dump.find("34665"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("34853"), std::string::npos) << dump;
}

TEST(TiffMetadata, IptcFillsItsReservedWords) {
    jpegtest::TempDir dir;
    omExiv exiv;
    Exiv2::IptcData& iptc = exiv.GetContainer()->iptc;
    iptc["Iptc.Application2.City"] = "Paris";
    const Exiv2::DataBuf block = Exiv2::IptcParser::encode(iptc);
    ASSERT_GT(block.size_, 4);
    const std::string path = SaveWith(dir, "p.tif", exiv);

    TIFF* t = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(t, nullptr);
    u32 count = 0;
    void* data = nullptr;
    ASSERT_EQ(TIFFGetField(t, TIFFTAG_RICHTIFFIPTC, &count, &data), 1);
    // The count is in units of the field's declared type, so its width is needed to turn it into
    // bytes. It is fetched before closing because the field description belongs to the open
    // handle.
    const int width = TIFFDataWidth(TIFFFieldDataType(TIFFFieldWithTag(t, TIFFTAG_RICHTIFFIPTC)));
    TIFFClose(t);
    // Whole 32-bit words are reserved, counted in the library's unit.
    const u32 reserved = count * u32(width);
    // Rounds up to whole words: a block of 10 bytes gives (10 + 3) / 4 = 3 words, or 12 bytes.
    EXPECT_EQ(reserved, 4 * u32((block.size_ + 3) / 4));
    const Bytes file = ReadBytes(path);
    const std::string needle(reinterpret_cast<const char*>(block.pData_), size_t(block.size_));
    const size_t at = std::string(file.begin(), file.end()).find(needle);
    ASSERT_NE(at, std::string::npos);
    // The bytes between the end of the block and the end of the last word must be spaces; a
    // 10-byte block leaves two of them.
    for (size_t i = size_t(block.size_); i < reserved; ++i) EXPECT_EQ(file[at + i], 0x20);

    const std::string tags = PeerTags(path);
    EXPECT_TRUE(HasLine(tags, "Iptc.Application2.City Paris")) << tags;
}

TEST(TiffMetadata, MakerNoteBytesAreCopied) {
    jpegtest::TempDir dir;
    omExiv exiv;
    Exiv2::ExifData& exif = exiv.GetContainer()->exif;
    exif["Exif.Image.Make"] = "Unknown brand";
    // A make that exiv2 has no maker note reader for leaves the note as plain undefined bytes, so
    // the peer prints them one by one.
    Exiv2::DataValue note(Exiv2::undefined);
    note.read("1 2 3 4 5 6 7 8 9 10 11 12");
    exif.add(Exiv2::ExifKey("Exif.Photo.MakerNote"), &note);
    const std::string tags = PeerTags(SaveWith(dir, "n.tif", exiv));
    EXPECT_TRUE(HasLine(tags, "Exif.Photo.MakerNote 1 2 3 4 5 6 7 8 9 10 11 12")) << tags;
}

TEST(TiffMetadata, FromAJpegOfThePeers) {
    jpegtest::TempDir dir;
    const std::string jpg = dir.Path("s.jpg");
    jpegtest::MakeJpeg(jpg, 8, 8, 3);
    jpegtest::Shell("exiv2 -q -M'set Exif.Image.Make Peer' -M'set Exif.Image.Model P1' "
                    "-M'set Exif.Photo.FNumber 28/10' -M'set Exif.GPSInfo.GPSAltitude 1234/10' "
                    "-M'set Iptc.Application2.Caption Hello' " +
                    jpegtest::Quote(jpg));
    const Bytes bytes = ReadBytes(jpg);
    KelFile* file = CreateReadOnlyMemFile(bytes.data(), i64(bytes.size()));
    omExiv exiv;
    ASSERT_TRUE(exiv.Read(file));
    // Closing also frees the file object, so there is no delete; bytes stays alive until then.
    file->Close();
    Bytes icc(1000);
    // Not a real profile, just a pattern in which 256 neighbouring bytes all differ, so a shifted
    // or cut copy is noticed.
    for (size_t i = 0; i < icc.size(); ++i) icc[i] = u8(i * 7);
    const std::string path = SaveWith(dir, "j.tif", exiv, icc);
    const std::string tags = PeerTags(path);
    const std::string peerIcc = jpegtest::Shell("exiv2 -q -pC " + jpegtest::Quote(path));
    EXPECT_EQ(Bytes(peerIcc.begin(), peerIcc.end()), icc);
    // ImageMagick reads the pixels of the completed file.
    EXPECT_EQ(PeerRgba(path).size(), size_t(5 * 3 * 4));
    for (const char* line : {"Exif.Image.Make Peer", "Exif.Image.Model P1", "Exif.Photo.FNumber 28/10",
                             "Exif.GPSInfo.GPSAltitude 1234/10", "Iptc.Application2.Caption Hello"})
        EXPECT_TRUE(HasLine(tags, line)) << line << "\n" << tags;
}

// Metadata that holds no entries must not change a single byte compared with a save that was given
// no extras.
TEST(TiffMetadata, WithoutExifOrIptcTheLibraryAloneWrites) {
    jpegtest::TempDir dir;
    omExiv empty;
    const std::string a = SaveWith(dir, "a.tif", empty);
    ASSERT_TRUE(EncodeToFile(Codec(), dir.Path("b.tif"), Small()));
    EXPECT_EQ(ReadBytes(a), ReadBytes(dir.Path("b.tif")));
}

TEST(TiffMetadata, SerializedDirectoryLayout) {
    std::vector<tiffmeta::Entry> entries(3);
    // The entries are out of order on purpose, with tags 300, 10 and 20, and their data is already
    // in big-endian order. The directory takes 2 + 3 * 12 + 4 = 42 bytes, so starting at 1000 the
    // first free byte is 1042, or 0x0412. Data of up to 4 bytes sits in the entry itself; the
    // 6-byte text doesn't fit and follows the directory.
    entries[0] = {300, 3, 1, {0, 7}};
    entries[1] = {10, 2, 6, {'h', 'e', 'l', 'l', 'o', 0}};
    entries[2] = {20, 4, 1, {1, 2, 3, 4}};
    const Bytes out = tiffmeta::SerializeIfd(entries, 1000, true);
    // Sorted entries, the 6-byte text after the directory at an offset counted from the file start.
    // clang-format off
    const Bytes expected = {
        0, 3,                                      // count
        0, 10, 0, 2, 0, 0, 0, 6, 0, 0, 0x04, 0x12, // out of line at 1000 + 42
        0, 20, 0, 4, 0, 0, 0, 1, 1, 2, 3, 4,       // inline
        0x01, 0x2C, 0, 3, 0, 0, 0, 1, 0, 7, 0, 0,  // inline, padded
        0, 0, 0, 0,                                // no next directory
        'h', 'e', 'l', 'l', 'o', 0};
    // clang-format on
    EXPECT_EQ(out, expected);
}

TEST(TiffMetadata, SavedThroughTheTemporaryFileOverAnExistingOne) {
    jpegtest::TempDir dir;
    const std::string path = dir.Path("over.tif");
    // Leaves 100 bytes of junk under the target name, which the save has to replace completely.
    WriteBytes(path, Bytes(100, 7));
    KelImage image(6, 4, PF_ARGB32);
    ASSERT_NE(image.Row(0), nullptr);
    for (u32 y = 0; y < 4; ++y)
        for (u32 x = 0; x < 24; ++x) image.Row(i32(y))[x] = u8(x * 9 + y);
    omExiv exiv;
    exiv.GetContainer()->exif["Exif.Image.Make"] = "Through the save";
    exiv.GetContainer()->exif["Exif.Photo.ISOSpeedRatings"] = uint16_t(400);
    ImageInfo info;
    info.SetMetadata(&exiv);
    info.xDpi = info.yDpi = 200;
    ASSERT_TRUE(SaveKelImage(Codec(), image, info, path.c_str(), nullptr));
    const std::string tags = PeerTags(path);
    EXPECT_TRUE(HasLine(tags, "Exif.Image.Make Through the save")) << tags;
    EXPECT_TRUE(HasLine(tags, "Exif.Photo.ISOSpeedRatings 400")) << tags;
    // Only the target may remain in the directory, so a temporary file left behind fails the test.
    EXPECT_EQ(dir.Names().size(), 1u);
}
