#include "image/pixelformats.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using Bytes = std::vector<u8>;

// Bit-level access that knows nothing of byte widths: bit i of pixel x is bit (x * bpp + i) of the row,
// counted from the least significant bit of byte 0. That is both the sub-byte packing and little-endian.
u64 ReadBits(const Bytes& row, size_t x, u32 bpp) {
    u64 v = 0;
    for (u32 i = 0; i < bpp; ++i) {
        const size_t bit = x * bpp + i;
        v |= u64((row[bit / 8] >> (bit % 8)) & 1) << i;
    }
    return v;
}

void WriteBits(Bytes& row, size_t x, u32 bpp, u64 v) {
    for (u32 i = 0; i < bpp; ++i) {
        const size_t bit = x * bpp + i;
        row[bit / 8] = u8((row[bit / 8] & ~(1u << (bit % 8))) | ((v >> i) & 1) << (bit % 8));
    }
}

size_t RowBytes(u32 format, size_t n) {
    return (n * PixelFormatInfo(format).bitsPerPixel + 7) / 8;
}

// One pixel as a plain blit converts it between different formats.
u64 BlitPixel(u64 v, u32 from, u32 to) {
    const KelPixelFormat& s = PixelFormatInfo(from);
    const KelPixelFormat& d = PixelFormatInfo(to);
    if ((s.bitsPerChannel == 16 && d.bitsPerChannel == 8) || s.bitsPerPixel > 32 || d.bitsPerPixel > 32)
        return ConvertPixel(v, from, to);
    return ARGBToPixel(PixelToARGB(u32(v), from), to);
}

// The row conversion done pixel by pixel, the plain reference every faster loop must match.
void ReferenceRow(const Bytes& src, Bytes& dst, u32 from, u32 to, size_t n, const u32* palette) {
    const KelPixelFormat& s = PixelFormatInfo(from);
    const KelPixelFormat& d = PixelFormatInfo(to);
    if (palette && s.kind == PFK_PALETTE) {
        for (size_t x = 0; x < n; ++x) {
            const u32 argb = palette[ReadBits(src, x, s.bitsPerPixel)];
            WriteBits(dst, x, d.bitsPerPixel, to == PF_ARGB32 ? argb : BlitPixel(argb, PF_ARGB32, to));
        }
        return;
    }
    // The same format, or one format with and without alpha: whole bytes copied raw.
    if (SameFormatIgnoringAlpha(from, to)) {
        for (size_t i = 0; i < RowBytes(from, n); ++i) dst[i] = src[i];
        return;
    }
    const bool bpcPair = (s.bitsPerChannel == 8 && d.bitsPerChannel == 16) ||
                         (s.bitsPerChannel == 16 && d.bitsPerChannel == 8);
    if (bpcPair && s.kind == d.kind) {
        for (size_t x = 0; x < n; ++x)
            for (u32 c = 0; c < s.channels; ++c) {
                const u64 v = ReadBits(src, x * s.bitsPerPixel / s.bitsPerChannel + c, s.bitsPerChannel);
                const size_t slot = x * d.bitsPerPixel / d.bitsPerChannel + c;
                WriteBits(dst, slot, d.bitsPerChannel, s.bitsPerChannel == 8 ? v * 257 : v >> 8);
            }
        return;
    }
    for (size_t x = 0; x < n; ++x)
        WriteBits(dst, x, d.bitsPerPixel, BlitPixel(ReadBits(src, x, s.bitsPerPixel), from, to));
}

std::vector<u32> RealFormats() {
    std::vector<u32> ids;
    for (u32 id = 0; id < PF_COUNT; ++id)
        if (KelPixelFormats[id].kind != PFK_NONE) ids.push_back(id);
    return ids;
}

Bytes RandomBytes(std::mt19937& rng, size_t n) {
    Bytes b(n);
    for (u8& x : b) x = u8(rng());
    return b;
}

// Converts with ConvertScanline into a row that has canary bytes past its end, and with the reference
// into a copy of the same canaries; both rows must then be equal byte for byte.
void ExpectMatchesReference(const Bytes& src, u32 from, u32 to, size_t n, const u32* palette,
                            std::mt19937& rng) {
    const size_t tail = 16;
    Bytes fast = RandomBytes(rng, RowBytes(to, n) + tail);
    Bytes slow = fast;
    ConvertScanline(src.data(), fast.data(), from, to, i32(n), palette);
    ReferenceRow(src, slow, from, to, n, palette);
    ASSERT_EQ(fast, slow) << from << " -> " << to << ", " << n << " pixels";
}

const size_t kLengths[] = {1, 3, 4, 5, 7, 8, 31, 1001, 2053};

} // namespace

