#include "image/bufferedfile.h"

#include "file_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

using namespace filetest;

namespace {

constexpr u32 kMiB = 1 << 20;

struct Cached {
    Counts counts;
    Bytes bytes;
    KelFile* file;
    explicit Cached(size_t size, i64 deliver = -1) : Cached(Pattern(size, 5), deliver) {}
    Cached(Bytes contents, i64 deliver) : bytes(std::move(contents)) {
        file = (new CountingFile(bytes, &counts, deliver))->Buffered(0);
    }
    ~Cached() { file->Close(); }
    // Reads at a position and checks the bytes against the inner file's.
    u32 ReadAt(i64 position, u32 count) {
        Bytes out(count);
        file->Seek(position, 0);
        const u32 n = file->Read(out.data(), count);
        EXPECT_TRUE(n == 0 || std::memcmp(out.data(), bytes.data() + position, n) == 0) << "at " << position;
        return n;
    }
};

using Reads = std::vector<std::pair<i64, u32>>;

} // namespace

TEST(BufferedFile, LargeReadGoesStraightToTheInnerFile) {
    Cached c(kMiB);
    EXPECT_EQ(c.ReadAt(0, 100000), 100000u);
    EXPECT_EQ(c.counts.reads, (Reads{{0, 100000}}));
    // The window was left empty, so a small read now fills it.
    EXPECT_EQ(c.ReadAt(50, 10), 10u);
    EXPECT_EQ(c.counts.reads, (Reads{{0, 100000}, {50, 131072}}));
}

TEST(BufferedFile, ReadsUpToThreeQuartersOfTheBufferAreServedFromTheWindow) {
    Cached c(kMiB);
    EXPECT_EQ(c.ReadAt(0, 98304), 98304u);
    EXPECT_EQ(c.counts.reads, (Reads{{0, 131072}}));
    EXPECT_EQ(c.ReadAt(98304, 30000), 30000u);
    EXPECT_EQ(c.ReadAt(17, 1), 1u);
    EXPECT_EQ(c.counts.reads.size(), 1u);
    // Runs over the window's end: the first 1072 bytes come from it, the rest from a new window.
    EXPECT_EQ(c.ReadAt(130000, 10000), 10000u);
    EXPECT_EQ(c.counts.reads, (Reads{{0, 131072}, {131072, 131072}}));
}

TEST(BufferedFile, ForwardReadingFillsEachByteOnce) {
    Cached c(kMiB);
    for (i64 p = 0; p < kMiB; p += 4096) ASSERT_EQ(c.ReadAt(p, 4096), 4096u);
    ASSERT_EQ(c.counts.reads.size(), 8u);
    for (size_t i = 0; i < 8; i++) EXPECT_EQ(c.counts.reads[i], std::make_pair(i64(i) * 131072, 131072u));
}

TEST(BufferedFile, BackwardReadingKeepsTheWindowBehindThePosition) {
    Cached c(kMiB);
    c.ReadAt(600000, 4096);
    // After one forward step the direction is 0.7; one step back makes it -0.49, so 0.49 of the
    // 104857-byte reach (51379 bytes) lies behind; the next step back makes it -0.847 (88813).
    c.ReadAt(595904, 4096);
    ASSERT_EQ(c.counts.reads, (Reads{{600000, 131072}, {595904 - 51379, 131072}}));
    for (i64 p = 595904; p >= 542656; p -= 4096) c.ReadAt(p, 4096);
    ASSERT_EQ(c.counts.reads.size(), 3u);
    EXPECT_EQ(c.counts.reads[2], std::make_pair(i64(542656 - 88813), 131072u));

    // Down to the start the share behind grows towards the whole reach and never passes it.
    for (i64 p = 542656 - 4096; p >= 0; p -= 4096) {
        const size_t before = c.counts.reads.size();
        ASSERT_EQ(c.ReadAt(p, 4096), 4096u);
        if (c.counts.reads.size() == before) continue;
        const i64 start = c.counts.reads.back().first;
        EXPECT_LE(p - start, 104857) << "at " << p;
        if (start > 0) {
            EXPECT_GT(p - start, 100000) << "at " << p;
        }
    }
    EXPECT_EQ(c.counts.reads.back().first, 0) << "a window never starts before the file";
}

