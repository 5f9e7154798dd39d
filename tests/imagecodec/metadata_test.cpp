/*
 * Checks that omMetadata reads, looks up, edits, clones and writes Exif, IPTC and JPEG comment
 * data, and that KelFileIo lets Exiv2 work on a KelFile. Most metadata tests build a tagged JPEG
 * with command-line tools, read it through a KelFile and inspect the MetadataContainer behind
 * GetContainer(); the tests of numeric edits build their Exif entries in memory instead. The write
 * tests let separate tools and the directory listing judge the result. Rules that return
 * throughout are that a read puts the file position back and that a failure leaves outputs and
 * files unchanged. The tools cjpeg, djpeg, exiftool and exiv2 have to be on the path.
 */
#include "imagecodec/codeclog.h"
#include "imagecodec/exiv2_private.h"
#include "imagecodec/imageinfo.h"
#include "imagecodec/kelfileio.h"
#include "imagecodec/metadata.h"

#include "image/bufferedfile.h"
#include "image/diskfilesys.h"
#include "image/kelfile.h"
#include "image/memfile.h"

#include "jpeg_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace jpegtest;

namespace {

// Lets a unique_ptr end a KelFile through Close() instead of delete, also when an ASSERT leaves
// the test early.
struct CloseFile {
    void operator()(KelFile* f) const {
        if (f) f->Close();
    }
};
using FilePtr = std::unique_ptr<KelFile, CloseFile>;

// A JPEG with Exif (IFD0 and the Exif sub-IFD), IPTC and a comment, written by exiftool.
std::string MakeTaggedJpeg(const TempDir& dir, const std::string& name) {
    std::string path = dir.Path(name);
    MakeJpeg(path, 16, 8, 3);
    // Keywords is given twice on purpose, which makes two IPTC entries with the same key. Without
    // -overwrite_original exiftool would leave a backup beside the picture, and the tests that
    // compare the folder's names would fail.
    Shell("exiftool -q -overwrite_original -Make=Acme '-Model=X 1' -XResolution=300 -YResolution=300 "
          "-ResolutionUnit=inches -IPTC:Keywords=alpha -IPTC:Keywords=beta -IPTC:City=Oslo "
          "'-Comment=hello there' -ExifImageWidth=16 -ExifImageHeight=8 " +
          Quote(path));
    return path;
}

std::string ExifText(const omMetadata& m, const char* key) {
    const MetadataContainer* c = m.GetContainer();
    auto it = c->exif.findKey(Exiv2::ExifKey(key));
    return it == c->exif.end() ? std::string("<none>") : it->toString();
}

// Counts instead of looking up, since an IPTC key such as Keywords may occur several times and
// findKey would show just the first.
int IptcCount(const omMetadata& m, const char* key) {
    const MetadataContainer* c = m.GetContainer();
    int n = 0;
    for (const auto& d : c->iptc)
        if (d.key() == key) n++;
    return n;
}

struct FileKind {
    const char* name;
    // The caller supplies keep so that the bytes behind a memory file live in the caller's scope.
    // Declare it before the FilePtr: locals are destroyed in reverse order, so the file is then
    // closed before its bytes go.
    KelFile* (*open)(FileSys& disk, const std::string& path, Bytes& keep);
};

// The same path opened in three ways, so one expectation can be run against each kind of KelFile.
// The lambdas capture nothing, which is what lets them convert to the plain function pointer in
// FileKind.
const FileKind kKinds[] = {
    {"disk", [](FileSys& disk, const std::string& path, Bytes&) { return disk.OpenRead(path.c_str()); }},
    {"memory",
     [](FileSys&, const std::string& path, Bytes& keep) -> KelFile* {
         keep = ReadBytes(path);
         return CreateReadOnlyMemFile(keep.data(), i64(keep.size()));
     }},
    {"buffered disk",
     [](FileSys& disk, const std::string& path, Bytes&) {
         KelFile* f = disk.OpenRead(path.c_str());
         // A failed open stays null and reaches the caller's ASSERT_TRUE, instead of being called
         // through here.
         return f ? f->Buffered(0) : nullptr;
     }},
};

class MetadataTest : public ::testing::Test {
protected:
    // googletest builds a new fixture object for each test, so tests can reuse names such as
    // tagged.jpg and compare the whole folder listing.
    TempDir dir;
    std::unique_ptr<FileSys> disk{CreateDiskFileSys()};
};

TEST_F(MetadataTest, ReadsExifIptcAndCommentAndPutsThePositionBack) {
    std::string path = MakeTaggedJpeg(dir, "tagged.jpg");
    i64 size = i64(ReadBytes(path).size());
    for (const FileKind& kind : kKinds) {
        // Start, middle and end of the file. From 7 or from the end, a Read that began at the
        // current position would miss the JPEG start marker, so success shows that it rewinds; the
        // Tell check shows that it then returns.
        for (i64 start : {i64(0), i64(7), size}) {
            SCOPED_TRACE(std::string(kind.name) + " from " + std::to_string(start));
            Bytes keep;
            FilePtr f(kind.open(*disk, path, keep));
            ASSERT_TRUE(f);
            ASSERT_EQ(f->Seek(start, 0), start);
            std::unique_ptr<omMetadata> m(CreateMetadata());
            EXPECT_TRUE(m->Read(f.get()));
            EXPECT_EQ(f->Tell(), start);
            EXPECT_TRUE(m->HasExif());
            EXPECT_TRUE(m->HasIptc());
            EXPECT_EQ(ExifText(*m, "Exif.Image.Make"), "Acme");
            EXPECT_EQ(ExifText(*m, "Exif.Image.Model"), "X 1");
            EXPECT_EQ(IptcCount(*m, "Iptc.Application2.Keywords"), 2);
            EXPECT_EQ(m->GetContainer()->comment, "hello there");
        }
    }
}

// Lookups take a bare tag number with no group, so the cases mix IFD0 tags with one from the Exif
// sub-IFD. Each tag is asked for both as a short and as a float: XResolution, stored as 300/1,
// must give 300 and 300.0.
TEST_F(MetadataTest, TagLookupsFindTheFirstEntryInAnyGroup) {
    std::string path = MakeTaggedJpeg(dir, "tagged.jpg");
    FilePtr f(disk->OpenRead(path.c_str()));
    std::unique_ptr<omMetadata> m(CreateMetadata());
    ASSERT_TRUE(m->Read(f.get()));

    struct Case {
        u16 tag;
        bool found;
        u16 shortValue;
        float floatValue;
    };
    const Case cases[] = {
        {296, true, 2, 2.0f},     // ResolutionUnit, inch
        {282, true, 300, 300.0f}, // XResolution, a rational
        {40962, true, 16, 16.0f}, // PixelXDimension lives in the Exif sub-IFD
        {0x9003, false, 0, 0.0f}, // DateTimeOriginal was never written
        {0xffff, false, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // Start values that no case expects. They prove that a found tag really wrote its result
        // and that a failed lookup left the caller's variable alone.
        u16 s = 12345;
        float v = -1;
        EXPECT_EQ(m->GetShort(c.tag, &s), c.found);
        EXPECT_EQ(m->GetFloat(c.tag, &v), c.found);
        if (c.found) {
            EXPECT_EQ(s, c.shortValue);
            EXPECT_FLOAT_EQ(v, c.floatValue);
        } else {
            EXPECT_EQ(s, 12345);
            EXPECT_EQ(v, -1);
        }
    }
}

TEST_F(MetadataTest, FilesWithoutMetadataReadFalseAndKeepTheirPosition) {
    std::string plainJpeg = dir.Path("plain.jpg");
    MakeJpeg(plainJpeg, 8, 8, 3);
    Bytes noise(300);
    // Gives 11, 48, 85 and so on, modulo 256: repeatable bytes that do not begin with the
    // signature of a picture format.
    for (size_t i = 0; i < noise.size(); i++) noise[i] = u8(i * 37 + 11);
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"png", TinyPng()},
        {"bmp", TinyBmp()},
        {"tga", TinyTga()},
        {"plain jpeg", ReadBytes(plainJpeg)},
        {"noise", noise},
        {"empty", {}},
        {"jpeg start only", {0xff, 0xd8, 0xff}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Exiv2 knows some formats by the extension of the path, so the disk files carry the real one.
        std::string path =
            dir.Path(std::string("file.") + (std::string(c.name) == "plain jpeg" ? "jpg" : c.name));
        // Written for the memory kind too, as every opener in kKinds starts from the path.
        WriteBytes(path, c.bytes);
        for (const FileKind& kind : kKinds) {
            SCOPED_TRACE(kind.name);
            Bytes keep;
            FilePtr f(kind.open(*disk, path, keep));
            ASSERT_TRUE(f);
            // Gives 3 for the longer files and 0 for the empty one, so the start position always
            // exists. The three-byte JPEG start is therefore read with the position already at its
            // end.
            i64 start = std::min<i64>(3, i64(c.bytes.size()));
            f->Seek(start, 0);
            std::unique_ptr<omMetadata> m(CreateMetadata());
            EXPECT_FALSE(m->Read(f.get()));
            EXPECT_EQ(f->Tell(), start);
            EXPECT_FALSE(m->HasExif());
            EXPECT_FALSE(m->HasIptc());
        }
    }
}

TEST_F(MetadataTest, AFileEndingRightAfterASegmentStillReads) {
    std::string path = MakeTaggedJpeg(dir, "tagged.jpg");
    Bytes whole = ReadBytes(path);
    // Cut right after the comment segment, then right after the IPTC segment before it.
    std::string com = "hello there";
    auto at = std::search(whole.begin(), whole.end(), com.begin(), com.end());
    ASSERT_NE(at, whole.end());
    size_t afterComment = size_t(at - whole.begin()) + com.size();
    // A JPEG comment segment puts four bytes before its text: the marker ff fe and a two-byte
    // length. If the text begins at 500, the cuts are at 511, just behind the eleven characters,
    // and at 496, where the preceding segment ends.
    size_t commentStart = size_t(at - whole.begin()) - 4;
    for (size_t cut : {afterComment, commentStart}) {
        SCOPED_TRACE(cut);
        Bytes part(whole.begin(), whole.begin() + long(cut));
        FilePtr f(CreateReadOnlyMemFile(part.data(), i64(part.size())));
        std::unique_ptr<omMetadata> m(CreateMetadata());
        EXPECT_TRUE(m->Read(f.get()));
        EXPECT_EQ(ExifText(*m, "Exif.Image.Make"), "Acme");
        // City survives both cuts because the IPTC segment comes before the comment. The comment
        // itself is not compared, since the second cut removes it.
        EXPECT_EQ(IptcCount(*m, "Iptc.Application2.City"), 1);
        EXPECT_EQ(f->Tell(), 0);
    }
}

// Read's result cannot be worked out from HasExif and HasIptc: here it must be true while both of
// them are false.
TEST_F(MetadataTest, ACommentAloneCountsAsMetadata) {
    std::string path = dir.Path("comment.jpg");
    MakeJpeg(path, 8, 8, 1);
    Shell("exiftool -q -overwrite_original '-Comment=only words' " + Quote(path));
    FilePtr f(disk->OpenRead(path.c_str()));
    std::unique_ptr<omMetadata> m(CreateMetadata());
    EXPECT_TRUE(m->Read(f.get()));
    EXPECT_FALSE(m->HasExif());
    EXPECT_FALSE(m->HasIptc());
    EXPECT_EQ(m->GetContainer()->comment, "only words");
}

TEST_F(MetadataTest, DamagedExifGoesToTheCodecLogAndNotToStderr) {
    std::string path = MakeTaggedJpeg(dir, "tagged.jpg");
    Bytes b = ReadBytes(path);
    // The first IFD0 entry's type becomes one Exif does not define.
    std::string sig = "Exif";
    auto at = std::search(b.begin(), b.end(), sig.begin(), sig.end());
    ASSERT_NE(at, b.end());
    // Skips "Exif" and the two zero bytes after it, which brings the index to the TIFF header.
    size_t tiff = size_t(at - b.begin()) + 6;
    ASSERT_EQ(b[tiff], 'M'); // exiftool writes big-endian
    // The TIFF header takes 8 bytes and IFD0 is taken to follow directly, opening with a 2-byte
    // entry count. Each entry starts with a 2-byte tag and then a 2-byte type, so offsets 2 and 3
    // hold the type, set to 0x007f in big-endian order.
    size_t firstEntry = tiff + 8 + 2;
    b[firstEntry + 2] = 0x00;
    b[firstEntry + 3] = 0x7f;

    // Static because the hook lambda captures nothing and could not reach a local vector. It
    // outlives the test body, hence the clear() for repeated runs in one process.
    static std::vector<std::string> warnings;
    warnings.clear();
    // Drops any message left by earlier work, so the comparison with GetLastCodecMessage below can
    // only be met by this read.
    ClearLastCodecMessage();
    CodecMessageHook old = SetCodecWarningHook([](const char* t) { warnings.push_back(t); });
    testing::internal::CaptureStderr();
    FilePtr f(CreateReadOnlyMemFile(b.data(), i64(b.size())));
    std::unique_ptr<omMetadata> m(CreateMetadata());
    // The result is ignored on purpose: the test is about where the messages go, not about whether
    // damaged Exif counts as read.
    m->Read(f.get());
    std::string err = testing::internal::GetCapturedStderr();
    // The old hook goes back before the first ASSERT, so a failing check cannot return early and
    // leave this test's hook installed.
    SetCodecWarningHook(old);
    EXPECT_EQ(err, "");
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(std::string(GetLastCodecMessage().Text()), warnings.back());
    // Each message is expected as a single line, without a line break at its end.
    EXPECT_EQ(warnings.back().find('\n'), std::string::npos);
    EXPECT_EQ(f->Tell(), 0);
}

// Exif data built in memory, for the operations that change it.
std::unique_ptr<omExiv> ExifWith(const std::vector<std::pair<const char*, const Exiv2::Value*>>& entries) {
    auto m = std::make_unique<omExiv>();
    // Exiv2's add() clones the value, so the entries may point at the caller's locals and one
    // value can serve two keys, as res72 does below.
    for (const auto& [key, value] : entries) m->GetContainer()->exif.add(Exiv2::ExifKey(key), value);
    return m;
}

// Shows numerator and denominator as stored, so 3005000/10000 is not mistaken for an equal
// fraction such as 601/2. A tag of another type yields its type number, which makes an unwanted
// type change visible in the failure text.
std::string RationalOf(const omMetadata& m, const char* key) {
    const MetadataContainer* c = m.GetContainer();
    auto it = c->exif.findKey(Exiv2::ExifKey(key));
    if (it == c->exif.end()) return "<none>";
    if (it->typeId() != Exiv2::unsignedRational) return "<type " + std::to_string(it->typeId()) + ">";
    Exiv2::URational r = it->toRational(0);
    return std::to_string(r.first) + "/" + std::to_string(r.second);
}

TEST_F(MetadataTest, ResolutionAndSizeUpdateOnlyTheTagsThatExist) {
    Exiv2::URationalValue res72;
    res72.read("72/1");
    Exiv2::UShortValue unitCm;
    // Unit 3 means centimetres. The new resolutions are in dots per inch, so the update must also
    // switch the unit to 2, or readers would misjudge the size.
    unitCm.read("3");
    Exiv2::UShortValue width16;
    width16.read("16");

    auto full = ExifWith({{"Exif.Image.XResolution", &res72},
                          {"Exif.Image.YResolution", &res72},
                          {"Exif.Image.ResolutionUnit", &unitCm},
                          {"Exif.Photo.PixelXDimension", &width16}});
    ImageInfo info;
    info.width = 4000;
    info.height = 3000;
    info.xDpi = 300.5;
    info.yDpi = 72.25;
    full->SetImageProperties(info);
    EXPECT_EQ(RationalOf(*full, "Exif.Image.XResolution"), "3005000/10000");
    EXPECT_EQ(RationalOf(*full, "Exif.Image.YResolution"), "722500/10000");
    EXPECT_EQ(ExifText(*full, "Exif.Image.ResolutionUnit"), "2");
    auto px = full->GetContainer()->exif.findKey(Exiv2::ExifKey("Exif.Photo.PixelXDimension"));
    ASSERT_NE(px, full->GetContainer()->exif.end());
    // The width went in as an unsigned short and must come out as an unsigned long, which also has
    // room for widths above 65535.
    EXPECT_EQ(px->typeId(), Exiv2::unsignedLong);
    EXPECT_EQ(px->toLong(0), 4000);
    // A height was supplied in info, but the tag did not exist before, so it must not appear; the
    // count of 4 rules out any other addition.
    EXPECT_EQ(ExifText(*full, "Exif.Photo.PixelYDimension"), "<none>");
    EXPECT_EQ(full->GetContainer()->exif.count(), 4);

    auto empty = std::make_unique<omExiv>();
    empty->SetImageProperties(info);
    EXPECT_FALSE(empty->HasExif());
}

TEST_F(MetadataTest, SetFloatTruncatesToTenThousandths) {
    Exiv2::URationalValue res;
    res.read("1/1");
    struct Case {
        double value;
        const char* stored;
    };
    // The denominator is fixed at 10000 and the numerator is cut, not rounded: 72.123456 gives
    // 721234.56 and stores 721234, and 0.00009 gives 0.9 and stores 0. The numerator is an
    // unsigned 32-bit number, so -5 is held at 0 and 1e12 at 4294967295.
    const Case cases[] = {{300.5, "3005000/10000"},
                          {0.00009, "0/10000"},
                          {72.123456, "721234/10000"},
                          {-5, "0/10000"},
                          {1e12, "4294967295/10000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // A new container for each case, starting from 1/1. No case expects that value, so a
        // SetFloat that did nothing would fail.
        auto m = ExifWith({{"Exif.Image.XResolution", &res}});
        m->SetFloat(282, c.value);
        EXPECT_EQ(RationalOf(*m, "Exif.Image.XResolution"), c.stored);
    }
}

TEST_F(MetadataTest, ACloneIsEqualAndIndependent) {
    std::string path = MakeTaggedJpeg(dir, "tagged.jpg");
    FilePtr f(disk->OpenRead(path.c_str()));
    std::unique_ptr<omMetadata> source(CreateMetadata());
    ASSERT_TRUE(source->Read(f.get()));
    std::unique_ptr<omMetadata> clone(CloneMetadata(source.get()));
    ASSERT_TRUE(clone);
    const MetadataContainer* s = source->GetContainer();
    MetadataContainer* c = clone->GetContainer();
    ASSERT_NE(s, c);
    // Must be an ASSERT: the loop below ends on a alone and moves b along with it, so a shorter
    // clone would send b past its end.
    ASSERT_EQ(c->exif.count(), s->exif.count());
    auto b = c->exif.begin();
    for (auto a = s->exif.begin(); a != s->exif.end(); ++a, ++b) {
        EXPECT_EQ(a->key(), b->key());
        EXPECT_EQ(a->toString(), b->toString());
    }
    ASSERT_EQ(c->iptc.size(), s->iptc.size());
    EXPECT_EQ(c->comment, s->comment);

    // The cast is unchecked and relies on CloneMetadata returning an omExiv. From here each part
    // of the clone is changed (an existing tag, a new tag, IPTC and the comment), and the source
    // must show none of it.
    static_cast<omExiv*>(clone.get())->SetFloat(282, 1.5);
    c->exif["Exif.Image.Artist"] = "someone";
    c->iptc.clear();
    c->comment = "changed";
    EXPECT_EQ(RationalOf(*source, "Exif.Image.XResolution"), "300/1");
    EXPECT_EQ(ExifText(*source, "Exif.Image.Artist"), "<none>");
    EXPECT_TRUE(source->HasIptc());
    EXPECT_EQ(s->comment, "hello there");
}

TEST_F(MetadataTest, WriteCarriesEverythingIntoAnotherJpegAndKeepsItsPixels) {
    std::string source = MakeTaggedJpeg(dir, "tagged.jpg");
    std::string target = dir.Path("target.jpg");
    MakeJpeg(target, 24, 16, 3, "-quality 80");
    // Hashes the decoded pixels and not the file, whose bytes have to change when metadata is
    // added.
    std::string pixelsBefore = Shell("djpeg -ppm " + Quote(target) + " | md5sum");

    FilePtr f(disk->OpenRead(source.c_str()));
    std::unique_ptr<omMetadata> m(CreateMetadata());
    ASSERT_TRUE(m->Read(f.get()));
    m->Write(target.c_str());

    // exiv2 pads its columns with spaces; tr squeezes each run to one, so the searches below can
    // expect key, one space, value.
    std::string tags = Shell("exiv2 -q -Pkv " + Quote(target) + " | tr -s ' '");
    EXPECT_NE(tags.find("Exif.Image.Make Acme"), std::string::npos) << tags;
    EXPECT_NE(tags.find("Iptc.Application2.Keywords alpha"), std::string::npos) << tags;
    EXPECT_NE(tags.find("Iptc.Application2.Keywords beta"), std::string::npos) << tags;
    EXPECT_EQ(Shell("exiftool -s3 -Comment " + Quote(target)), "hello there\n");
    EXPECT_EQ(Shell("djpeg -ppm " + Quote(target) + " | md5sum"), pixelsBefore);
    // Nothing is left beside the target.
    std::vector<std::string> names = dir.Names();
    std::sort(names.begin(), names.end());
    // A temporary file left by Write would show up as an extra name. This also relies on MakeJpeg
    // removing its intermediate picture.
    EXPECT_EQ(names, (std::vector<std::string>{"tagged.jpg", "target.jpg"}));
}

TEST_F(MetadataTest, WriteKeepsTheFilePermissions) {
    std::string source = MakeTaggedJpeg(dir, "tagged.jpg");
    std::string target = dir.Path("target.jpg");
    MakeJpeg(target, 24, 16, 3, "-quality 80");
    FilePtr f(disk->OpenRead(source.c_str()));
    std::unique_ptr<omMetadata> m(CreateMetadata());
    ASSERT_TRUE(m->Read(f.get()));
    // Two different modes, because a rewritten file that merely got some default mode could match
    // one of them by chance, but not both.
    for (std::filesystem::perms mode : {std::filesystem::perms(0644), std::filesystem::perms(0600)}) {
        std::filesystem::permissions(target, mode);
        m->Write(target.c_str());
        EXPECT_EQ(std::filesystem::status(target).permissions() & std::filesystem::perms::mask, mode)
            << int(mode);
    }
}

TEST_F(MetadataTest, AFailedWriteLeavesTheFileAsItWas) {
    std::unique_ptr<omMetadata> m(CreateMetadata());
    // Set directly, without a Read, so that there is something to write and the failure comes from
    // the target.
    m->GetContainer()->comment = "words";
    std::string text = dir.Path("notes.jpg");
    Bytes words = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    WriteBytes(text, words);
    EXPECT_ANY_THROW(m->Write(text.c_str()));
    EXPECT_EQ(ReadBytes(text), words);
    // A missing target must throw and must not be created; the listing below would show it, along
    // with any temporary file.
    EXPECT_ANY_THROW(m->Write(dir.Path("missing.jpg").c_str()));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"notes.jpg"});
}

} // namespace

