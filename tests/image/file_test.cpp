/*
 * Exercises the KelFile interface over disk, memory, buffered and data files. One write script
 * runs against every kind and has to leave identical bytes, both before closing and, where the
 * kind can be reopened, afterwards. The other tests cover failed opens, files that shrink while
 * open, line and string handling, counted mapping and the block management of MemFile. Seek
 * origins are 0 for the start, 1 for the current position and 2 for the end. Each opened file is
 * finished with Close, and its pointer is not used after that.
 */
#include "image/bufferedfile.h"
#include "image/datafilesys.h"
#include "image/diskfilesys.h"
#include "image/kelfile.h"
#include "image/memfile.h"

#include "file_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using namespace filetest;

namespace {

// The order of the members matters: diskPath is built from dir, so dir must be declared before it.
// Members are destroyed in reverse, so the file systems go before the folder they worked in.
struct Stores {
    TempDir dir;
    std::unique_ptr<FileSys> disk{CreateDiskFileSys()};
    std::unique_ptr<DataFileSys> data{CreateDataFileSys(nullptr, 0, false)};
    std::string diskPath = dir.Path("round trip.bin");
};

struct FileKind {
    const char* name;
    KelFile* (*create)(Stores&);
    // Opens what create wrote, after it was closed; null for kinds that do not outlive Close.
    KelFile* (*reopen)(Stores&);
};

// The lambdas capture nothing, which lets them convert to the plain function pointers in FileKind.
// The memory entries spell out KelFile* as the return type because a lambda returning MemFile*
// would not convert. The data file is reopened under a name in different letter case, so its
// lookup has to ignore case.
const FileKind kKinds[] = {
    {"disk", [](Stores& s) { return s.disk->CreateFile(s.diskPath.c_str(), 0, 0); },
     [](Stores& s) { return s.disk->OpenRead(s.diskPath.c_str()); }},
    {"memory", [](Stores&) -> KelFile* { return CreateEmptyMemFile(); }, nullptr},
    {"buffered disk",
     [](Stores& s) {
         // Buffered returns the pointer to use from here on, and only that one gets closed by the
         // test. A failed open has to be caught first, since the call goes through the pointer.
         KelFile* f = s.disk->CreateFile(s.diskPath.c_str(), 0, 0);
         return f ? f->Buffered(0) : nullptr;
     },
     [](Stores& s) {
         KelFile* f = s.disk->OpenRead(s.diskPath.c_str());
         return f ? f->Buffered(0) : nullptr;
     }},
    {"buffered memory",
     [](Stores&) -> KelFile* { return new BufferedFile(CreateEmptyMemFile(), FileSys::ModeCreate); },
     nullptr},
    {"data file", [](Stores& s) { return s.data->CreateFile("Folder\\Round Trip.bin", 0, 0); },
     [](Stores& s) { return s.data->OpenRead("FOLDER\\round trip.BIN"); }},
};

// The bytes the script below leaves, worked out by hand: the pattern with "HELLO" at 100, the
// little-endian word 0x11223344 at 199997 partly covered by the double 2.5 (00 00 00 00 00 00 04
// 40) at 199991, then 0xAB at 199999; the word's last byte is left at 200000.
Bytes ScriptResult() {
    Bytes b = Pattern(200000, 3);
    std::memcpy(&b[100], "HELLO", 5);
    b.resize(200001);
    const u8 tail[] = {0, 0, 0, 0, 0, 0, 0x04, 0x40, 0xAB, 0x11};
    std::memcpy(&b[199991], tail, sizeof tail);
    return b;
}

// Leaves the position at 0 and expects the bytes of ScriptResult, as the offsets are fixed to
// them. A plain Read at the end returns 0 without marking the file as failed, which the last check
// confirms. The ASSERT leaves just this function, so the calling test carries on.
void CheckContents(KelFile* f, const Bytes& expected, const char* kind) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(f->GetSize(), i64(expected.size()));
    ASSERT_EQ(f->Seek(0, 0), 0);
    EXPECT_TRUE(ReadRest(f) == expected);
    EXPECT_TRUE(f->Eof());
    EXPECT_TRUE(f->SeekCheck(199991, 0));
    EXPECT_EQ(f->ReadDouble(), 2.5);
    EXPECT_EQ(f->Seek(-1, 2), 200000);
    u8 last = 0;
    EXPECT_EQ(f->Read(&last, 1), 1u);
    EXPECT_EQ(last, 0x11);
    EXPECT_EQ(f->Read(&last, 1), 0u);
    EXPECT_TRUE(f->SeekCheck(-200001, 1));
    EXPECT_EQ(f->Tell(), 0);
    EXPECT_EQ(f->GetRemaining(), i64(expected.size()));
    EXPECT_FALSE(f->Failed());
}

} // namespace

