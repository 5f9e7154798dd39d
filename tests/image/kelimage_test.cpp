/*
 * Pins down how KelImage lays out, owns and addresses pixels. Most checks write through one access
 * path and read through another, such as SetPixel against raw bytes or SetPixelARGB against
 * GetPixel64, so that both must agree on the layout. The ownership tests rely on buffer being the
 * block the image allocated and pixels the address of row 0: a view has pixels but a null buffer.
 * Create, CopyFrom and MakeOwnCopy give an image its own block, while the attach calls point it at
 * existing pixels.
 */
#include "image/kelimage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct StrideCase {
    u32 width;
    u32 format;
    i64 stride;
    u32 bytesPerLine;
};

// BytesPerLine counts the bytes that hold pixels, the stride also the padding. Ten 24-bit pixels
// need 30 bytes and are padded to 32; three 48-bit pixels need 18 and are padded to 20. Ten 1-bit
// pixels round up to 2 bytes and get no further padding.
TEST(KelImage, DefaultStrideAndBytesPerLine) {
    const StrideCase cases[] = {
        {10, 7, 2, 2},    // 1 bit: whole bytes
        {10, 4, 5, 5},    // 4 bits
        {10, 19, 32, 30}, // 24 bits: multiple of 4
        {10, 22, 40, 40}, // 32 bits
        {3, 24, 20, 18},  // 48 bits
        {0, 22, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << " format " << c.format);
        EXPECT_EQ(KelImage::DefaultStride(c.width, c.format), c.stride);
        KelImage img(c.width, 1, c.format);
        EXPECT_EQ(img.BytesPerLine(), c.bytesPerLine);
    }
}

TEST(KelImage, SubBytePixelsPackLowBitsFirst) {
    KelImage img(8, 1, 8); // 2-bit grey
    // 0x1B is 00 01 10 11 in binary. Read from the low end, pixels 0 to 3 are 3, 2, 1 and 0.
    // Writing 2 to pixel 3 changes only the top pair, giving 10 01 10 11, or 0x9B.
    img.pixels[0] = 0x1B;
    img.pixels[1] = 0x00;
    img.SetPixel(3, 0, 2);
    EXPECT_EQ(img.pixels[0], 0x9B); // bits 6-7 now 10, bits 0-5 untouched
    EXPECT_EQ(img.GetPixel(0, 0), 3u);
    EXPECT_EQ(img.GetPixel(1, 0), 2u);
    EXPECT_EQ(img.GetPixel(3, 0), 2u);
    EXPECT_EQ(img.pixels[1], 0);
}

TEST(KelImage, ClampAndWrapReads) {
    KelImage img(10, 8, PF_ARGB32);
    // Each value spells its coordinates, row times 100 plus column, so a wrong result shows which
    // pixel was read instead.
    for (i32 y = 0; y < 8; y++)
        for (i32 x = 0; x < 10; x++) img.SetPixel(x, y, u32(y * 100 + x));
    struct Case {
        i32 x, y;
        DrawMode mode;
        u32 expected;
    } cases[] = {
        {-1, 5, 0, 500},        {10, 5, 0, 509},       {-1, 5, DM_WRAP, 509}, {10, 5, DM_WRAP, 500},
        {-11, 5, DM_WRAP, 509}, {3, -1, DM_WRAP, 703}, {3, 99, 0, 703},       {25, 17, DM_WRAP, 105},
    };
    // Without DM_WRAP a coordinate is clamped to the nearest edge, so x = 10 reads column 9.
    // Wrapping must also work below zero, where the C++ remainder is negative: -11 leaves -1,
    // which has to become column 9. For (25, 17) the result is column 5 of row 1, hence 105.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " mode " << c.mode);
        EXPECT_EQ(img.GetPixel(c.x, c.y, c.mode), c.expected);
    }
}

TEST(KelImage, WritesOutsideAreSkippedUnlessWrapping) {
    KelImage img(4, 4, PF_ARGB32);
    std::memset(img.buffer, 0, 64);
    img.SetPixel(-1, 0, 0xDEADBEEF);
    // Without a bounds check, x = 4 in row 2 would land on the first pixel of row 3, since the
    // rows are contiguous. That is why the whole image is scanned for changes, not just the edge
    // that was crossed.
    img.SetPixel(4, 2, 0xDEADBEEF);
    img.SetPixelARGB(0, 4, 0xDEADBEEF);
    for (i32 y = 0; y < 4; y++)
        for (i32 x = 0; x < 4; x++) EXPECT_EQ(img.GetPixel(x, y), 0u);
    img.SetPixel(-1, 0, 0x12345678, DM_WRAP);
    EXPECT_EQ(img.GetPixel(3, 0), 0x12345678u);
}

