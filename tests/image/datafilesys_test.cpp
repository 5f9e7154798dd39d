/*
 * Checks a store of named byte entries that is loaded from one packed blob, or starts empty, and
 * is then read, listed, written, renamed, logged and copied through a file interface. Most tests
 * build a blob from a small item list, open a store over it and compare what comes back by name
 * with the item's bytes. The flag given when the store is created decides whether entries lie in
 * the caller's blob, read-only, or in a writable copy. Where a blob is passed, it is declared
 * before the store and so outlives it. Written data becomes visible under its name when the file
 * is closed, so each write is followed by a close before the check.
 */
#include "image/datafileblob.h"
#include "image/datafilesys.h"
#include "image/memfile.h"

#include "file_test_support.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace filetest;

namespace {

// The length of an entry comes from the string object, so an empty item is a real entry of zero
// bytes.
struct Item {
    const char* name;
    std::string bytes;
};

// The mix is deliberate for lookups and listings: two spellings of the same folders, one entry
// without a folder, one empty file, and an order that is not alphabetical by full name, so a
// listing that sorted would show.
const std::vector<Item> kItems = {
    {"img\\A.bin", "0123456789"}, {"img\\sub\\B.txt", "line1\r\nline2"},
    {"Top.txt", "top"},           {"img\\c.bin", ""},
    {"IMG\\Sub\\d.txt", "d"},
};

Bytes MakeBlob(const std::vector<Item>& items = kItems) {
    std::vector<DataFileBlobEntry> entries;
    // The entries point into the items' own strings. Iterating by reference is required: a copy
    // made per turn would be gone before the blob is built.
    for (const Item& it : items)
        entries.push_back({it.name, reinterpret_cast<const u8*>(it.bytes.data()), u32(it.bytes.size())});
    ByteBuffer out;
    EXPECT_TRUE(BuildDataFileBlob(entries.data(), entries.size(), &out));
    // The bytes are copied out because the buffer frees its block when it leaves scope.
    return Bytes(out.data, out.data + out.size);
}

// A name that cannot be opened gives a marker text, so it stays distinct from an entry that exists
// and is empty.
std::string ReadEntry(FileSys* fs, const char* name) {
    KelFile* f = fs->OpenRead(name);
    if (!f) return "(none)";
    const Bytes b = ReadRest(f);
    f->Close();
    return std::string(b.begin(), b.end());
}

// Starting at a later index skips names that were in the list before the call under test.
std::vector<std::string> Listed(const Strings& list, u32 from = 0) {
    std::vector<std::string> out;
    for (u32 i = from; i < list.Count(); i++) out.push_back(list[i].Text());
    return out;
}

using Names = std::vector<std::string>;

} // namespace

TEST(DataFileBlob, WritesIndexThenFilesWithoutGaps) {
    if constexpr (std::endian::native != std::endian::little)
        GTEST_SKIP() << "numbers below are little-endian";
    // Offsets count from the byte after the four-byte length word, as N does. Offset 31 is
    // therefore blob byte 35, where "hi" starts, and the whole blob is 4 + 31 + 5 = 40 bytes. The
    // 12 bytes after each name's terminator are the offset, the size and four zero bytes.
    const Bytes blob = MakeBlob({{"a\\x", "hi"}, {"bc", "xyz"}});
    // Records of 3 + 1 + 12 and 2 + 1 + 12 bytes: N = 31, the first file at 31, the second at 33.
    const Bytes expected = {31, 0, 0, 0, 'a', '\\', 'x', 0,   31,  0,   0,   0,  2, 0,
                            0,  0, 0, 0, 0,   0,    'b', 'c', 0,   33,  0,   0,  0, 3,
                            0,  0, 0, 0, 0,   0,    0,   'h', 'i', 'x', 'y', 'z'};
    EXPECT_EQ(blob, expected);
}