TEST(KelFile, RoundTripPerFileKind) {
    const Bytes pattern = Pattern(200000, 3);
    const Bytes expected = ScriptResult();
    for (const FileKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        Stores s;
        KelFile* f = kind.create(s);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->Write(pattern.data(), u32(pattern.size())), 200000u);
        EXPECT_EQ(f->Tell(), 200000);
        EXPECT_EQ(f->GetSize(), 200000);
        EXPECT_EQ(f->Seek(100, 0), 100);
        EXPECT_EQ(f->Write("HELLO", 5), 5u);
        EXPECT_EQ(f->Tell(), 105);
        // Starting 3 bytes before the end, the 4-byte word makes the file one byte longer, 200001.
        // Going back 10 from there gives 199991, where the double takes 8 bytes and the single
        // byte lands on 199999. The position is then 200000, one short of the end.
        EXPECT_EQ(f->Seek(-3, 2), 199997);
        EXPECT_EQ(f->WriteU32(0x11223344), 4u);
        EXPECT_EQ(f->Seek(-10, 1), 199991);
        EXPECT_EQ(f->WriteDouble(2.5), 8u);
        EXPECT_EQ(f->WriteByte(0xAB), 1u);
        EXPECT_EQ(f->Tell(), 200000);
        CheckContents(f, expected, "written");
        EXPECT_TRUE(f->SeekCheck(199997, 0));
        // The little-endian read takes 04 40 from the double, AB from the single byte and 11 from
        // the first word.
        EXPECT_EQ(f->ReadU32(), 0x11AB4004u);
        f->Close();
        if (kind.reopen) {
            KelFile* again = kind.reopen(s);
            ASSERT_NE(again, nullptr);
            CheckContents(again, expected, "reopened");
            again->Close();
        }
    }
}

// Three bytes are too few for a 32-bit value. The result is 0 rather than a partly filled number,
// so Failed is what tells this apart from a stored zero.
TEST(KelFile, TypedReadsPastTheEndGiveZeroAndMarkTheFile) {
    u8 three[] = {1, 2, 3};
    MemFile* f = CreateMemFile(three, 3);
    EXPECT_EQ(f->ReadU32(), 0u);
    EXPECT_TRUE(f->Failed());
    f->Close();
}

// Opening a FIFO for reading normally waits until a writer appears, so the file type has to be
// found out without a blocking open. The time limit catches an open that stalls for a while before
// giving up.
TEST(KelFile, OnlyRegularFilesOpen) {
    TempDir dir;
    std::unique_ptr<FileSys> disk(CreateDiskFileSys());
    const std::string fifo = dir.Path("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A socket file, bound and left without a listener.
    const std::string socketPath = dir.Path("sock");
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // At most size - 1 characters are copied into the zeroed struct, so the path stays terminated.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    for (const std::string& path : {fifo, socketPath, std::string("/dev/null"), dir.Root()}) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(disk->OpenRead(path.c_str()), nullptr) << path;
        EXPECT_EQ(disk->OpenReadWrite(path.c_str()), nullptr) << path;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << path << " blocked";
    }
    EXPECT_EQ(disk->CreateFile(fifo.c_str(), 0, 0), nullptr) << "a FIFO is not replaced by a file";
    ::close(s);
}

