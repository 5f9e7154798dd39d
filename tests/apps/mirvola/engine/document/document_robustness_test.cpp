// Files a hostile or unlucky user may hand the document: each refusal names the file and why, a
// picture that would not fit in memory is refused before any image is made, and saving goes through
// the one safe path.
#include "engine/document/document.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "document_test_support.h"

namespace {

// The documents keep a pointer to the host, so they must go before the fixture does; those made
// inside a test body do.
class DocumentRobustnessTest : public testing::Test {
protected:
    void SetUp() override { EnsureCodecs(); }
    std::unique_ptr<Document> Open(const std::string& path) {
        auto doc = std::make_unique<Document>(&host, 64, 64);
        // A failed load is recorded but the document is still returned, because an ASSERT cannot
        // be used in a function that returns a value.
        EXPECT_TRUE(doc->LoadFile(path.c_str())) << host.AllLogs();
        return doc;
    }
    RecordingHost host;
    TempDir dir;
};

TEST_F(DocumentRobustnessTest, APictureThatWouldNotFitInMemoryIsRefusedBeforeAnyImageIsMade) {
    const std::string path = MakePatternPng(dir, "big.png", 500, 400);
    // 500 x 400 pixels at 25.6 bytes each need 5.12 MB.
    host.availableMemory = 3000000;
    Document doc(&host, 64, 64);
    EXPECT_FALSE(doc.LoadFile(path.c_str()));
    ASSERT_EQ(host.logs.size(), 1u) << host.AllLogs();
    EXPECT_EQ(host.logs[0],
              "'" + path +
                  "' is too large to open: 500 x 400 pixels need about 5 MB of memory, and only "
                  "3 MB is available.");
    // No pixels and no progress show that the size was judged before decoding began.
    EXPECT_FALSE(doc.Original().HasPixels());
    EXPECT_TRUE(host.progress.empty()) << "no row was decoded";

    host.logs.clear();
    // Now above the 5.12 MB needed, so the same file opens and the first refusal was due to memory
    // alone.
    host.availableMemory = 6000000;
    EXPECT_TRUE(Document(&host, 64, 64).LoadFile(path.c_str())) << host.AllLogs();
}

TEST_F(DocumentRobustnessTest, LargeFiguresAreGivenInGigabytes) {
    // A header-only file would be refused as truncated; the figure is checked on its own.
    host.availableMemory = 2500000000ull;
    Document doc(&host, 64, 64);
    // 256 million pixels at 25.6 bytes come to 6.5536 GB, which the message gives as 6.5.
    EXPECT_FALSE(doc.FitsInMemory("x.png", 16000, 16000));
    EXPECT_EQ(host.AllLogs(),
              "'x.png' is too large to open: 16000 x 16000 pixels need about 6.5 GB of memory, "
              "and only 2.5 GB is available.\n");
    EXPECT_TRUE(doc.FitsInMemory("x.png", 1000, 1000));
}

TEST_F(DocumentRobustnessTest, EveryRefusalNamesTheFileAndWhy) {
    const std::string fifo = dir.Path("pipe.png");
    // Opening a pipe for reading normally waits for a writer, and none ever comes here, so a
    // loader that simply opened it would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = dir.Path("folder.png");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    // Writes the file and returns its path, so that a row of the table can create its own input.
    auto file = [&](const std::string& name, const std::vector<u8>& bytes) {
        WriteFileBytes(dir.Path(name), bytes);
        return dir.Path(name);
    };
    const std::vector<u8> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Reasons leave out the final full stop, which the check adds. In the TIFF row, "II" and 42
    // form a valid little-endian start, but the directory offset is 0, so there is no directory to
    // read.
    struct Case {
        std::string path;
        std::string reason;
    } cases[] = {
        {dir.Path("missing.png"), "there is no such file"},
        {fifo, "it is not a regular file"},
        {folder, "it is a folder"},
        {file("empty.png", PngHeaderOnly(0, 0)), "it is damaged or not a valid PNG file"},
        {file("signature.png", signature), "it is damaged or not a valid PNG file"},
        {file("wide.png", PngHeaderOnly(1000000000, 1)), "it is damaged or not a valid PNG file"},
        {file("noifd.tif", {'I', 'I', 42, 0, 0, 0, 0, 0}), "The file holds no readable image directory"},
    };
    for (const Case& c : cases) {
        host.logs.clear();
        Document doc(&host, 64, 64);
        EXPECT_FALSE(doc.LoadFile(c.path.c_str())) << c.path;
        ASSERT_EQ(host.logs.size(), 1u) << host.AllLogs();
        EXPECT_EQ(host.logs[0], "Could not open file '" + c.path + "': " + c.reason + ".");
    }
}

TEST_F(DocumentRobustnessTest, ACutJpegOpensWithOneWarning) {
    KelImage image(64, 48, PF_ARGB32);
    FillPattern(image);
    const std::string whole = dir.Path("whole.jpg");
    ASSERT_TRUE(WriteImageFile(whole, "jpg", image));
    std::vector<u8> bytes = ReadFileBytes(whole);
    // Keeps the first 60 percent, so 2000 bytes become 1200. Multiplying before dividing avoids
    // losing the remainder.
    bytes.resize(bytes.size() * 6 / 10);
    const std::string cut = dir.Path("cut.jpg");
    WriteFileBytes(cut, bytes);
    auto doc = Open(cut);
    ASSERT_EQ(host.logs.size(), 1u) << host.AllLogs();
    EXPECT_EQ(host.logs[0], "While reading '" + cut + "': Premature end of JPEG file.");
    host.logs.clear();
    // The uncut file is the control: it gives no warning, so the one above came from the cut.
    Open(whole);
    EXPECT_TRUE(host.logs.empty()) << host.AllLogs();
}

TEST_F(DocumentRobustnessTest, SavingKeepsProtectionModesAndLinks) {
    auto doc = Open(MakePatternPng(dir, "in.png", 8, 8));
    const std::string locked = dir.Path("locked.png");
    WriteFileBytes(locked, {'O', 'L', 'D'});
    ::chmod(locked.c_str(), 0444);
    // Replacing a file by renaming needs write permission on the folder only, so the file's own
    // mode would not stop such a save; the refusal has to come from looking at the mode.
    EXPECT_FALSE(doc->Save(locked.c_str(), "png"));
    EXPECT_EQ(host.AllLogs(), "Could not save file '" + locked + "': '" + locked + "' is write-protected.\n");
    EXPECT_EQ(ReadFileBytes(locked), (std::vector<u8>{'O', 'L', 'D'}));

    const std::string secret = dir.Path("secret.png");
    WriteFileBytes(secret, {'O', 'L', 'D'});
    ::chmod(secret.c_str(), 0600);
    EXPECT_TRUE(doc->Save(secret.c_str(), "png"));
    struct stat st;
    ASSERT_EQ(::stat(secret.c_str(), &st), 0);
    // The mask removes the file type bits, leaving the permissions to compare. A newly created
    // file does not inherit the old one's mode, so the save has to carry 0600 over.
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    const std::string link = dir.Path("link.png");
    // The relative target is resolved from the link's own folder, not from the working directory.
    ASSERT_EQ(::symlink("secret.png", link.c_str()), 0);
    EXPECT_TRUE(doc->Save(link.c_str(), "bmp"));
    // lstat looks at the link itself; stat would follow it and hide that it had been replaced by a
    // plain file.
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    // A BMP file starts with 'B' and a PNG with 0x89, so this byte tells the new picture from the
    // earlier save. The format argument decides, not the .png ending.
    EXPECT_EQ(ReadFileBytes(secret)[0], 'B') << "the link's target holds the new picture";
}

TEST_F(DocumentRobustnessTest, AnInterruptedSaveThenAGoodOneLeavesNoStrayFile) {
    auto doc = Open(MakePatternPng(dir, "in.png", 8, 8));
    const std::string out = dir.Path("out.png");
    // What a save killed part-way leaves: its temporary file, still private.
    const std::string part = TemporaryPathFor(out.c_str()).Text();
    // The leftover sits at the very path a new save to out.png would use, so the save must cope
    // with it being taken.
    WriteFileBytes(part, {1, 2, 3});
    ::chmod(part.c_str(), 0600);
    EXPECT_TRUE(doc->Save(out.c_str(), "png")) << host.AllLogs();
    // The second save replaces an existing out.png, where the first one created it.
    EXPECT_TRUE(doc->Save(out.c_str(), "png")) << host.AllLogs();
    std::vector<std::string> names = dir.Names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"in.png", "out.png"}));
}

} // namespace
