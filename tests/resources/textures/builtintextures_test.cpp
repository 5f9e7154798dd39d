/*
 * Checks the texture archive built into the program, first as raw bytes and then through the file
 * store opened on it. The blob is a 4-byte directory length, the directory records and then the
 * JPEG files in the same order. The store tests open, list and query the files by name, with
 * letter case ignored and the backslash as separator. The last test tries to write through the
 * store and compares the blob with a copy taken beforehand.
 */
#include "image/builtintextures.h"
#include "image/kelfile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The stored name, with folder and backslash, and the length of the JPEG file in bytes.
struct Texture {
    const char* name;
    u32 size;
};

// The order is part of the test: the blob's records are walked in this order, the offsets are
// running sums of these sizes, and the listings are compared in it too.
const Texture kTextures[] = {
    {"textures\\Canvas 1.jpg", 23007},    {"textures\\Canvas 2.jpg", 20664},
    {"textures\\Canvas 3.jpg", 21002},    {"textures\\Cracks.jpg", 17597},
    {"textures\\Crosshatch.jpg", 22311},  {"textures\\Sandstone 1.jpg", 20572},
    {"textures\\Sandstone 2.jpg", 16903}, {"textures\\Stitching 1.jpg", 17607},
    {"textures\\Stitching 2.jpg", 90317},
};

// Copies the bytes because the numbers follow names of varying length and need not be aligned: the
// first one stands 4 + 21 + 1 = 26 bytes into the blob. The value is taken in the machine's own
// byte order.
u32 Load32(const u8* p) {
    u32 v;
    std::memcpy(&v, p, 4);
    return v;
}

// Works byte by byte, which suits the plain ASCII names of the table.
std::string Changed(const char* name, bool upper) {
    std::string s = name;
    for (char& c : s) c = char(upper ? toupper(c) : tolower(c));
    return s;
}

} // namespace

TEST(BuiltinTextures, BlobHoldsTheNineFilesBackToBack) {
    const u8* blob = BuiltinTextureBlob();
    // Nine records of name, NUL and three numbers: 3 x 34 + 32 + 36 + 4 x 37 bytes.
    ASSERT_EQ(Load32(blob), 318u);
    // 4 + 318 + the nine sizes (249980 bytes).
    ASSERT_EQ(BuiltinTextureBlobSize(), 250302u);
    const u8* record = blob + 4;
    // Offsets count from the end of the 4-byte length, not from the start of the blob. The first
    // file has offset 318 and so begins at byte 322; the second has 318 + 23007 = 23325.
    u32 expectedOffset = 318;
    for (const Texture& t : kTextures) {
        SCOPED_TRACE(t.name);
        ASSERT_STREQ(reinterpret_cast<const char*>(record), t.name);
        const u8* numbers = record + std::strlen(t.name) + 1;
        EXPECT_EQ(Load32(numbers), expectedOffset);
        EXPECT_EQ(Load32(numbers + 4), t.size);
        EXPECT_EQ(Load32(numbers + 8), 0u) << "stored entries are not owned";
        expectedOffset += t.size;
        record = numbers + 12;
    }
    EXPECT_EQ(record, blob + 4 + 318);
    EXPECT_EQ(4 + expectedOffset, BuiltinTextureBlobSize());
}