TEST(KelFile, MissingFilesOpenAsNull) {
    TempDir dir;
    std::unique_ptr<FileSys> disk(CreateDiskFileSys());
    const std::string missing = dir.Path("missing.txt");
    const std::string inMissingFolder = dir.Path("no folder/new.txt");
    EXPECT_EQ(disk->OpenRead(missing.c_str()), nullptr);
    EXPECT_EQ(disk->OpenReadWrite(missing.c_str()), nullptr);
    EXPECT_EQ(disk->CreateFile(inMissingFolder.c_str(), 0, 0), nullptr);
    EXPECT_EQ(disk->OpenRead(""), nullptr);
    EXPECT_EQ(disk->OpenRead(nullptr), nullptr);
    EXPECT_EQ(disk->OpenRead(dir.Root().c_str()), nullptr) << "a folder is no file";
    // An arbitrary value that shows the output is left untouched when GetFileSize fails.
    i64 size = 77;
    EXPECT_FALSE(disk->GetFileSize(missing.c_str(), &size));
    EXPECT_EQ(size, 77);
    Strings lines;
    // Returns -1 for a file that can't be opened, which differs from 0 for a file without lines.
    EXPECT_EQ(disk->ReadLines(missing.c_str(), &lines, 0), -1);
    EXPECT_FALSE(
        disk->CopyFile(missing.c_str(), dir.Path("copy.txt").c_str(), 64, nullptr, nullptr, nullptr));
    EXPECT_FALSE(disk->FileExists(dir.Path("copy.txt").c_str()));

    std::unique_ptr<DataFileSys> data(CreateDataFileSys(nullptr, 0, false));
    EXPECT_EQ(data->OpenRead("missing.txt"), nullptr);
    EXPECT_FALSE(data->GetFileSize("missing.txt", &size));
}