TEST(BufferedFile, ReadWhoseTailIsCachedFetchesOnlyTheHead) {
    Cached c(kMiB);
    c.ReadAt(600000, 10);
    // [600000, 610000) comes from the window; the head [590000, 600000) from a window placed by
    // the first backward step, 51379 bytes behind.
    EXPECT_EQ(c.ReadAt(590000, 20000), 20000u);
    EXPECT_EQ(c.file->Tell(), 610000);
    EXPECT_EQ(c.counts.reads, (Reads{{600000, 131072}, {590000 - 51379, 131072}}));
}

TEST(BufferedFile, WritesGoThroughAndCutTheWindow) {
    Cached c(kMiB);
    c.ReadAt(0, 100);
    c.file->Seek(50, 0);
    EXPECT_EQ(c.file->Write("NEW!", 4), 4u);
    EXPECT_EQ(c.counts.writes, (Reads{{50, 4}}));
    std::memcpy(&c.bytes[50], "NEW!", 4);
    // Bytes before the write still come from the window; from the write on they are read again.
    EXPECT_EQ(c.ReadAt(40, 20), 20u);
    EXPECT_EQ(c.counts.reads, (Reads{{0, 131072}, {50, 131072}}));

    // A write that starts before the window empties it.
    c.file->Seek(40, 0);
    EXPECT_EQ(c.file->Write("0123456789ab", 12), 12u);
    std::memcpy(&c.bytes[40], "0123456789ab", 12);
    EXPECT_EQ(c.ReadAt(45, 10), 10u);
    EXPECT_EQ(c.counts.reads.size(), 3u);

    // Writing past the end grows the file.
    c.file->Seek(0, 2);
    EXPECT_EQ(c.file->Write("end", 3), 3u);
    EXPECT_EQ(c.file->GetSize(), kMiB + 3);
    c.bytes.insert(c.bytes.end(), {'e', 'n', 'd'});
    EXPECT_EQ(c.ReadAt(kMiB - 5, 8), 8u);
}

TEST(BufferedFile, InnerFileThatDeliversLessThanItsSizeEndsTheRead) {
    struct Case {
        const char* what;
        i64 position;
        u32 count;
        u32 delivered;
    } cases[] = {
        {"cached read over the cut", 0, 5000, 1000},
        {"cached read behind the cut", 2000, 10, 0},
        {"direct read over the cut", 500, 200000, 500},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Cached c(kMiB, 1000);
        EXPECT_EQ(c.ReadAt(k.position, k.count), k.delivered);
        EXPECT_TRUE(c.file->Failed());
        EXPECT_LE(c.counts.reads.size(), 3u);
        EXPECT_EQ(c.file->Tell(), k.position + k.delivered);
    }
    // Lines of 100 bytes: the ten before the cut are read, then the reader stops.
    Bytes text(kMiB, 'x');
    for (size_t i = 99; i < text.size(); i += 100) text[i] = '\n';
    Cached c(text, 1000);
    Strings lines;
    EXPECT_EQ(c.file->ReadLines(&lines, -1, 0), 10);
    EXPECT_TRUE(c.file->Failed());
}

TEST(BufferedFile, RandomReadsMatchTheInnerFile) {
    Cached c(700000);
    std::mt19937 rng(42);
    for (int i = 0; i < 2000; i++) {
        const i64 p = rng() % 700000;
        const u32 count = (rng() % 8 == 0) ? rng() % 150000 : rng() % 5000;
        const u32 expected = u32(std::min<i64>(count, 700000 - p));
        ASSERT_EQ(c.ReadAt(p, count), expected) << "read " << i;
    }
    EXPECT_FALSE(c.file->Failed());
}