TEST(ConvertScanline, FastRowsMatchThePerPixelRules) {
    struct Pair {
        u32 from, to;
    };
    const Pair pairs[] = {
        {22, 19}, {22, 20}, {22, 21}, {22, 10}, {22, 23}, {19, 22}, {20, 22}, {21, 22},
        {10, 22}, {23, 22}, {24, 22}, {25, 22}, {27, 22}, {21, 19}, {21, 20},
    };
    std::mt19937 rng(1);
    for (const Pair& p : pairs)
        for (size_t n : kLengths) {
            // An extra leading byte puts the rows off their natural alignment.
            Bytes src = RandomBytes(rng, RowBytes(p.from, n) + 1);
            src.erase(src.begin());
            ExpectMatchesReference(src, p.from, p.to, n, nullptr, rng);
        }
}

TEST(ConvertScanline, EveryPairOfFormatsMatchesThePerPixelRules) {
    std::mt19937 rng(2);
    for (u32 from : RealFormats())
        for (u32 to : RealFormats())
            for (size_t n : {size_t(1), size_t(5), size_t(13), size_t(67)}) {
                const Bytes src = RandomBytes(rng, RowBytes(from, n));
                ExpectMatchesReference(src, from, to, n, nullptr, rng);
            }
}

TEST(ConvertScanline, PalettesAreUsedForPaletteFormatsOnly) {
    std::mt19937 rng(3);
    u32 palette[256];
    for (u32& c : palette) c = u32(rng());
    for (u32 from : {2u, 3u, 4u, 5u})
        for (u32 to : RealFormats())
            for (size_t n : kLengths) {
                const Bytes src = RandomBytes(rng, RowBytes(from, n));
                ExpectMatchesReference(src, from, to, n, palette, rng);
            }
    // Other formats ignore it, even ones whose values would index far past its end.
    for (u32 from : {10u, 11u, 22u}) {
        const Bytes src = RandomBytes(rng, RowBytes(from, 9));
        ExpectMatchesReference(src, from, PF_ARGB32, 9, palette, rng);
    }
}

TEST(ConvertScanline, PackedIndicesAreReadLowBitsFirst) {
    const u32 palette[16] = {0xFF000000, 0xFF111111, 0xFF222222, 0xFF333333, 0, 0, 0, 0,
                             0,          0,          0,          0,          0, 0, 0, 0};
    struct Case {
        u32 format;
        u8 byte;
        u32 first, second;
    };
    const Case cases[] = {
        {4, 0x21, 0xFF111111, 0xFF222222},
        {3, 0x0E, 0xFF222222, 0xFF333333},
        {2, 0x02, 0xFF000000, 0xFF111111},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const u8 src[1] = {c.byte};
        u32 out[3] = {1, 1, 0xABCDEF01};
        ConvertScanline(src, reinterpret_cast<u8*>(out), c.format, PF_ARGB32, 2, palette);
        EXPECT_EQ(out[0], c.first);
        EXPECT_EQ(out[1], c.second);
        EXPECT_EQ(out[2], 0xABCDEF01u);
    }
}

TEST(ConvertScanline, PaletteFormatWithoutPaletteReadsGreyLevels) {
    const u8 src[3] = {0x00, 0x7B, 0xFF};
    u32 out[3] = {};
    ConvertScanline(src, reinterpret_cast<u8*>(out), 5, PF_ARGB32, 3, nullptr);
    EXPECT_EQ(out[0], 0xFF000000u);
    EXPECT_EQ(out[1], 0xFF7B7B7Bu);
    EXPECT_EQ(out[2], 0xFFFFFFFFu);
}