TEST(DataFileSys, LooksEntriesUpWithoutRegardToCase) {
    const Bytes blob = MakeBlob();
    std::unique_ptr<DataFileSys> fs(CreateDataFileSys(blob.data(), blob.size(), false));
    EXPECT_EQ(fs->EntryCount(), 5u);
    EXPECT_EQ(fs->GetCapabilities(), 0u);
    struct Case {
        const char* name;
        const char* contents; // null: no such entry
    } cases[] = {
        {"img\\A.bin", "0123456789"},
        {"IMG\\a.BIN", "0123456789"},
        {"Img\\Sub\\b.TXT", "line1\r\nline2"},
        {"top.TXT", "top"},
        {"img\\c.bin", ""},
        {"img/A.bin", nullptr}, // the separator is the backslash alone
        {"img\\A.bi", nullptr},
        {"A.bin", nullptr},
        {"img\\A.bin ", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fs->FileExists(c.name), c.contents != nullptr);
        // Opening, existence and size must agree for every name, so a lookup that ignores case in
        // one of them but not in another fails here.
        EXPECT_EQ(ReadEntry(fs.get(), c.name), c.contents ? c.contents : "(none)");
        i64 size = -1;
        EXPECT_EQ(fs->GetFileSize(c.name, &size), c.contents != nullptr);
        if (c.contents) {
            // strlen fits because none of the expected contents holds a zero byte.
            EXPECT_EQ(size, i64(std::strlen(c.contents)));
        }
    }
}

TEST(DataFileSys, FoldersExistAsNameParts) {
    const Bytes blob = MakeBlob();
    std::unique_ptr<DataFileSys> fs(CreateDataFileSys(blob.data(), blob.size(), false));
    // Folders have no records of their own; one exists when some entry name starts with it,
    // ignoring case, followed by a backslash. So "im" fails although "img\A.bin" starts with it,
    // "sub" fails because it is not at the start of a name, and one trailing backslash is accepted
    // but not two.
    struct Case {
        const char* path;
        bool exists;
    } cases[] = {
        {"img", true},      {"IMG\\", true}, {"im", false},      {"img\\sub", true}, {"img\\SUB\\", true},
        {"img\\su", false}, {"", false},     {"Top.txt", false}, {"sub", false},     {"img\\\\", false},
    };
    for (const Case& c : cases) EXPECT_EQ(fs->DirExists(c.path), c.exists) << c.path;
    EXPECT_TRUE(fs->MakeDir("anything"));
}

TEST(DataFileSys, ListsNamesFoldersAndFullNames) {
    const Bytes blob = MakeBlob();
    std::unique_ptr<DataFileSys> fs(CreateDataFileSys(blob.data(), blob.size(), false));
    // The flags add up: 1 takes in subfolders, 2 lists folders instead of files, 4 gives full
    // names, so 5 is full names from the whole subtree. What follows the last backslash of the
    // pattern does not filter, as "img\x" shows. Names come in blob order, and a folder keeps its
    // first spelling: with flags 3, "IMG\Sub\" adds nothing after "img\sub\".
    struct Case {
        const char* pattern;
        int flags;
        Names names;
    } cases[] = {
        {"img\\*", 0, {"A.bin", "c.bin"}},
        {"img\\", 4, {"img\\A.bin", "img\\c.bin"}},
        {"IMG\\SUB\\", 0, {"B.txt", "d.txt"}},
        {"img\\x", 1, {"A.bin", "B.txt", "c.bin", "d.txt"}},
        {"img\\", 5, {"img\\A.bin", "img\\sub\\B.txt", "img\\c.bin", "IMG\\Sub\\d.txt"}},
        {"img\\", 2, {"img\\"}},
        {"img\\", 3, {"img\\", "img\\sub\\"}},
        {"*", 0, {"Top.txt"}},
        {"", 1, {"A.bin", "B.txt", "Top.txt", "c.bin", "d.txt"}},
        {"", 3, {"img\\", "img\\sub\\", ""}},
        {"nothing\\", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " flags " + std::to_string(c.flags));
        Strings list;
        // Folders are listed once among the names this call appends, whatever was there before.
        list.Add("img\\");
        // The result counts the names this call appended, not the length of the list.
        EXPECT_EQ(fs->ListFiles(c.pattern, &list, c.flags), int(c.names.size()));
        EXPECT_EQ(Listed(list, 1), c.names);
    }
}

