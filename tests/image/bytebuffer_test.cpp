#include "image/bytebuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Each step writes a pattern over the whole size, so the next step can check what it kept.
void FillPattern(ByteBuffer& b, u8 seed) {
    for (size_t i = 0; i < b.size; i++) b.data[i] = u8(seed + i * 7);
}

} // namespace

TEST(ByteBuffer, StartsEmpty) {
    ByteBuffer b;
    EXPECT_EQ(b.data, nullptr);
    EXPECT_EQ(b.size, 0u);
    EXPECT_EQ(b.capacity, 0u);
    EXPECT_FALSE(b.external);
}

TEST(ByteBuffer, GrowsInPowersOfTwoFrom256AndShrinksByFactor) {
    struct Step {
        size_t n;
        u32 shrinkFactor;
        size_t capacity;
        bool moved;
    } steps[] = {
        {300, 0, 512, true},   {100, 4, 256, true}, // 100 < 512 / 4
        {64, 4, 256, false},                        // 64 >= 256 / 4
        {63, 4, 256, true},                         // below a quarter: a new block, still 256 at the least
        {256, 0, 256, false},  {257, 0, 512, true},
        {0, 0, 512, false}, // without a factor the block never shrinks
        {1025, 2, 2048, true}, {1, 0, 2048, false},
    };
    ByteBuffer b;
    u8 seed = 1;
    for (const Step& s : steps) {
        const size_t oldSize = b.size;
        const u8 oldSeed = seed;
        const u8* oldData = b.data;
        ASSERT_TRUE(b.SetSize(s.n, s.shrinkFactor));
        EXPECT_EQ(b.size, s.n);
        EXPECT_EQ(b.capacity, s.capacity) << "size " << s.n;
        EXPECT_EQ(b.data != oldData, s.moved) << "size " << s.n;
        for (size_t i = 0; i < std::min(oldSize, s.n); i++) {
            ASSERT_EQ(b.data[i], u8(oldSeed + i * 7)) << "size " << s.n << " byte " << i;
        }
        FillPattern(b, ++seed);
    }
}

TEST(ByteBuffer, ExternalBlockIsCopiedOutAndNeverFreed) {
    std::vector<u8> owner = {1, 2, 3, 4, 5, 6, 7, 8};
    {
        ByteBuffer b;
        b.data = owner.data();
        b.size = 8;
        b.capacity = 8;
        b.external = true;
        ASSERT_TRUE(b.SetSize(6));
        EXPECT_EQ(b.data, owner.data()); // fits: nothing moves
        ASSERT_TRUE(b.SetSize(20));
        EXPECT_NE(b.data, owner.data());
        EXPECT_FALSE(b.external);
        EXPECT_EQ(b.capacity, 256u);
        EXPECT_EQ(std::vector<u8>(b.data, b.data + 6), std::vector<u8>({1, 2, 3, 4, 5, 6}));
    } // the owned copy is freed here, the vector's block is not
    EXPECT_EQ(owner, std::vector<u8>({1, 2, 3, 4, 5, 6, 7, 8}));

    ByteBuffer e;
    e.data = owner.data();
    e.size = e.capacity = 8;
    e.external = true;
    e.Free();
    EXPECT_EQ(e.data, nullptr);
    EXPECT_EQ(owner[0], 1);
}

TEST(ByteBuffer, FreeLeavesAUsableEmptyBuffer) {
    ByteBuffer b;
    ASSERT_TRUE(b.SetSize(300));
    b.Free();
    EXPECT_EQ(b.data, nullptr);
    EXPECT_EQ(b.size, 0u);
    EXPECT_EQ(b.capacity, 0u);
    // With a stale capacity this would only set the size over a null block.
    ASSERT_TRUE(b.SetSize(100));
    ASSERT_NE(b.data, nullptr);
    b.data[99] = 42;
}

TEST(ByteBuffer, ImpossibleSizeFailsAndChangesNothing) {
    ByteBuffer b;
    ASSERT_TRUE(b.SetSize(10));
    b.data[0] = 9;
    u8* data = b.data;
    // Doubling from 256 cannot reach this size without wrapping; the request must still end.
    EXPECT_FALSE(b.SetSize(SIZE_MAX / 2 + 2));
    EXPECT_EQ(b.data, data);
    EXPECT_EQ(b.size, 10u);
    EXPECT_EQ(b.capacity, 256u);
    EXPECT_EQ(b.data[0], 9);
}
