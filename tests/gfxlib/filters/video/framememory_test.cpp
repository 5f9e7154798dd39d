/*
 * Checks that a frame buffer owner hands out writable bytes, turns down a size of zero, and passes
 * freed blocks on to later owners of about the same size.
 */
#include "gfxlib/filters/video/framememory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(FrameMemory, GivesWritableMemoryAndRefusesNothing) {
    FrameMemory m;
    EXPECT_FALSE(m.Allocate(0));
    EXPECT_EQ(m.Data(), nullptr);
    ASSERT_TRUE(m.Allocate(3 * 4096 + 5));
    std::memset(m.Data(), 0xAB, 3 * 4096 + 5);
    EXPECT_EQ(m.Data()[3 * 4096 + 4], 0xAB);
}

TEST(FrameMemory, NextRunOfTheSameSizeGetsAKeptBlockAndAMuchSmallerOneDoesNot) {
    const size_t big = size_t(8) << 20;
    u8* first = nullptr;
    u8* second = nullptr;
    {
        FrameMemory a, b;
        ASSERT_TRUE(a.Allocate(big));
        ASSERT_TRUE(b.Allocate(big));
        first = a.Data();
        second = b.Data();
    }
    // Both old blocks went back when a and b left scope; which of c and d gets which is left open,
    // so either pairing passes.
    FrameMemory c, d, small;
    ASSERT_TRUE(small.Allocate(big / 4));
    EXPECT_NE(small.Data(), first);
    EXPECT_NE(small.Data(), second);
    ASSERT_TRUE(c.Allocate(big));
    ASSERT_TRUE(d.Allocate(big - 100));
    EXPECT_TRUE((c.Data() == first && d.Data() == second) || (c.Data() == second && d.Data() == first));
    // A kept block still works as memory of its new owner.
    std::memset(d.Data(), 1, big - 100);
    EXPECT_EQ(d.Data()[big - 101], 1);
}

} // namespace