TEST(DataFileSys, WrittenFilesBecomeEntriesWhenClosed) {
    const Bytes blob = MakeBlob();
    std::unique_ptr<DataFileSys> fs(CreateDataFileSys(blob.data(), blob.size(), true));
    KelFile* f = fs->CreateFile("new\\Made.txt", 0, 0);
    ASSERT_NE(f, nullptr);
    // Nine characters and the line feed make 10.
    EXPECT_EQ(f->WriteText("made here", KelFile::kEndLf), 10u);
    EXPECT_FALSE(fs->FileExists("new\\Made.txt")) << "added on close";
    EXPECT_EQ(f->GetPath(), String("new\\Made.txt"));
    f->Close();
    EXPECT_EQ(ReadEntry(fs.get(), "NEW\\made.txt"), "made here\n");
    EXPECT_TRUE(fs->DirExists("new"));

    // Written in place: the copied entry's block changes, the blob does not.
    f = fs->OpenReadWrite("img\\a.bin");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetSize(), 10);
    // A freshly opened file stands at position 0, so two bytes replace the first two and the other
    // eight stay.
    EXPECT_EQ(f->Write("AB", 2), 2u);
    f->Close();
    EXPECT_EQ(ReadEntry(fs.get(), "img\\A.bin"), "AB23456789");
    // Grown: the entry gets a new block.
    f = fs->OpenReadWrite("img\\A.bin");
    f->Seek(0, 2);
    EXPECT_EQ(f->Write("++", 2), 2u);
    f->Close();
    EXPECT_EQ(ReadEntry(fs.get(), "img\\A.bin"), "AB23456789++");
    // Created over: the old bytes are gone.
    f = fs->CreateFile("TOP.TXT", 0, 0);
    f->Write("T", 1);
    f->Close();
    EXPECT_EQ(ReadEntry(fs.get(), "Top.txt"), "T");
    // Five entries came from the blob and one was made new. Writing over existing names, whatever
    // their letter case, must replace the entry and not add a second one.
    EXPECT_EQ(fs->EntryCount(), 6u);
    // A missing entry opened for writing is created.
    f = fs->OpenReadWrite("fresh.bin");
    ASSERT_NE(f, nullptr);
    f->Write("xyz", 3);
    f->Close();
    EXPECT_EQ(ReadEntry(fs.get(), "fresh.bin"), "xyz");

    EXPECT_TRUE(MakeBlob() == blob) << "a copied store leaves its blob alone";
}

TEST(DataFileSys, EntriesOfAnUncopiedBlobAreReadOnly) {
    Bytes blob = MakeBlob();
    const Bytes before = blob;
    std::unique_ptr<DataFileSys> fs(CreateDataFileSys(blob.data(), blob.size(), false));
    KelFile* f = fs->OpenRead("img\\A.bin");
    ASSERT_NE(f, nullptr);
    // These two bytes would fit inside the entry, so the refusal is not about growth; the next
    // write tries that at the end.
    EXPECT_EQ(f->Write("XX", 2), 0u);
    f->Seek(0, 2);
    EXPECT_EQ(f->Write("more", 4), 0u);
    EXPECT_FALSE(f->Truncate());
    f->Close();
    // Opening for writing is refused by name regardless of case. Otherwise a differently spelled
    // name would be taken as missing and created beside the blob's entry.
    EXPECT_EQ(fs->OpenReadWrite("IMG\\A.BIN"), nullptr);
    EXPECT_EQ(fs->CreateFile("img\\a.bin", 0, 0), nullptr);
    EXPECT_EQ(blob, before);

    // New names still work; their bytes belong to the store.
    f = fs->CreateFile("notes.txt", 0, 0);
    ASSERT_NE(f, nullptr);
    f->Write("n", 1);
    f->Close();
    f = fs->OpenReadWrite("notes.txt");
    ASSERT_NE(f, nullptr);
    f->Write("N", 1);
    f->Close();
    EXPECT_EQ(ReadEntry(fs.get(), "notes.txt"), "N");
    EXPECT_EQ(blob, before);
}

