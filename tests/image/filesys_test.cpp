/*
 * Exercises the disk file system through the FileSys interface, comparing what it reports with
 * what plain streams and system calls find on the disk. Each test gets its own scratch folder and
 * its own file system object from the fixture, so no state passes between tests. Files are
 * prepared by direct writes or through the file system, changed or read through it, and read back
 * directly where exact bytes matter. The cases cover lookup, renaming, opening, time stamps,
 * copying, line lists and the access log.
 */
#include "image/diskfilesys.h"
#include "image/kelfile.h"
#include "image/memfile.h"

#include "file_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>

using namespace filetest;

namespace {

// Members are destroyed in reverse order, so the file system goes away before the scratch folder
// it worked in.
class DiskFileSys : public ::testing::Test {
protected:
    TempDir dir;
    std::unique_ptr<FileSys> fs{CreateDiskFileSys()};
    std::string P(const std::string& name) const { return dir.Path(name); }
    std::string Contents(const std::string& name) const {
        const Bytes b = ReadDiskFile(P(name));
        return std::string(b.begin(), b.end());
    }
};

// Sets the time zone for one scope, so local times can be written down by hand.
class TimeZone {
public:
    // The old value is copied into a string because the pointer from getenv may become invalid
    // once setenv changes the variable. hadOld_ tells an unset variable from one set to nothing,
    // so the destructor can restore either state. tzset makes the C library take up the new zone
    // at once.
    explicit TimeZone(const char* tz) {
        const char* old = std::getenv("TZ");
        hadOld_ = old != nullptr;
        if (old) old_ = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~TimeZone() {
        if (hadOld_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool hadOld_ = false;
    std::string old_;
};

} // namespace

TEST_F(DiskFileSys, TellsFilesFromFolders) {
    WriteDiskFile(P("file.txt"), BytesOf("x"));
    ASSERT_TRUE(fs->MakeDir(P("folder").c_str()));
    EXPECT_FALSE(fs->MakeDir(P("folder").c_str())) << "exists already";
    struct Case {
        std::string path;
        bool file, folder;
    } cases[] = {
        {P("file.txt"), true, false}, {P("folder"), false, true}, {P("missing"), false, false},
        {"", false, false},           {dir.Root(), false, true},
    };
    // A missing path and an empty one must both answer no to each question, while the scratch
    // folder's root counts as a folder.
    for (const Case& c : cases) {
        EXPECT_EQ(fs->FileExists(c.path.c_str()), c.file) << c.path;
        EXPECT_EQ(fs->DirExists(c.path.c_str()), c.folder) << c.path;
    }
    EXPECT_EQ(fs->GetCapabilities(), 3u);
    Strings list;
    EXPECT_EQ(fs->ListFiles(P("*").c_str(), &list, 0), 0);
    EXPECT_EQ(list.Count(), 0u);
}

TEST_F(DiskFileSys, RemovesAndRenamesOverAnExistingTarget) {
    WriteDiskFile(P("a.txt"), BytesOf("first"));
    WriteDiskFile(P("b.txt"), BytesOf("second"));
    EXPECT_TRUE(fs->RenameFile(P("a.txt").c_str(), P("b.txt").c_str()));
    EXPECT_FALSE(fs->FileExists(P("a.txt").c_str()));
    EXPECT_EQ(Contents("b.txt"), "first");
    // The first rename used up a.txt, so this one has no source and must fail. The second
    // RemoveFile below fails for the same kind of reason.
    EXPECT_FALSE(fs->RenameFile(P("a.txt").c_str(), P("c.txt").c_str()));
    EXPECT_TRUE(fs->RemoveFile(P("b.txt").c_str()));
    EXPECT_FALSE(fs->FileExists(P("b.txt").c_str()));
    EXPECT_FALSE(fs->RemoveFile(P("b.txt").c_str()));
}

TEST_F(DiskFileSys, OpensByteNamesAndCreatesOverExistingFiles) {
    // Not UTF-8: the path goes to the system as it is.
    const std::string latin1 = P("caf\xE9.txt");
    WriteDiskFile(latin1, BytesOf("a much longer old text"));
    // The old text is 22 bytes long. If creating didn't empty the file, writing "new" would leave
    // 19 old bytes behind it.
    KelFile* f = fs->CreateFile(latin1.c_str(), 0x3f3f3f3f, 0x54455854);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetSize(), 0) << "created files start empty";
    f->WriteText("new", 0);
    EXPECT_EQ(f->GetPath(), String(latin1.c_str()));
    f->Close();
    EXPECT_TRUE(ReadDiskFile(latin1) == BytesOf("new"));

    f = fs->OpenReadWrite(latin1.c_str());
    ASSERT_NE(f, nullptr);
    // Opening for read and write keeps the contents. Three characters written from offset 1 turn
    // "new" into "nEW!", overwriting two bytes and growing the file by one.
    f->Seek(1, 0);
    f->WriteText("EW!", 0);
    EXPECT_FALSE(f->Truncate());
    f->Close();
    EXPECT_TRUE(ReadDiskFile(latin1) == BytesOf("nEW!"));

    f = fs->OpenRead(latin1.c_str());
    // The refused write reports 0 bytes and leaves the file object in a failed state; the disk
    // contents stay as they were.
    EXPECT_EQ(f->Write("x", 1), 0u) << "opened for reading only";
    EXPECT_TRUE(f->Failed());
    f->Close();
    EXPECT_TRUE(ReadDiskFile(latin1) == BytesOf("nEW!"));
}

TEST_F(DiskFileSys, GivesFileTimesInLocalTime) {
    WriteDiskFile(P("t.txt"), BytesOf("t"));
    // 2021-03-04 05:06:07.250 UTC and 2020-12-31 23:59:58.999 UTC.
    const struct timespec times[2] = {{1609459198, 999000000}, {1614834367, 250000000}};
    // utimensat takes the access time first and the modification time second, so times[0] is the
    // one in December 2020.
    ASSERT_EQ(utimensat(AT_FDCWD, P("t.txt").c_str(), times, 0), 0);
    struct Case {
        const char* tz;
        FileTime modified, accessed;
    } cases[] = {
        {"UTC0", {4, 2, 2021, 5, 6, 7, 250}, {31, 11, 2020, 23, 59, 58, 999}},
        {"XST-3", {4, 2, 2021, 8, 6, 7, 250}, {1, 0, 2021, 2, 59, 58, 999}},
    };
    // Months count from 0, so March is 2. In a POSIX zone string the sign is reversed: "XST-3"
    // lies three hours east of UTC. There 05:06:07 becomes 08:06:07, and the access time of
    // 23:59:58 on 31 December 2020 moves to 02:59:58 on 1 January 2021, which carries through day,
    // month and year.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tz);
        TimeZone zone(c.tz);
        FileTime modified, created, accessed;
        ASSERT_TRUE(fs->GetFileTimes(P("t.txt").c_str(), &modified, &created, &accessed));
        auto same = [](const FileTime& a, const FileTime& b) {
            return a.day == b.day && a.month == b.month && a.year == b.year && a.hour == b.hour &&
                   a.minute == b.minute && a.second == b.second && a.millisecond == b.millisecond;
        };
        EXPECT_TRUE(same(modified, c.modified))
            << modified.year << "-" << modified.month << "-" << modified.day << " " << modified.hour;
        EXPECT_TRUE(same(accessed, c.accessed))
            << accessed.year << "-" << accessed.month << "-" << accessed.day << " " << accessed.hour;
        EXPECT_GE(created.year, 2021) << "made just now, or changed just now where no birth time is kept";
    }
    FileTime t;
    EXPECT_FALSE(fs->GetFileTimes(P("missing").c_str(), &t, &t, &t));
}

TEST_F(DiskFileSys, CopiesFromTheSourcePosition) {
    const Bytes bytes = Pattern(100, 4);
    WriteDiskFile(P("src.bin"), bytes);
    KelFile* source = fs->OpenRead(P("src.bin").c_str());
    ASSERT_NE(source, nullptr);
    // Only the bytes from here on are copied: 100 - 10 gives the 90 expected in both counters. The
    // source position must be back at 10 afterwards.
    source->Seek(10, 0);
    u32 done = 0, total = 0;
    EXPECT_TRUE(fs->CopyFromFile(source, P("dst.bin").c_str(), 16, nullptr, &done, &total));
    EXPECT_EQ(done, 90u);
    EXPECT_EQ(total, 90u);
    EXPECT_EQ(source->Tell(), 10);
    source->Close();
    EXPECT_TRUE(ReadDiskFile(P("dst.bin")) == Bytes(bytes.begin() + 10, bytes.end()));

    // The progress pointers may be null when the caller doesn't want the counts.
    EXPECT_TRUE(fs->CopyFile(P("src.bin").c_str(), P("whole.bin").c_str(), 7, nullptr, nullptr, nullptr));
    EXPECT_TRUE(ReadDiskFile(P("whole.bin")) == bytes);
    EXPECT_FALSE(
        fs->CopyFile(P("src.bin").c_str(), P("no folder/x.bin").c_str(), 7, nullptr, nullptr, nullptr));
    // The total is read as well as written: holding kCopyCancel on entry, it asks for the copy to
    // be called off, and the call then returns false.
    total = FileSys::kCopyCancel;
    EXPECT_FALSE(fs->CopyFile(P("src.bin").c_str(), P("cancelled.bin").c_str(), 7, nullptr, &done, &total));
    i64 size = -1;
    EXPECT_TRUE(fs->GetFileSize(P("whole.bin").c_str(), &size));
    EXPECT_EQ(size, 100);
}

TEST_F(DiskFileSys, WritesAndReadsLineLists) {
    Strings ab;
    ab.Add("a");
    ab.Add("b");
    EXPECT_TRUE(fs->WriteLines(P("l.txt").c_str(), ab, 0, 3));
    EXPECT_EQ(Contents("l.txt"), "a\nb\n");
    // This call appends with CR LF between the lines and no line end after the last one, where the
    // first call started the file and ended each line with LF. Reading must accept the mixture and
    // still count the unterminated "b" as the fourth line.
    EXPECT_TRUE(fs->WriteLines(P("l.txt").c_str(), ab, 3, 4));
    EXPECT_EQ(Contents("l.txt"), "a\nb\na\r\nb");
    EXPECT_FALSE(fs->WriteLines(P("missing.txt").c_str(), ab, 1, 3)) << "appending needs the file";
    Strings lines;
    EXPECT_EQ(fs->ReadLines(P("l.txt").c_str(), &lines, 2), 4);
    ASSERT_EQ(lines.Count(), 4u);
    EXPECT_STREQ(lines[2].Text(), "a");
    EXPECT_STREQ(lines[3].Text(), "b");

    // Many lines, so the reader crosses its cache windows.
    Strings many;
    for (int i = 0; i < 30000; i++) many.Add(("line " + std::to_string(i)).c_str());
    EXPECT_TRUE(fs->WriteLines(P("many.txt").c_str(), many, 0, 4));
    Strings back;
    // The lines hold 288,890 characters before any line ends are counted. Checking the first, a
    // middle and the last entry shows a line lost or split along the way.
    EXPECT_EQ(fs->ReadLines(P("many.txt").c_str(), &back, 0), 30000);
    ASSERT_EQ(back.Count(), 30000u);
    EXPECT_STREQ(back[0].Text(), "line 0");
    EXPECT_STREQ(back[12345].Text(), "line 12345");
    EXPECT_STREQ(back[29999].Text(), "line 29999");
}

TEST_F(DiskFileSys, AccessLogListsEachReadOnceInAnyCase) {
    WriteDiskFile(P("a.txt"), BytesOf("a"));
    fs->StartAccessLog(P("access.log").c_str());
    const std::string upper = dir.Root() + "/A.TXT";
    // Four opens give two entries. The upper-case name counts as a.txt again even where the disk
    // tells case apart and the open fails, and missing.txt is listed although it can't be opened.
    for (const std::string& path : {P("a.txt"), upper, P("a.txt"), P("missing.txt")}) {
        KelFile* f = fs->OpenRead(path.c_str());
        if (f) f->Close();
    }
    Strings lines;
    fs->SetAccessLogPath("");
    EXPECT_EQ(fs->ReadLines(P("access.log").c_str(), &lines, 0), 2);
    // Each entry keeps the spelling of its first request and ends in a lone CR. ReadLines takes CR
    // as a line end, and the final one doesn't add an empty third line.
    EXPECT_EQ(Contents("access.log"), P("a.txt") + "\r" + P("missing.txt") + "\r");
}