TEST(KelImage, WideFormatsStoreChannelsInTheirOwnOrder) {
    struct Case {
        u32 format;
        u32 argb;
        u64 raw;
    } cases[] = {
        // 64-bit ARGB widens each byte by a shift of 8: words blue, green, red, alpha.
        {27, 0x80FF4020, 0x8000FF0040002000ull},
        // 48-bit BGR stores red first; red must not land in the blue word.
        {24, 0xFFFF0000, 0x00000000FFFFull},
        // 64-bit CMYK: pure red is no cyan, full magenta and yellow, no black.
        {28, 0xFFFF0000, 0x0000FFFFFFFF0000ull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        KelImage img(2, 2, c.format);
        // Writing to the last pixel of a 2 by 2 image makes both the pixel size and the stride
        // count. The raw value is then read with the first stored word in its low 16 bits, and the
        // final check converts it back to the same ARGB colour.
        img.SetPixelARGB(1, 1, c.argb);
        EXPECT_EQ(img.GetPixel64(1, 1), c.raw);
        EXPECT_EQ(img.GetPixelARGB(1, 1), c.argb);
    }
}

TEST(KelImage, SetPixel64IntoNarrowFormatsTakesHighBytes) {
    KelImage img(1, 1, PF_ARGB32);
    img.SetPixel64(0, 0, 0x80FF4020C0DE1234ull); // words: blue 0x1234, green 0xC0DE, red 0x4020, alpha 0x80FF
    // Each 16-bit channel keeps its upper byte: 0x80FF gives 80, 0x4020 gives 40, 0xC0DE gives C0
    // and 0x1234 gives 12.
    EXPECT_EQ(img.GetPixel(0, 0), 0x8040C012u);
}

TEST(KelImage, NegativeStrideStoresRowsBottomUp) {
    KelImage img(3, 4, PF_ARGB32, -12);
    ASSERT_NE(img.buffer, nullptr);
    // Row y starts at pixels + y * stride. With a stride of -12, row 0 must begin 36 bytes into
    // the block so that row 3 ends up at offset 0.
    EXPECT_EQ(img.pixels, img.buffer + 3 * 12);
    img.SetPixel(0, 3, 0xAABBCCDD);
    u32 first;
    std::memcpy(&first, img.buffer, 4);
    EXPECT_EQ(first, 0xAABBCCDDu); // the last row sits at the block's start
}

TEST(KelImage, CreateReusesABlockOfTheSameSize) {
    KelImage img(100, 50, PF_ARGB32);
    u8* block = img.buffer;
    // Both shapes need 20000 bytes, 100 * 50 * 4 and 50 * 100 * 4, so the block can stay while
    // width and stride change.
    ASSERT_TRUE(img.Create(50, 100, PF_ARGB32));
    EXPECT_EQ(img.buffer, block);
    EXPECT_EQ(img.width, 50u);
    EXPECT_EQ(img.stride, 200);

    std::vector<u8> foreign(20000, 0x5A);
    KelImage view(foreign.data(), 100, 50, PF_ARGB32);
    EXPECT_EQ(view.buffer, nullptr);
    // The foreign memory has exactly the size needed, yet it must not be reused: the image doesn't
    // own it, and later writes would reach into the vector.
    ASSERT_TRUE(view.Create(100, 50, PF_ARGB32));
    EXPECT_NE(view.buffer, nullptr); // an attached image always allocates
    EXPECT_NE(view.pixels, foreign.data());
}

TEST(KelImage, DestroyingAViewLeavesForeignMemory) {
    std::vector<u8> foreign(64, 0xA5);
    {
        KelImage view(foreign.data(), 4, 4, PF_ARGB32);
        // With a stride of 16, pixel (1, 1) covers bytes 20 to 23. The view must write there but
        // not free the memory, which the vector still owns and which is read after the view is
        // gone.
        view.SetPixel(1, 1, 0);
    }
    EXPECT_EQ(foreign[0], 0xA5);
    EXPECT_EQ(foreign[20], 0);
    EXPECT_EQ(foreign[63], 0xA5);
}

TEST(KelImage, SizesThatDoNotFitAreRefused) {
    struct Case {
        u32 w, h, format;
        i32 stride;
    } cases[] = {
        {65536, 16385, PF_ARGB32, 0}, // just over 2^30 pixels; 4 bytes each would wrap a 32-bit count
        {1u << 20, 1025, 10, 0},      // more than 2^30 pixels of one byte
        {600000000, 1, PF_ARGB32, 0}, // a row longer than any 32-bit stride
        {10, 2, PF_ARGB32, 8},        // stride shorter than a row
        {10, 2, PF_ARGB32, -8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " stride " << c.stride);
        // Starting from a valid 4 by 4 image shows that a refused Create also clears the old
        // state. In the first case the byte count is 2^32 + 2^18, which would wrap to 262144 in 32
        // bits; in the third, a row needs 2,400,000,000 bytes, beyond the signed 32-bit limit of
        // 2,147,483,647.
        KelImage img(4, 4, PF_ARGB32);
        EXPECT_FALSE(img.Create(c.w, c.h, c.format, c.stride));
        EXPECT_EQ(img.pixels, nullptr);
        EXPECT_EQ(img.buffer, nullptr);
        EXPECT_EQ(img.width, 0u);
        EXPECT_EQ(img.height, 0u);
        img.SetPixel(0, 0, 1); // must not write anywhere
        EXPECT_EQ(img.GetPixel(0, 0), 0u);
    }
}

TEST(KelImage, CopiesAndViewsOfItselfStayValid) {
    KelImage img(4, 4, PF_ARGB32);
    for (i32 y = 0; y < 4; y++)
        for (i32 x = 0; x < 4; x++) img.SetPixel(x, y, u32(y * 16 + x));

    // Copying an image onto itself must not release the pixels before they have been read. Values
    // are row * 16 + column, so 0x33 stands for row 3, column 3.
    ASSERT_TRUE(img.CopyFrom(img));
    EXPECT_EQ(img.GetPixel(3, 3), 0x33u);

    KelImage sub;
    // The view starts at column 1, row 2, so its (0, 0) is 0x21 and its (1, 1) is 0x32. After the
    // copy, img holds these as its own 2 by 2 image.
    sub.AttachSubImage(img, 1, 2, 2, 2);
    EXPECT_EQ(sub.GetPixel(0, 0), 0x21u);
    ASSERT_TRUE(img.CopyFrom(sub)); // the source lies in the block being replaced
    EXPECT_EQ(img.width, 2u);
    EXPECT_EQ(img.GetPixel(0, 0), 0x21u);
    EXPECT_EQ(img.GetPixel(1, 1), 0x32u);

    KelImage self(4, 4, PF_ARGB32);
    for (i32 y = 0; y < 4; y++)
        for (i32 x = 0; x < 4; x++) self.SetPixel(x, y, u32(y * 16 + x));
    // The rectangle starts at column 2, row 1, and is 2 wide and 3 high: its corners are 0x12 and
    // 0x33.
    self.AttachSubImage(self, 2, 1, 2, 3); // a view of its own pixels keeps the block alive
    EXPECT_EQ(self.width, 2u);
    EXPECT_EQ(self.GetPixel(0, 0), 0x12u);
    EXPECT_EQ(self.GetPixel(1, 2), 0x33u);
    self.AttachTo(self);
    EXPECT_EQ(self.GetPixel(1, 2), 0x33u);
}

TEST(KelImage, MakeOwnCopyDetachesFromForeignMemory) {
    std::vector<u32> foreign = {1, 2, 3, 4, 5, 6};
    KelImage img(reinterpret_cast<u8*>(foreign.data()), 3, 2, PF_ARGB32, 12);
    ASSERT_TRUE(img.MakeOwnCopy(16));
    ASSERT_NE(img.buffer, nullptr);
    EXPECT_EQ(img.stride, 16);
    // Index 4 is pixel (1, 1) of the 3 by 2 source. Changing it after the copy must not show in
    // the image, and writing to the image must not reach the source.
    foreign[4] = 99;
    EXPECT_EQ(img.GetPixel(1, 1), 5u);
    img.SetPixel(0, 0, 42);
    EXPECT_EQ(foreign[0], 1u);
}

TEST(KelImage, CopyPixelsKeepsRowsApartWithStrides) {
    const u8 src[] = {1, 2, 3, 0xEE, 4, 5, 6, 0xEE};
    KelImage img;
    // The source rows are 4 bytes apart and the copy's rows 8. Reading 4 at the start of row 1
    // shows that the 0xEE padding was stepped over and not taken for a pixel.
    ASSERT_TRUE(img.CopyPixels(src, 3, 2, PF_GRAY8, 4, 8));
    EXPECT_EQ(img.stride, 8);
    EXPECT_EQ(img.GetPixel(2, 0), 3u);
    EXPECT_EQ(img.GetPixel(0, 1), 4u);
    EXPECT_EQ(img.GetPixel(2, 1), 6u);
}

} // namespace