TEST(DataFileSys, RemovesAndRenamesEntries) {
    const Bytes blob = MakeBlob();
    std::unique_ptr<DataFileSys> fs(CreateDataFileSys(blob.data(), blob.size(), true));
    // A reader opened before the removal keeps its bytes.
    KelFile* reader = fs->OpenRead("img\\A.bin");
    EXPECT_TRUE(fs->RemoveFile("IMG\\A.BIN"));
    EXPECT_FALSE(fs->FileExists("img\\A.bin"));
    EXPECT_EQ(ReadRest(reader), BytesOf("0123456789"));
    reader->Close();
    // Removing a name that is not there counts as success, so callers can clear a name without
    // checking first.
    EXPECT_TRUE(fs->RemoveFile("missing"));
    EXPECT_EQ(fs->EntryCount(), 4u);

    EXPECT_FALSE(fs->RenameFile("missing", "other"));
    Strings all;
    fs->ListFiles("", &all, 5);
    // Removal keeps the order of the remaining entries; moving the last one into the gap would
    // show here.
    EXPECT_EQ(Listed(all), (Names{"img\\sub\\B.txt", "Top.txt", "img\\c.bin", "IMG\\Sub\\d.txt"}));
    EXPECT_TRUE(fs->RenameFile("top.txt", "Folder\\Top2.txt"));
    EXPECT_FALSE(fs->FileExists("Top.txt"));
    EXPECT_EQ(ReadEntry(fs.get(), "folder\\top2.TXT"), "top");
    Strings folder;
    fs->ListFiles("Folder\\", &folder, 4);
    EXPECT_EQ(Listed(folder), (Names{"Folder\\Top2.txt"})) << "the new name keeps its letter case";
}

// Loading is all or nothing: one bad record leaves no entries, even if the records before it are
// sound.
TEST(DataFileSys, MalformedBlobGivesAnEmptyStore) {
    const Bytes good = MakeBlob({{"a\\x", "hi"}, {"bc", "xyz"}}); // N = 31, 40 bytes in all; the second
    // record's offset is at byte 23, its size at 27
    auto patch = [&](size_t at, u32 value, size_t length = 40) {
        Bytes b = good;
        b.resize(length);
        // The blob is resized first, so a word is written only where it still fits. Patching N
        // with its own value 31 changes nothing but the length.
        if (at + 4 <= b.size()) std::memcpy(&b[at], &value, 4);
        return b;
    };
    // Behind the length word lie 36 bytes, and every limit is measured against them. The last file
    // ends at 33 + 3 = 36 and is accepted; with size 4 it would end at 37 and is refused. N = 37
    // is one too many. N = 2 cuts the first name before its terminator, and N = 12 leaves 8 of the
    // 12 bytes that must follow the name.
    struct Case {
        const char* what;
        Bytes blob;
        u32 entries;
    } cases[] = {
        {"well formed, the last file ending at the blob's end", good, 2},
        {"index of no entries", patch(0, 0), 0},
        {"shorter than the length word", Bytes{31, 0}, 0},
        {"N past the end", patch(0, 37), 0},
        {"N past a cut blob", patch(0, 31, 30), 0},
        {"first offset past the end", patch(8, 40), 0},
        {"first size past the end", patch(12, 35), 0},
        {"last file one byte too long", patch(27, 4), 0},
        {"offset and size wrap 32 bits",
         [&] {
             // In 32 bits 0xFFFFFFF0 + 0x20 wraps to 0x10, which looks as if it lay inside the
             // blob. The bounds check must not rely on the wrapped sum.
             Bytes b = patch(23, 0xFFFFFFF0u);
             const u32 size = 0x20;
             std::memcpy(&b[27], &size, 4);
             return b;
         }(),
         0},
        {"name runs past the index", patch(0, 2), 0},
        {"record numbers cut by N", patch(0, 12), 0},
        {"file cut off by the blob length", patch(0, 31, 39), 0},
    };
    for (const Case& c : cases) {
        // Both ways of opening have to apply the same checks.
        for (bool copy : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (copy ? ", copied" : ""));
            std::unique_ptr<DataFileSys> fs(CreateDataFileSys(c.blob.data(), c.blob.size(), copy));
            EXPECT_EQ(fs->EntryCount(), c.entries);
            Strings list;
            EXPECT_EQ(fs->ListFiles("", &list, 1), int(c.entries));
            EXPECT_EQ(fs->FileExists("bc"), c.entries == 2);
            if (c.entries) {
                EXPECT_EQ(ReadEntry(fs.get(), "bc"), "xyz");
            }
        }
    }
    // A null blob gives an empty store even when the length says 40.
    std::unique_ptr<DataFileSys> none(CreateDataFileSys(nullptr, 40, false));
    EXPECT_EQ(none->EntryCount(), 0u);
}