// The file is cut to 1000 bytes after opening, while seeks still accept positions from the old
// size, such as 2000. A read then delivers what is left, marks the file as failed and moves the
// position by the delivered bytes alone: from 600 that is 400 bytes, ending at 1000. A loop that
// waited for the missing rest would hang.
TEST(KelFile, DiskFileCutShortAfterOpenFailsWithoutHanging) {
    TempDir dir;
    std::unique_ptr<FileSys> disk(CreateDiskFileSys());
    const std::string path = dir.Path("shrinking.txt");
    struct Case {
        const char* what;
        i64 position;
        u32 count;
        u32 delivered;
    } cases[] = {
        {"a cached read", 0, 5000, 1000},
        {"a read past the cache", 0, 200000, 1000},
        {"a cached read behind the cut", 2000, 10, 0},
        {"a direct read that starts before the cut", 600, 150000, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes text(300000, 'x');
        for (size_t i = 99; i < text.size(); i += 100) text[i] = '\n';
        WriteDiskFile(path, text);
        KelFile* f = disk->OpenRead(path.c_str());
        ASSERT_NE(f, nullptr);
        f = f->Buffered(0);
        // Buffered must not have read ahead before this point, or the first case would still
        // deliver 5000 bytes from the cache.
        ASSERT_EQ(truncate(path.c_str(), 1000), 0);
        Bytes out(c.count);
        EXPECT_EQ(f->Seek(c.position, 0), c.position);
        EXPECT_EQ(f->Read(out.data(), c.count), c.delivered);
        EXPECT_TRUE(f->Failed());
        EXPECT_EQ(f->Tell(), c.position + c.delivered);
        // Line readers over the same file end too, with the ten whole lines that are left.
        f->Seek(0, 0);
        Strings lines;
        EXPECT_EQ(f->ReadLines(&lines, -1, 0), 10);
        f->Close();
    }
}

TEST(KelFile, WriteTextEndsLinesAsAsked) {
    struct Case {
        const char* text;
        // 1 appends NUL, 2 CR, 3 LF and 4 CR LF; other values, including negative ones, append
        // nothing. The returned count includes the line end, and null text counts as empty.
        int lineEnd;
        std::string bytes;
    } cases[] = {
        {"ab", 4, std::string("ab\r\n")},
        {"ab", 1, std::string("ab\0", 3)},
        {"ab", 7, "ab"},
        {"ab", 0, "ab"},
        {"ab", 2, "ab\r"},
        {"ab", 3, "ab\n"},
        {"ab", -1, "ab"},
        {"", 4, "\r\n"},
        {nullptr, 3, "\n"},
    };
    for (const Case& c : cases) {
        MemFile* f = CreateEmptyMemFile();
        EXPECT_EQ(f->WriteText(c.text, c.lineEnd), c.bytes.size()) << c.lineEnd;
        f->Seek(0, 0);
        EXPECT_TRUE(ReadRest(f) == BytesOf(c.bytes)) << c.lineEnd;
        f->Close();
    }
    MemFile* f = CreateEmptyMemFile();
    EXPECT_EQ(f->WriteString("ab"), 3u);
    f->Seek(0, 0);
    EXPECT_TRUE(ReadRest(f) == BytesOf(std::string("ab\0", 3)));
    f->Close();
}

// CR LF and LF CR each count as one line end, while two equal characters are two ends. NUL ends a
// line by itself. The long cases put the two halves of a pair on either side of a 512-byte chunk
// border: after 511 characters the CR is the last byte of the first chunk and the LF opens the
// next. The limit of ten lines stops the loop should ReadLine fail to advance.
TEST(KelFile, ReadLineEndsAtEveryLineEndForm) {
    const std::string x511(511, 'x'), x512(512, 'x'), x1300(1300, 'y');
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"CR LF, LF, LF CR", "a\r\nb\n\rc", {"a", "b", "c"}},
        {"LF LF is an empty line", "a\n\nb", {"a", "", "b"}},
        {"CR alone", "a\rb\r", {"a", "b"}},
        {"CR CR is an empty line", "a\r\rb", {"a", "", "b"}},
        {"LF CR then LF", "a\n\r\n", {"a", ""}},
        {"NUL", std::string("a\0b", 3), {"a", "b"}},
        {"NUL takes no partner", std::string("a\0\nb", 4), {"a", "", "b"}},
        {"CR then NUL", std::string("a\r\0b", 4), {"a", "", "b"}},
        {"no line end at the end", "no end", {"no end"}},
        {"empty file", "", {}},
        {"CR LF across the 512-byte chunk", x511 + "\r\nz", {x511, "z"}},
        {"LF CR at the start of the second chunk", x512 + "\n\rz", {x512, "z"}},
        {"CR as the last byte of chunk and file", x511 + "\r", {x511}},
        {"CR at the chunk end with no partner", x511 + "\rz", {x511, "z"}},
        {"a line over three chunks", x1300 + "\nq", {x1300, "q"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = BytesOf(c.bytes);
        MemFile* f = CreateMemFile(bytes.data(), i64(bytes.size()));
        std::vector<std::string> got;
        while (!f->Eof() && got.size() < 10) got.push_back(f->ReadLine().Text());
        EXPECT_EQ(got, c.lines);
        EXPECT_FALSE(f->Failed());
        f->Close();
    }
}

TEST(KelFile, ReadLinesAndStrings) {
    struct Case {
        std::string bytes;
        int maxCount;
        // Bit 1 splits at NUL instead of line ends, so "cd\n" keeps its LF. Bit 2 adds an empty
        // last item when the data ends with a separator; "x" and an empty file get none. A
        // maxCount of -1 means no limit and 0 reads nothing.
        int flags;
        std::vector<std::string> items;
    } cases[] = {
        {"x\n", -1, 2, {"x", ""}},
        {"x\n", -1, 0, {"x"}},
        {"x", -1, 2, {"x"}},
        {"a\r\n", -1, 2, {"a", ""}},
        {"a\nb\nc", 2, 0, {"a", "b"}},
        {"a\nb\nc", 0, 0, {}},
        {std::string("ab\0cd\n\0", 7), -1, 1, {"ab", "cd\n"}},
        {std::string("ab\0cd\n\0", 7), -1, 3, {"ab", "cd\n", ""}},
        {std::string("ab\0cd", 5), -1, 1, {"ab", "cd"}},
        {"", -1, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes) + " flags " + std::to_string(c.flags));
        Bytes bytes = BytesOf(c.bytes);
        MemFile* f = CreateMemFile(bytes.data(), i64(bytes.size()));
        Strings list;
        // New items are appended behind what the list already holds, and the return value counts
        // just the new ones.
        list.Add("kept");
        EXPECT_EQ(f->ReadLines(&list, c.maxCount, c.flags), int(c.items.size()));
        ASSERT_EQ(list.Count(), c.items.size() + 1);
        EXPECT_STREQ(list[0].Text(), "kept");
        for (size_t i = 0; i < c.items.size(); i++) EXPECT_EQ(list[u32(i + 1)].Text(), c.items[i]);
        f->Close();
    }
}