namespace {

// A memory file whose mapping fails, as a file system without mappings does.
class UnmappableFile : public KelFile {
public:
    // Takes the bytes by value and moves them in, so the file owns its data and does not depend on
    // the caller's vector.
    explicit UnmappableFile(Bytes bytes) : KelFile(FileSys::ModeRead), bytes_(std::move(bytes)) {}
    u32 Read(void* buffer, u32 count) override {
        // Limits the count to what is left: with 5 bytes and the position at 3, a request for 10
        // gives 2. At the end it gives 0.
        const u32 n = u32(std::min<i64>(count, std::max<i64>(0, i64(bytes_.size()) - pos_)));
        std::memcpy(buffer, bytes_.data() + pos_, n);
        pos_ += n;
        return n;
    }
    u32 Write(const void*, u32) override { return 0; }
    i64 Tell() override { return pos_; }
    i64 GetSize() override { return i64(bytes_.size()); }
    i64 Seek(i64 offset, int origin) override {
        // Clamps instead of failing and returns where it landed, so a caller notices a bad seek
        // only by comparing positions. With 5 bytes, Seek(9, 0) returns 5. This keeps pos_ between
        // 0 and the size, which Read's pointer arithmetic needs.
        pos_ = std::clamp<i64>((origin == 1   ? pos_
                                : origin == 2 ? i64(bytes_.size())
                                              : 0) +
                                   offset,
                               0, i64(bytes_.size()));
        return pos_;
    }

protected:
    // Null is how a failed mapping is reported; KelFileIo is expected to turn it into an
    // exception.
    const u8* DoMap() override { return nullptr; }
    void DoUnmap() override {}

private:
    Bytes bytes_;
    i64 pos_ = 0;
};

TEST(KelFileIoTest, SeeksSucceedOnlyWhereTheFileLands) {
    Bytes b(100);
    for (size_t i = 0; i < b.size(); i++) b[i] = u8(i);
    FilePtr f(CreateReadOnlyMemFile(b.data(), i64(b.size())));
    f->Seek(40, 0);
    KelFileIo io(f.get());
    EXPECT_EQ(io.tell(), 0); // rewound
    struct Case {
        long offset;
        Exiv2::BasicIo::Position from;
        int result;
        long position; // afterwards
    };
    // The order matters, as each case starts where the one before ended: 10, then 5 further is 15,
    // then 15 back is 0. A failed seek returns 1 but may still move: 101 from the start ends at
    // 100, while -1 from the start leaves the position at 100.
    const Case cases[] = {
        {10, Exiv2::BasicIo::beg, 0, 10},   {5, Exiv2::BasicIo::cur, 0, 15},
        {-15, Exiv2::BasicIo::cur, 0, 0},   {-1, Exiv2::BasicIo::cur, 1, 0},
        {0, Exiv2::BasicIo::end, 0, 100},   {-100, Exiv2::BasicIo::end, 0, 0},
        {101, Exiv2::BasicIo::beg, 1, 100}, {1, Exiv2::BasicIo::end, 1, 100},
        {-1, Exiv2::BasicIo::beg, 1, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + " from " + std::to_string(int(c.from)));
        EXPECT_EQ(io.seek(c.offset, c.from), c.result);
        EXPECT_EQ(io.tell(), c.position);
    }
}

TEST(KelFileIoTest, ReadsStopAtTheEndAndNeverOverAllocate) {
    Bytes b(100);
    for (size_t i = 0; i < b.size(); i++) b[i] = u8(i * 3);
    FilePtr f(CreateReadOnlyMemFile(b.data(), i64(b.size())));
    KelFileIo io(f.get());
    EXPECT_EQ(io.size(), 100u);
    ASSERT_EQ(io.seek(90, Exiv2::BasicIo::beg), 0);
    EXPECT_FALSE(io.eof());
    // A length field claiming a gigabyte gets what the file has.
    Exiv2::DataBuf buf = io.read(1L << 30);
    // Only 10 of the 100 bytes lie behind position 90, so the buffer is sized by the remainder and
    // not by the request.
    ASSERT_EQ(buf.size_, 10);
    EXPECT_EQ(buf.pData_[0], b[90]);
    EXPECT_EQ(buf.pData_[9], b[99]);
    // The end counts as reached right after the last byte, before any further read.
    EXPECT_TRUE(io.eof());
    EXPECT_EQ(io.getb(), EOF);
    EXPECT_EQ(io.read(10).size_, 0);
    io.seek(99, Exiv2::BasicIo::beg);
    // The byte is 99 * 3 modulo 256, which is 41. getb returns an int, so a real byte stays
    // distinct from EOF.
    EXPECT_EQ(io.getb(), b[99]);
    Exiv2::byte out[4] = {1, 2, 3, 4};
    EXPECT_EQ(io.putb(7), EOF); // read-only file
    EXPECT_EQ(io.write(out, 4), 0);
    // A negative length must give an empty buffer and not turn into a huge unsigned size.
    EXPECT_EQ(io.read(-5).size_, 0);
}

TEST(KelFileIoTest, MappingsAreBalancedAndAFailedOneThrows) {
    Bytes b = {1, 2, 3, 4, 5};
    FilePtr f(CreateReadOnlyMemFile(b.data(), i64(b.size())));
    {
        KelFileIo io(f.get());
        const Exiv2::byte* p = io.mmap();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p[4], 5);
        io.mmap();
        // Each mmap() adds one to the file's count, even when a mapping already exists, and each
        // munmap() takes one away.
        EXPECT_EQ(f->MapCount(), 2u);
        EXPECT_EQ(io.munmap(), 0);
        EXPECT_EQ(f->MapCount(), 1u);
        // Asking for a writable mapping must throw. One earlier mapping is still open here, and
        // the end of the scope has to release it, which the zero count below confirms.
        EXPECT_THROW(io.mmap(true), Exiv2::AnyError);
    }
    EXPECT_EQ(f->MapCount(), 0u);

    FilePtr u(new UnmappableFile(b));
    // A position other than 0, so that the last check can tell whether it came back after
    // KelFileIo rewound the file.
    u->Seek(3, 0);
    {
        KelFileIo io(u.get());
        EXPECT_THROW(io.mmap(), Exiv2::AnyError);
    }
    // The failed mapping must not be counted, or the file would look mapped for good. The inner
    // scope ends first, so both checks see the state after KelFileIo's destructor.
    EXPECT_EQ(u->MapCount(), 0u);
    EXPECT_EQ(u->Tell(), 3);
}

} // namespace