TEST(DataFileSys, AccessLogListsEachReadOnceWithoutRecursion) {
    Bytes blob = MakeBlob();
    std::unique_ptr<DataFileSys> fs(CreateDataFileSys(blob.data(), blob.size(), false));
    fs->StartAccessLog("log.txt");
    EXPECT_TRUE(fs->FileExists("log.txt"));
    // A name is logged once, in the spelling first used, so the second read adds no line. A failed
    // open and a size query are logged too, and the log's own name does not appear in it.
    EXPECT_EQ(ReadEntry(fs.get(), "img\\A.bin"), "0123456789");
    EXPECT_EQ(ReadEntry(fs.get(), "IMG\\a.BIN"), "0123456789");
    EXPECT_EQ(fs->OpenRead("missing"), nullptr);
    i64 size;
    EXPECT_TRUE(fs->GetFileSize("Top.txt", &size));
    EXPECT_EQ(ReadEntry(fs.get(), "top.TXT"), "top");
    fs->SetAccessLogPath("");
    EXPECT_EQ(ReadEntry(fs.get(), "log.txt"), "img\\A.bin\rmissing\rTop.txt\r");

    // A log that cannot be written logs nothing and breaks nothing.
    fs->SetAccessLogPath("img\\c.bin");
    // The chosen log is an entry of an uncopied blob and so read-only; the read must still succeed
    // and the entry stay empty.
    EXPECT_EQ(ReadEntry(fs.get(), "Top.txt"), "top");
    fs->SetAccessLogPath("");
    EXPECT_EQ(ReadEntry(fs.get(), "img\\c.bin"), "");
}