TEST(ConvertScanline, EightAndSixteenBitChannelsWithinOneKind) {
    struct Case {
        u32 from, to;
        Bytes src, before, after;
    };
    const Case cases[] = {
        // 16-bit grey keeps each value's high byte, 8-bit grey 0x80 becomes 0x8080.
        {11, 10, {0x34, 0x12, 0xFF, 0x80}, {0, 0, 0xEE}, {0x12, 0x80, 0xEE}},
        {10, 11, {0x80, 0x01}, {0, 0, 0, 0, 0xEE}, {0x80, 0x80, 0x01, 0x01, 0xEE}},
        {12, 13, {0x10, 0xF0}, {0, 0, 0, 0, 0xEE}, {0x10, 0x10, 0xF0, 0xF0, 0xEE}},
        {13, 12, {0x11, 0x22, 0x33, 0x44}, {0, 0, 0xEE}, {0x22, 0x44, 0xEE}},
        {22, 27, {0x01, 0x02, 0x03, 0x04}, Bytes(9, 0xEE), {1, 1, 2, 2, 3, 3, 4, 4, 0xEE}},
        {27, 22, {1, 2, 3, 4, 5, 6, 7, 8}, Bytes(5, 0xEE), {2, 4, 6, 8, 0xEE}},
        {19, 24, {0xA0, 0xB0, 0xC0}, Bytes(7, 0xEE), {0xA0, 0xA0, 0xB0, 0xB0, 0xC0, 0xC0, 0xEE}},
        // Channels per pixel are the source's: the unused fourth byte or word is left as it was.
        {26, 21, {1, 2, 3, 4, 5, 6, 7, 8}, Bytes(5, 0xEE), {2, 4, 6, 0xEE, 0xEE}},
        {21, 26, {1, 2, 3, 4}, Bytes(9, 0xEE), {1, 1, 2, 2, 3, 3, 0xEE, 0xEE, 0xEE}},
        {20, 26, {1, 2, 3}, Bytes(9, 0xEE), {1, 1, 2, 2, 3, 3, 0xEE, 0xEE, 0xEE}},
        {23, 28, {0x66, 0x33, 0x00, 0x66}, Bytes(9, 0xEE), {0x66, 0x66, 0x33, 0x33, 0, 0, 0x66, 0x66, 0xEE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        Bytes out = c.before;
        const size_t n = c.src.size() * 8 / PixelFormatInfo(c.from).bitsPerPixel;
        ConvertScanline(c.src.data(), out.data(), c.from, c.to, i32(n), nullptr);
        EXPECT_EQ(out, c.after);
    }
}

TEST(ConvertScanline, WorkedRows) {
    struct Case {
        u32 from, to;
        u32 count;
        Bytes src, before, after;
    };
    const Case cases[] = {
        // ARGB32 0xFF336699 to CMYK and back.
        {22, 23, 1, {0x99, 0x66, 0x33, 0xFF}, Bytes(4), {0x66, 0x33, 0x00, 0x66}},
        {23, 22, 1, {0x66, 0x33, 0x00, 0x66}, Bytes(4), {0x99, 0x66, 0x33, 0xFF}},
        {22, 19, 1, {0x30, 0x20, 0x10, 0xFF}, {0, 0, 0, 0xEE}, {0x10, 0x20, 0x30, 0xEE}},
        {22, 20, 1, {0x30, 0x20, 0x10, 0xFF}, {0, 0, 0, 0xEE}, {0x30, 0x20, 0x10, 0xEE}},
        {22, 10, 2, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0xFF, 0, 0}, {0, 0, 0xEE}, {0xFF, 107, 0xEE}},
        // One format with and without alpha is copied raw, so the unused byte becomes alpha.
        {21, 22, 1, {1, 2, 3, 4}, Bytes(4), {1, 2, 3, 4}},
        // Whole bytes are copied for the same format: three 1-bit pixels take the whole first byte.
        {7, 7, 3, {0xA5, 0x5A}, {0, 0}, {0xA5, 0}},
        // Packed destinations keep the bits past the row.
        {22, 7, 3, {0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0x80, 0x80, 0x80, 0}, {0xF0}, {0xF5}},
        {22, 9, 1, {0xFF, 0xFF, 0xFF, 0}, {0xA0}, {0xAF}},
        {9, 22, 2, {0xF8}, Bytes(8), {0x88, 0x88, 0x88, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        // 16-bit channels into a packed 16-bit layout go through the 16-bit converter.
        {25, 16, 1, {0xFF, 0xFF, 0x00, 0x84, 0x00, 0x00}, Bytes(2), {0x1F, 0x02}},
        // An unknown format has no pixels: nothing is read from it or written into it.
        {22, 6, 4, Bytes(16, 0x55), {0xEE}, {0xEE}},
        {6, 22, 2, {0x55}, Bytes(8, 0xEE), Bytes(8, 0xEE)},
        {0, 10, 2, {0x55}, {0xEE, 0xEE}, {0xEE, 0xEE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        Bytes out = c.before;
        ConvertScanline(c.src.data(), out.data(), c.from, c.to, i32(c.count), nullptr);
        EXPECT_EQ(out, c.after);
    }
}

TEST(ConvertScanline, NothingHappensForEmptyRows) {
    const u8 src[4] = {1, 2, 3, 4};
    u8 dst[4] = {9, 9, 9, 9};
    for (i32 count : {0, -1, -100}) {
        ConvertScanline(src, dst, 22, 19, count, nullptr);
        ConvertScanline(src, dst, 22, 22, count, nullptr);
    }
    EXPECT_EQ(dst[0], 9);
    EXPECT_EQ(dst[3], 9);
}
