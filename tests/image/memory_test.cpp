#include "image/memory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

TEST(Memory, AllocZeroGivesAFreeableBlockAndFreeIgnoresNull) {
    void* p = MemAlloc(0);
    EXPECT_NE(p, nullptr);
    MemFree(p);
    MemFree(nullptr);
}

TEST(Memory, EqualComparesExactlyNBytes) {
    const u8 a[] = {1, 2, 3, 4}, b[] = {1, 2, 3, 5};
    struct Case {
        size_t n;
        bool equal;
    } cases[] = {{0, true}, {3, true}, {4, false}};
    for (const Case& c : cases) EXPECT_EQ(MemEqual(a, b, c.n), c.equal) << c.n;
}

TEST(Memory, MoveHandlesOverlapBothWays) {
    u8 up[] = {1, 2, 3, 4, 5, 6};
    MemMove(up + 2, up, 4);
    EXPECT_EQ(std::vector<u8>(up, up + 6), std::vector<u8>({1, 2, 1, 2, 3, 4}));
    u8 down[] = {1, 2, 3, 4, 5, 6};
    MemMove(down, down + 2, 4);
    EXPECT_EQ(std::vector<u8>(down, down + 6), std::vector<u8>({3, 4, 5, 6, 5, 6}));
}

TEST(Memory, FillsLayOutTheirValues) {
    // One element past each fill stays untouched.
    u8 b24[10];
    MemSet(b24, 0xEE, sizeof b24);
    Fill24(b24, 0xAABBCCDD, 3);
    EXPECT_EQ(std::vector<u8>(b24, b24 + 10),
              std::vector<u8>({0xDD, 0xCC, 0xBB, 0xDD, 0xCC, 0xBB, 0xDD, 0xCC, 0xBB, 0xEE}));

    u16 w48[7];
    Fill16(w48, 0xEEEE, 7);
    Fill48(w48, 0x11112222, 0x3333, 2);
    EXPECT_EQ(std::vector<u16>(w48, w48 + 7),
              std::vector<u16>({0x2222, 0x1111, 0x3333, 0x2222, 0x1111, 0x3333, 0xEEEE}));

    u32 w64[5];
    Fill32(w64, 0xEEEEEEEE, 5);
    Fill64(w64, 0x01020304, 0x05060708, 2);
    EXPECT_EQ(std::vector<u32>(w64, w64 + 5),
              std::vector<u32>({0x01020304, 0x05060708, 0x01020304, 0x05060708, 0xEEEEEEEE}));

    MemSet(b24, 0x5A, 0); // a zero count writes nothing
    EXPECT_EQ(b24[0], 0xDD);
}

TEST(Memory, CopyRowsStepsEachSideByItsStride) {
    // Three rows of two bytes; dst starts filled with 0xAA so padding shows.
    const u8 tight[] = {1, 2, 3, 4, 5, 6};
    const u8 padded[] = {1, 2, 9, 3, 4, 9, 5, 6, 9};
    constexpr u8 X = 0xAA;
    struct Case {
        const char* name;
        const u8* src;
        size_t srcOffset; // where the first source row starts
        i32 srcStride;
        i32 dstStride;
        size_t dstOffset;
        std::vector<u8> expected;
    } cases[] = {
        {"contiguous", tight, 0, 2, 2, 0, {1, 2, 3, 4, 5, 6, X, X, X}},
        {"padded destination", tight, 0, 2, 3, 0, {1, 2, X, 3, 4, X, 5, 6, X}},
        {"padded source", padded, 0, 3, 2, 0, {1, 2, 3, 4, 5, 6, X, X, X}},
        {"bottom-up source", tight, 4, -2, 2, 0, {5, 6, 3, 4, 1, 2, X, X, X}},
        {"bottom-up destination", tight, 0, 2, -3, 6, {5, 6, X, 3, 4, X, 1, 2, X}},
    };
    for (const Case& c : cases) {
        std::vector<u8> dst(9, X);
        CopyRows(dst.data() + c.dstOffset, c.src + c.srcOffset, 2, 3, c.dstStride, c.srcStride);
        EXPECT_EQ(dst, c.expected) << c.name;
    }
}

namespace {

// Every byte of a block of picture size, checked for the value and then overwritten with another.
bool AllAndFill(void* p, size_t n, u8 expected, u8 next) {
    u8* b = static_cast<u8*>(p);
    bool all = true;
    for (size_t i = 0; i < n; i += 4093) all = all && b[i] == expected;
    all = all && b[n - 1] == expected;
    std::memset(b, next, n);
    return all;
}

} // namespace

// Freed picture blocks are handed out again for pictures of their size: cleared, never to a larger
// picture, and never twice at once. Fresh blocks promise no contents (a sanitizer's allocator fills
// them), so only what comes back from the kept blocks is checked for zeros.
TEST(Memory, PictureBlocksComeBackClearedAndOnlyForTheirSize) {
    const size_t picture = 48000000;
    void* a = MemAlloc(picture);
    ASSERT_NE(a, nullptr);
    std::memset(a, 0xAB, picture);
    MemFree(a);
    void* b = MemAlloc(picture);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b, a);
    EXPECT_TRUE(AllAndFill(b, picture, 0, 0xCD));
    // While b is out, the same size is not served from it again.
    void* c = MemAlloc(picture);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, b);
    std::memset(c, 0xEF, picture);
    EXPECT_TRUE(AllAndFill(b, picture, 0xCD, 0xCD));
    MemFree(b);
    MemFree(c);
    // A larger picture gets a block that holds it whole: writing all of it stays inside it.
    void* d = MemAlloc(picture + (size_t(4) << 20));
    ASSERT_NE(d, nullptr);
    std::memset(d, 1, picture + (size_t(4) << 20));
    EXPECT_TRUE(AllAndFill(d, picture + (size_t(4) << 20), 1, 1));
    MemFree(d);
}

TEST(Memory, PictureBlocksFromSeveralThreadsStayApart) {
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &failures] {
            for (int round = 0; round < 6; ++round) {
                const size_t n = size_t(9 + t % 2) << 20;
                void* p = MemAlloc(n);
                if (!p) {
                    failures++;
                    continue;
                }
                std::memset(p, t + 1, n);
                std::this_thread::yield();
                // Nobody else writes into it while it is ours.
                if (!AllAndFill(p, n, u8(t + 1), u8(t + 1))) failures++;
                MemFree(p);
            }
        });
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
}