TEST(DataFileSys, CopiesFromTheSourcePositionWithProgress) {
    std::unique_ptr<DataFileSys> fs(CreateDataFileSys(nullptr, 0, false));
    Bytes bytes = Pattern(100);
    // With 90 bytes left to copy, a chunk of 7 takes twelve full passes and a last one of 6, 90
    // fits exactly, 1000 is larger than the rest, and 0 must still copy everything.
    struct Case {
        u32 chunk;
        bool ownBuffer;
    } cases[] = {{7, false}, {7, true}, {90, false}, {1000, false}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        MemFile* source = CreateMemFile(bytes.data(), 100);
        source->Seek(10, 0);
        // A buffer supplied by the caller holds exactly one chunk, so a larger read would run past
        // it.
        Bytes buffer(c.ownBuffer ? c.chunk : 0);
        u32 done = 0, total = 0;
        EXPECT_TRUE(fs->CopyFromFile(source, "copy.bin", c.chunk, c.ownBuffer ? buffer.data() : nullptr,
                                     &done, &total));
        EXPECT_EQ(done, 90u);
        EXPECT_EQ(total, 90u);
        // The copy puts the source back where it started.
        EXPECT_EQ(source->Tell(), 10);
        source->Close();
        const std::string copied = ReadEntry(fs.get(), "copy.bin");
        EXPECT_TRUE(BytesOf(copied) == Bytes(bytes.begin() + 10, bytes.end()));
    }
    MemFile* source = CreateMemFile(bytes.data(), 100);
    // The total also carries a request from the caller: the cancel value set beforehand must be
    // noticed, not just overwritten with the size.
    u32 done = 0, total = FileSys::kCopyCancel;
    EXPECT_FALSE(fs->CopyFromFile(source, "cancelled.bin", 16, nullptr, &done, &total));
    EXPECT_EQ(done, 0u);
    // With nothing left to read, the copy still succeeds and creates an empty entry. The progress
    // pointers may be null.
    source->Seek(0, 2);
    EXPECT_TRUE(fs->CopyFromFile(source, "empty.bin", 16, nullptr, nullptr, nullptr));
    EXPECT_EQ(ReadEntry(fs.get(), "empty.bin"), "");
    source->Close();
    EXPECT_TRUE(fs->CopyFile("copy.bin", "copy 2.bin", 13, nullptr, nullptr, nullptr));
    EXPECT_EQ(ReadEntry(fs.get(), "copy 2.bin"), ReadEntry(fs.get(), "copy.bin"));
    EXPECT_FALSE(fs->CopyFile("missing", "copy 3.bin", 13, nullptr, nullptr, nullptr));
}

TEST(DataFileSys, WritesAndReadsLineLists) {
    std::unique_ptr<DataFileSys> fs(CreateDataFileSys(nullptr, 0, false));
    Strings ab;
    ab.Add("a");
    ab.Add("b");
    // Flag 1 appends and flag 2 leaves the last line without an ending; 3 does both. Line end 2 is
    // CR, 3 is LF and 4 is CR LF.
    struct Case {
        const char* what;
        const char* before; // null: no file yet
        int flags;
        int lineEnd;
        std::string bytes;
    } cases[] = {
        {"every line ended", nullptr, 0, 3, "a\nb\n"},
        {"last line open", nullptr, 2, 3, "a\nb"},
        {"CR LF", nullptr, 0, 4, "a\r\nb\r\n"},
        {"replaces a file", "old", 0, 2, "a\rb\r"},
        {"appends", "x\n", 1, 3, "x\na\nb\n"},
        {"appends, last line open", "x\n", 3, 3, "x\na\nb"},
        {"appends to a missing entry", nullptr, 1, 3, "a\nb\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs->RemoveFile("lines.txt");
        if (c.before) {
            KelFile* f = fs->CreateFile("lines.txt", 0, 0);
            // Line end 0 adds nothing, so the file holds exactly the given text and the appended
            // lines follow directly.
            f->WriteText(c.before, 0);
            f->Close();
        }
        EXPECT_TRUE(fs->WriteLines("lines.txt", ab, c.flags, c.lineEnd));
        EXPECT_EQ(ReadEntry(fs.get(), "lines.txt"), c.bytes);
    }
    Strings none;
    // An empty list gives an empty file, not a lone line ending.
    EXPECT_TRUE(fs->WriteLines("empty.txt", none, 0, 3));
    EXPECT_EQ(ReadEntry(fs.get(), "empty.txt"), "");

    fs->WriteLines("lines.txt", ab, 0, 4);
    Strings lines;
    // The text ends with CR LF, and with this flag the empty piece behind it counts as a third
    // line.
    EXPECT_EQ(fs->ReadLines("lines.txt", &lines, 2), 3);
    EXPECT_EQ(Listed(lines), (Names{"a", "b", ""}));
    // A missing file gives -1, which keeps it apart from a line count.
    EXPECT_EQ(fs->ReadLines("missing.txt", &lines, 0), -1);
}