// Each Map call reaches the implementation, 2 + 3 = 5 in all, but the real unmap runs only when
// the count falls to zero or on Close. Close does it once even with three mappings open, hence two
// unmaps. The counters live outside the file so they can be read after it is closed.
TEST(KelFile, MapIsCountedAndCloseUnmapsWhateverTheCount) {
    Counts counts;
    KelFile* f = new CountingFile(Pattern(64), &counts);
    const u8* p = f->Map();
    EXPECT_EQ(f->Map(), p);
    EXPECT_EQ(f->MapCount(), 2u);
    EXPECT_TRUE(f->Unmap());
    EXPECT_EQ(counts.unmaps, 0) << "still mapped once";
    EXPECT_TRUE(f->Unmap());
    EXPECT_EQ(counts.unmaps, 1);
    EXPECT_FALSE(f->Unmap());
    EXPECT_EQ(counts.unmaps, 1);
    f->Map();
    f->Map();
    f->Map();
    f->Close();
    EXPECT_EQ(counts.maps, 5);
    EXPECT_EQ(counts.unmaps, 2);
    EXPECT_EQ(counts.closes, 1);
}

TEST(KelFile, DiskFileMapsItsContents) {
    TempDir dir;
    std::unique_ptr<FileSys> disk(CreateDiskFileSys());
    const Bytes bytes = Pattern(10000, 9);
    const std::string path = dir.Path("mapped.bin");
    WriteDiskFile(path, bytes);
    KelFile* f = disk->OpenRead(path.c_str());
    ASSERT_NE(f, nullptr);
    const u8* p = f->Map();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(std::memcmp(p, bytes.data(), bytes.size()) == 0);
    EXPECT_EQ(f->Map(), p) << "a mapped file hands out the same block";
    f->Unmap();
    EXPECT_EQ(p[9999], bytes[9999]) << "still mapped once";
    f->Close();

    // Through a cache, mapping goes to the inner file and starts the cache over at 0.
    f = disk->OpenRead(path.c_str())->Buffered(0);
    u8 b[10];
    f->Seek(5000, 0);
    f->Read(b, 10);
    // The earlier read moved the position to 5010; mapping resets it to 0, so callers that need
    // their place have to save it before Map.
    p = f->Map();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[1234], bytes[1234]);
    EXPECT_EQ(f->Tell(), 0);
    EXPECT_EQ(f->Read(b, 10), 10u);
    EXPECT_TRUE(std::memcmp(b, bytes.data(), 10) == 0);
    f->Close();

    const std::string empty = dir.Path("empty.bin");
    WriteDiskFile(empty, {});
    f = disk->OpenRead(empty.c_str());
    EXPECT_EQ(f->Map(), nullptr);
    // The count rises even when Map returns null, so a caller pairs it with Unmap either way.
    EXPECT_EQ(f->MapCount(), 1u) << "a failed map counts as well";
    f->Close();
}