TEST(BuiltinTextures, EachTextureReadsBackAsAJfifFileInAnyLetterCase) {
    std::unique_ptr<DataFileSys> store(OpenBuiltinTextureStore());
    ASSERT_EQ(store->EntryCount(), 9u);
    for (const Texture& t : kTextures) {
        for (bool upper : {false, true}) {
            const std::string name = Changed(t.name, upper);
            SCOPED_TRACE(name);
            EXPECT_TRUE(store->FileExists(name.c_str()));
            KelFile* f = store->OpenRead(name.c_str());
            ASSERT_NE(f, nullptr);
            ASSERT_EQ(f->GetSize(), i64(t.size));
            std::vector<u8> bytes(t.size);
            ASSERT_EQ(f->Read(bytes.data(), t.size), t.size);
            const u8 start[] = {0xFF, 0xD8, 0xFF, 0xE0};
            EXPECT_EQ(std::memcmp(bytes.data(), start, 4), 0) << "start of image, then the JFIF segment";
            // The name comes after the two markers and the 2-byte segment length, hence 6; the
            // fifth byte compared is its closing NUL.
            EXPECT_EQ(std::memcmp(bytes.data() + 6, "JFIF", 5), 0);
            EXPECT_EQ(bytes[t.size - 2], 0xFF);
            EXPECT_EQ(bytes[t.size - 1], 0xD9) << "end of image";
            // The read above has left the position at the end, and the mapping must still start at
            // the first byte.
            const u8* mapped = f->Map();
            ASSERT_NE(mapped, nullptr);
            EXPECT_EQ(std::memcmp(mapped, bytes.data(), t.size), 0);
            f->Close();
        }
    }
    EXPECT_FALSE(store->FileExists("textures/Cracks.jpg")) << "the separator is the backslash";
    EXPECT_FALSE(store->FileExists("Cracks.jpg"));
}

TEST(BuiltinTextures, FolderAndListing) {
    std::unique_ptr<DataFileSys> store(OpenBuiltinTextureStore());
    // A folder is found with or without its closing backslash, but "text", a mere beginning of its
    // name, and the empty path are not folders.
    struct Dir {
        const char* path;
        bool exists;
    } dirs[] = {{"textures", true}, {"TEXTURES\\", true}, {"Textures", true}, {"text", false}, {"", false}};
    for (const Dir& d : dirs) EXPECT_EQ(store->DirExists(d.path), d.exists) << d.path;

    // Flags 0 asks for bare file names, 2 for the folder, given once and not once for each file,
    // and 4 for names with their folder, which are filled in from kTextures below.
    struct Listing {
        int flags;
        std::vector<std::string> names;
    } listings[] = {
        {0,
         {"Canvas 1.jpg", "Canvas 2.jpg", "Canvas 3.jpg", "Cracks.jpg", "Crosshatch.jpg", "Sandstone 1.jpg",
          "Sandstone 2.jpg", "Stitching 1.jpg", "Stitching 2.jpg"}},
        {2, {"textures\\"}},
        {4, {}},
    };
    for (const Texture& t : kTextures) listings[2].names.push_back(t.name);
    for (const Listing& l : listings) {
        Strings list;
        EXPECT_EQ(store->ListFiles("textures\\*.jpg", &list, l.flags), int(l.names.size())) << l.flags;
        std::vector<std::string> got;
        for (u32 i = 0; i < list.Count(); i++) got.push_back(list[i].Text());
        EXPECT_EQ(got, l.names) << l.flags;
    }
}

TEST(BuiltinTextures, WritesAreRefusedAndTheBlobStaysAsBuilt) {
    const std::vector<u8> before(BuiltinTextureBlob(), BuiltinTextureBlob() + BuiltinTextureBlobSize());
    std::unique_ptr<DataFileSys> store(OpenBuiltinTextureStore());
    KelFile* f = store->OpenRead("textures\\Canvas 1.jpg");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Write("\0\0\0\0", 4), 0u);
    // Origin 2 is the end of the file: appending must be refused just as overwriting at the start
    // was, and the size must not grow.
    f->Seek(0, 2);
    EXPECT_EQ(f->WriteText("more", KelFile::kEndNone), 0u);
    EXPECT_EQ(f->GetSize(), 23007);
    f->Close();
    // The changed letter case shows that these calls refuse a file the store does hold, not merely
    // a name it fails to find.
    EXPECT_EQ(store->OpenReadWrite("TEXTURES\\CANVAS 1.JPG"), nullptr);
    EXPECT_EQ(store->CreateFile("textures\\canvas 1.jpg", 0, 0), nullptr);
    EXPECT_FALSE(store->WriteLines("textures\\Cracks.jpg", Strings(), 0, 3));
    EXPECT_TRUE(std::memcmp(before.data(), BuiltinTextureBlob(), before.size()) == 0);
    i64 size = 0;
    EXPECT_TRUE(store->GetFileSize("textures\\Cracks.jpg", &size));
    EXPECT_EQ(size, 17597);
}