// The first write fits and changes the caller's array directly. Five bytes at 9 need 14, more than
// the 10 available, so the contents move to a block of the file's own with 4096 bytes. From then
// on the array no longer follows: its last byte stays 9 and "Q" does not reach it.
TEST(MemFile, WritesIntoTheCallersBlockUntilItGrowsPastIt) {
    u8 block[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    MemFile* f = CreateMemFile(block, 10);
    EXPECT_EQ(f->Map(), block);
    f->Unmap();
    f->Seek(2, 0);
    EXPECT_EQ(f->Write("WXYZ", 4), 4u);
    EXPECT_EQ(std::memcmp(block, "\0\1WXYZ\6\7\x08\x09", 10), 0);
    EXPECT_FALSE(f->OwnsBlock());
    EXPECT_EQ(f->Capacity(), 10);

    f->Seek(9, 0);
    EXPECT_EQ(f->Write("abcde", 5), 5u);
    EXPECT_TRUE(f->OwnsBlock());
    EXPECT_EQ(f->Capacity(), 4096);
    EXPECT_EQ(f->GetSize(), 14);
    EXPECT_EQ(block[9], 9) << "the caller's block is left as it was";
    f->Seek(0, 0);
    EXPECT_EQ(f->Write("Q", 1), 1u);
    EXPECT_EQ(block[0], 0);
    f->Seek(0, 0);
    // The literal is split because a hex escape takes in all hex digits that follow, and a to e
    // would become part of \x08. The length is given since the text could hold NUL bytes.
    EXPECT_TRUE(ReadRest(f) == BytesOf(std::string("Q\1WXYZ\6\7\x08"
                                                   "abcde",
                                                   14)));
    f->Close();
}

TEST(MemFile, CapacityDoublesFrom4096) {
    struct Step {
        // Each step writes just the bytes missing up to this size. A size equal to the capacity
        // does not grow it, one byte more doubles it, and a large step may double several times:
        // 20000 goes from 8192 through 16384 to 32768.
        i64 size;
        i64 capacity;
    } steps[] = {{1, 4096}, {4096, 4096}, {4097, 8192}, {20000, 32768}, {32768, 32768}, {32769, 65536}};
    MemFile* f = CreateEmptyMemFile();
    const Bytes bytes = Pattern(65536);
    for (const Step& s : steps) {
        const i64 from = f->GetSize();
        f->Seek(0, 2);
        EXPECT_EQ(f->Write(bytes.data() + from, u32(s.size - from)), u32(s.size - from));
        EXPECT_EQ(f->Capacity(), s.capacity) << s.size;
    }
    f->Seek(0, 0);
    EXPECT_TRUE(ReadRest(f) == Bytes(bytes.begin(), bytes.begin() + 32769));
    f->Close();
}

TEST(MemFile, SeeksClampToTheFile) {
    u8 block[10] = {};
    MemFile* f = CreateMemFile(block, 10);
    // The cases share one file, so relative seeks build on the row before: 2 from the current
    // position gives 9 because the previous row ended at 7. Positions stop at 0 and at the size of
    // 10, and the unknown origin 9 leaves the position at 10.
    struct Case {
        i64 offset;
        int origin;
        i64 position;
    } cases[] = {{-5, 0, 0},   {5, 2, 10}, {-3, 2, 7}, {2, 1, 9},
                 {100, 1, 10}, {3, 9, 10}, {4, 0, 4},  {-9, 1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(f->Seek(c.offset, c.origin), c.position) << c.offset << " from " << c.origin;
    f->Seek(4, 0);
    // Cuts the file at the current position. Only the size shrinks, the capacity stays at 10, and
    // the position is now the end.
    EXPECT_TRUE(f->Truncate());
    EXPECT_EQ(f->GetSize(), 4);
    EXPECT_EQ(f->Capacity(), 10);
    EXPECT_TRUE(f->Eof());
    f->Close();
}

TEST(MemFile, ReadOnlyBlockRefusesWrites) {
    const u8 block[4] = {1, 2, 3, 4};
    MemFile* f = CreateReadOnlyMemFile(block, 4);
    EXPECT_EQ(f->Write("zz", 2), 0u);
    f->Seek(2, 0);
    EXPECT_FALSE(f->Truncate());
    // Text longer than the block must be refused as well, rather than making the file grow into a
    // writable copy.
    EXPECT_EQ(f->WriteText("much more than four bytes", KelFile::kEndCrLf), 0u);
    EXPECT_EQ(f->GetSize(), 4);
    f->Seek(0, 0);
    EXPECT_TRUE(ReadRest(f) == Bytes({1, 2, 3, 4}));
    f->Close();
}
