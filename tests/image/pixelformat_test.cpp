/*
 * Pins down the pixel format table and the functions that convert single pixels between its
 * formats. PixelToARGB and ARGBToPixel work on 32-bit ARGB values and the formats up to 32 bits,
 * while ConvertPixel goes between any two real formats in 64-bit values. Case tables fix exact
 * results for each layout first; round trips over the formats then check that the directions agree
 * with each other. Formats appear as raw ids in most tables, so renumbering them breaks these
 * tests.
 */
#include "image/pixelformats.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Ids that name a real format (0, 1 and 6 are empty rows).
std::vector<u32> RealFormats() {
    std::vector<u32> ids;
    for (u32 id = 0; id < PF_COUNT; ++id)
        if (KelPixelFormats[id].kind != PFK_NONE) ids.push_back(id);
    return ids;
}

// Turns a missing name into text, because building a std::string from null is undefined. Comparing
// strings also compares the characters instead of the addresses.
std::string Str(const char* s) {
    return s ? s : "(null)";
}

} // namespace

TEST(PixelFormatTable, NamesAndShortNames) {
    struct Row {
        u32 id;
        const char* name;
        const char* shortName;
    };
    const Row rows[] = {
        {0, nullptr, nullptr},
        {1, nullptr, nullptr},
        {2, "2 colors paletted", "2 colors"},
        {3, "4 colors paletted", "4 colors"},
        {4, "16 colors paletted", "16 colors"},
        {5, "256 colors paletted", "256 colors"},
        {6, nullptr, nullptr},
        {7, "1 bit grayscale", nullptr},
        {8, "2 bit grayscale", nullptr},
        {9, "4 bit grayscale", nullptr},
        {10, "8 bit grayscale", nullptr},
        {11, "16 bit grayscale", nullptr},
        {12, "8 bit alpha-grayscale", nullptr},
        {13, "16 bit alpha-grayscale", nullptr},
        {14, "12 bit RGB (444)", nullptr},
        {15, "16 bit ARGB (4444)", nullptr},
        {16, "15 bit RGB (555)", nullptr},
        {17, "16 bit ARGB (1555)", nullptr},
        {18, "16 bit RGB (565)", nullptr},
        {19, "24 bit BGR", "24 bit RGB"},
        {20, "24 bit RGB", nullptr},
        {21, "32 bit RGB", "24 bit RGB"},
        {22, "32 bit ARGB", nullptr},
        {23, "32 bit CMYK", "CMYK"},
        {24, "48 bit BGR", "48 bit RGB"},
        {25, "48 bit RGB", nullptr},
        {26, "64 bit RGB", "48 bit RGB"},
        {27, "64 bit ARGB", nullptr},
        {28, "64 bit CMYK", nullptr},
    };
    // Every id needs a row here, so adding a format to the table fails this check until its names
    // are listed.
    ASSERT_EQ(std::size(rows), size_t(PF_COUNT));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_EQ(Str(KelPixelFormats[r.id].name), Str(r.name));
        EXPECT_EQ(Str(KelPixelFormats[r.id].shortName), Str(r.shortName));
    }
}

TEST(PixelFormatTable, RowsDescribeTheirLayout) {
    struct Row {
        u32 id, bpp, bpc, channels, colour, alpha, kind;
    };
    // Some values are not plain divisions. Id 18 states 5 bits per channel although its green has
    // 6, id 17 counts its single alpha bit as a fourth channel, and id 21 has 32 bits but 3
    // channels because its top byte is unused. Empty row 6 still has one colour channel.
    const Row rows[] = {
        {6, 0, 0, 0, 1, 0, PFK_NONE},         {2, 1, 1, 1, 1, 0, PFK_PALETTE},
        {9, 4, 4, 1, 1, 0, PFK_GRAY},         {12, 16, 8, 2, 1, 1, PFK_ALPHAGRAY},
        {13, 32, 16, 2, 1, 1, PFK_ALPHAGRAY}, {17, 16, 5, 4, 3, 1, PFK_ARGB},
        {18, 16, 5, 3, 3, 0, PFK_RGB},        {19, 24, 8, 3, 3, 0, PFK_BGR},
        {21, 32, 8, 3, 3, 0, PFK_RGB},        {22, 32, 8, 4, 3, 1, PFK_ARGB},
        {23, 32, 8, 4, 4, 0, PFK_CMYK},       {24, 48, 16, 3, 3, 0, PFK_BGR},
        {26, 64, 16, 3, 3, 0, PFK_RGB},       {28, 64, 16, 4, 4, 0, PFK_CMYK},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        const KelPixelFormat& f = PixelFormatInfo(r.id);
        EXPECT_EQ(f.bitsPerPixel, r.bpp);
        EXPECT_EQ(f.bitsPerChannel, r.bpc);
        EXPECT_EQ(f.channels, r.channels);
        EXPECT_EQ(f.colourChannels, r.colour);
        EXPECT_EQ(f.hasAlpha, r.alpha);
        EXPECT_EQ(f.kind, r.kind);
    }
    // Alpha is the one channel beyond the colour channels.
    for (u32 id : RealFormats()) {
        SCOPED_TRACE(id);
        const KelPixelFormat& f = KelPixelFormats[id];
        EXPECT_EQ(f.channels, f.colourChannels + f.hasAlpha);
        EXPECT_NE(f.name, nullptr);
    }
    // The table has 29 ids, and three of them are empty rows.
    EXPECT_EQ(RealFormats().size(), 26u);
}

TEST(PixelFormatTable, InfoOutsideTheTableIsTheEmptyRow) {
    // 29 is the first id past the table; the largest u32 would turn into index -1 if the bounds
    // check were done on signed values.
    for (u32 id : {29u, 100u, 0xFFFFFFFFu}) {
        const KelPixelFormat& f = PixelFormatInfo(id);
        // Compares addresses: the fallback is row 0 itself, not a copy of it.
        EXPECT_EQ(&f, &KelPixelFormats[0]);
        EXPECT_EQ(f.bitsPerPixel, 0u);
    }
    EXPECT_EQ(&PixelFormatInfo(28), &KelPixelFormats[28]);
}

TEST(PixelKindCost, TableIsAsymmetricAndUnknownKindsCostMost) {
    struct Case {
        u32 wanted, candidate, cost;
    };
    // The wanted kind comes first. Grey served by alpha-grey costs 1, but alpha-grey served by
    // plain grey costs 2, as the alpha is lost. Some pairs do cost the same both ways, such as
    // ARGB and BGR at 2. Kinds 0 and 8 give 999 on either side.
    const Case cases[] = {
        {PFK_PALETTE, PFK_RGB, 0},
        {PFK_RGB, PFK_PALETTE, 9},
        {PFK_GRAY, PFK_GRAY, 0},
        {PFK_GRAY, PFK_ALPHAGRAY, 1},
        {PFK_ALPHAGRAY, PFK_GRAY, 2},
        {PFK_ARGB, PFK_BGR, 2},
        {PFK_BGR, PFK_ARGB, 2},
        {PFK_RGB, PFK_ARGB, 1},
        {PFK_CMYK, PFK_BGR, 3},
        {PFK_CMYK, PFK_CMYK, 0},
        {PFK_PALETTE, PFK_CMYK, 5},
        {PFK_ARGB, PFK_GRAY, 5},
        {0, PFK_RGB, 999},
        {PFK_RGB, 0, 999},
        {8, PFK_RGB, 999},
        {PFK_RGB, 8, 999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wanted << " <- " << c.candidate);
        EXPECT_EQ(PixelKindCost(c.wanted, c.candidate), c.cost);
    }
}

TEST(PixelToARGB, DecodesEveryLayout) {
    struct Case {
        u32 value, format, argb;
    };
    // Narrow channels widen by repeating their bits, so full scale reaches 255: the 2-bit value 2
    // becomes 0xAA, 5-bit 16 becomes (16 << 3) | (16 >> 2) = 0x84, and 6-bit 32 becomes 0x82.
    // Palette ids have no palette here, so the index reads as a grey level. In CMYK, black is the
    // top byte and cyan the lowest: 0x66003366 gives red 255 - 0x66 - 0x66 = 0x33, and a sum
    // beyond 255 stops at 0.
    const Case cases[] = {
        {0, 2, 0xFF000000},
        {1, 2, 0xFFFFFFFF},
        {1, 7, 0xFFFFFFFF},
        {2, 3, 0xFFAAAAAA},
        {1, 8, 0xFF555555},
        {9, 4, 0xFF999999},
        {15, 9, 0xFFFFFFFF},
        {0x7B, 5, 0xFF7B7B7B},
        {0x7B, 10, 0xFF7B7B7B},
        {0xABCD, 11, 0xFFABABAB},
        {0x80C0, 12, 0x80C0C0C0},
        {0x12345678, 13, 0x12565656},
        {0x0F84, 14, 0xFFFF8844},
        {0x7F84, 15, 0x77FF8844},
        {0x1F, 16, 0xFF0000FF},
        {0x4210, 16, 0xFF848484},
        {0x7C00, 17, 0x00FF0000},
        {0x83E0, 17, 0xFF00FF00},
        {0x07E0, 18, 0xFF00FF00},
        {0x0400, 18, 0xFF008200},
        {0xF800, 18, 0xFFFF0000},
        {0x302010, 19, 0xFF102030},
        {0x102030, 20, 0xFF102030},
        {0x55102030, 21, 0xFF102030},
        {0x12345678, 22, 0x12345678},
        {0x66003366, 23, 0xFF336699},
        {0x200000F0, 23, 0xFF00DFDF},
        {0xFF000000, 23, 0xFF000000},
        {0x00000000, 23, 0xFFFFFFFF},
        // Unused rows and ids beyond the 32-bit formats read as nothing.
        {5, 0, 0},
        {5, 6, 0},
        {5, 24, 0},
        {5, 28, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.value << " in " << std::dec << c.format);
        EXPECT_EQ(PixelToARGB(c.value, c.format), c.argb);
    }
}

TEST(ARGBToPixel, EncodesEveryLayout) {
    struct Case {
        u32 argb, format, value;
    };
    // Narrowing drops low bits: 0xFF8040C0 in id 18 is 16, 16 and 24, packed as 0x8218. Grey
    // weighs the channels, so full green gives 107 and full blue 63; the 16-bit grey 27540 is
    // 0x6B94, which keeps a finer fraction than repeating byte 107 would. One-bit alpha is set
    // from 0x80 upwards. Ids 20 and 21 keep the alpha byte in the result. For CMYK, 0x336699 has
    // its largest channel at 0x99, so black is 0x66 and the rest are distances from 0x99.
    const Case cases[] = {
        {0xFFFFFFFF, 2, 1},           {0xFF808080, 7, 1},           {0xFF7F7F7F, 7, 0},
        {0xFFFF0000, 7, 0},           {0xFFFFFFFF, 3, 3},           {0xFF808080, 8, 2},
        {0xFFFFFFFF, 9, 15},          {0xFF808080, 4, 8},           {0xFFFFFFFF, 10, 255},
        {0xFF00FF00, 10, 107},        {0xFF0000FF, 5, 63},          {0xFFFFFFFF, 11, 65535},
        {0xFF00FF00, 11, 27540},      {0x80FFFFFF, 12, 0x80FF},     {0x80FFFFFF, 13, 0x8080FFFF},
        {0xFFFF8844, 14, 0x0F84},     {0x77FF8844, 15, 0x7F84},     {0xFFFF0000, 16, 0x7C00},
        {0x80FF0000, 17, 0xFC00},     {0x7FFF0000, 17, 0x7C00},     {0xFF00FF00, 18, 0x07E0},
        {0xFF8040C0, 18, 0x8218},     {0xFF102030, 19, 0x302010},   {0x12345678, 20, 0x12345678},
        {0x12345678, 21, 0x12345678}, {0x12345678, 22, 0x12345678}, {0xFF336699, 23, 0x66003366},
        {0xFFFFFFFF, 23, 0x00000000}, {0xFF000000, 23, 0xFF000000}, {0xFFFFFFFF, 0, 0},
        {0xFFFFFFFF, 6, 0},           {0xFFFFFFFF, 25, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.argb << " to " << std::dec << c.format);
        EXPECT_EQ(ARGBToPixel(c.argb, c.format), c.value);
    }
}

TEST(ConvertPixel, WidensAndNarrowsThroughSixteenBitChannels) {
    struct Case {
        u64 value;
        u32 from, to;
        u64 expected;
    };
    // Channels widen to 16 bits by repetition and narrow by keeping the high bits. The 6-bit green
    // 32 in 0x0400 becomes 0x8208, the byte 0x80 becomes 0x8080, and 0xABCD falls back to 0xAB.
    // Sources without alpha come out opaque, which is why id 26 to 27 has 0xFFFF on top. In the
    // 64-bit CMYK, black 0x2000 with cyan 0xF000 drives red to 0 and leaves 0xDFFF for green and
    // blue.
    const Case cases[] = {
        // Equal ids pass anything through, even bits the format does not use.
        {0xDEADBEEFCAFEF00Dull, 27, 27, 0xDEADBEEFCAFEF00Dull},
        {0xFFFFFFFF, 21, 21, 0xFFFFFFFF},
        // Grey targets.
        {0xFFFFFFFF, 22, 9, 15},
        {0xFFFFFFFF, 22, 4, 15},
        {0xFF808080, 22, 9, 8},
        {0xFFFFFFFF, 22, 8, 3},
        {0xFF808080, 22, 10, 128},
        {0xFF808080, 22, 7, 1},
        {0xFF7F7F7F, 22, 7, 0},
        {0xFFFFFFFF, 22, 11, 65535},
        {0xFF808080, 22, 11, 0x8080},
        {0x80FFFFFF, 22, 12, 0x80FF},
        {0x80FFFFFF, 22, 13, 0x8080FFFF},
        {0xFFFFFFFFFFFFull, 25, 11, 0xFFFF},
        // Grey sources.
        {1, 7, 22, 0xFFFFFFFF},
        {2, 8, 11, 0xAAAA},
        {0xA, 9, 11, 0xAAAA},
        {5, 9, 10, 0x55},
        {0x7B, 5, 22, 0xFF7B7B7B},
        {0x80C0, 12, 22, 0x80C0C0C0},
        {0x80C0, 12, 13, 0x8080C0C0},
        {0x1234ABCD, 13, 22, 0x12ABABAB},
        {0x1234ABCD, 13, 12, 0x12AB},
        // Packed 16-bit layouts.
        {0x7FFF, 16, 22, 0xFFFFFFFF},
        {0x4210, 16, 22, 0xFF848484},
        {0x0400, 18, 25, 0x82080000},
        {0x0F84, 14, 27, 0xFFFFFFFF88884444ull},
        {0x0000, 17, 27, 0},
        {0x8000, 17, 27, 0xFFFF000000000000ull},
        {0xFF8040C0, 22, 16, 0x4118},
        {0xFF00FF00, 22, 18, 0x07E0},
        {0x7FFF0000, 22, 17, 0x7C00},
        {0x80FF0000, 22, 17, 0xFC00},
        {0x77FF8844, 22, 15, 0x7F84},
        // 8-bit channel layouts; the unused byte of id 21 is left 0.
        {0xFF102030, 22, 19, 0x302010},
        {0x302010, 19, 22, 0xFF102030},
        {0xAB102030, 22, 21, 0x102030},
        {0xAB102030, 22, 20, 0x102030},
        {0x55102030, 21, 22, 0xFF102030},
        // 16-bit words.
        {0xDEF09ABC56781234ull, 27, 22, 0xDE9A5612},
        {0x80FF4020, 22, 27, 0x8080FFFF40402020ull},
        {0x000300020001ull, 24, 25, 0x000100020003ull},
        {0xFFFF000100020003ull, 26, 25, 0x000100020003ull},
        {0xFFFF000100020003ull, 26, 24, 0x000300020001ull},
        {0xFFFF000100020003ull, 26, 27, 0xFFFF000100020003ull},
        {0x9ABC56781234ull, 25, 22, 0xFF9A5612},
        // CMYK both widths.
        {0x6666000033336666ull, 28, 22, 0xFF336699},
        {0xFF336699, 22, 28, 0x6666000033336666ull},
        {0x66003366, 23, 28, 0x6666000033336666ull},
        {0x6666000033336666ull, 28, 23, 0x66003366},
        {0x200000000000F000ull, 28, 25, 0xDFFFDFFFull},
        {0x1000000000000000ull, 28, 25, 0xEFFFEFFFEFFFull},
        // Unknown ids on either side.
        {0xFFFFFFFF, 6, 22, 0},
        {0xFFFFFFFF, 0, 22, 0},
        {0xFFFFFFFF, 22, 6, 0},
        {0xFFFFFFFF, 22, 29, 0},
        {0xFFFFFFFF, 40, 22, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::hex << c.value << " " << std::dec << c.from << " -> " << c.to);
        EXPECT_EQ(ConvertPixel(c.value, c.from, c.to), c.expected);
    }
}

TEST(PixelConverters, ExtremesAndPrimariesSurviveEveryFormat) {
    // White and black are exact even in one-bit formats, so every real format can return them.
    const u32 greys[] = {0xFFFFFFFF, 0xFF000000};
    const u32 primaries[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};
    for (u32 id : RealFormats()) {
        SCOPED_TRACE(id);
        const u32 kind = KelPixelFormats[id].kind;
        std::vector<u32> colours(std::begin(greys), std::end(greys));
        // Relies on the order of the kinds: those from PFK_RGB upwards store colour, while palette
        // and grey kinds would turn a primary into a grey level.
        if (kind >= PFK_RGB) colours.insert(colours.end(), std::begin(primaries), std::end(primaries));
        // Fully transparent white keeps its alpha in every format that has some.
        if (KelPixelFormats[id].hasAlpha) colours.push_back(0x00FFFFFF);
        for (u32 c : colours) {
            SCOPED_TRACE(testing::Message() << std::hex << c);
            // The wider formats decode to 0 in PixelToARGB, so the 32-bit pair is tested only up
            // to here; ConvertPixel covers the rest.
            if (id <= PF_CMYK32) {
                EXPECT_EQ(PixelToARGB(ARGBToPixel(c, id), id), c);
            }
            EXPECT_EQ(ConvertPixel(ConvertPixel(c, PF_ARGB32, id), id, PF_ARGB32), c);
        }
    }
}

TEST(PixelConverters, RawValuesOfNarrowFormatsSurviveARoundTrip) {
    // Every raw value these formats can hold must come back unchanged, through ARGB32 and through the
    // 16-bit channels. Id 11 and the CMYK formats are lossy by design, so they are not in the list.
    const u32 lossless[] = {2, 3, 4, 5, 7, 8, 9, 10, 12, 14, 15, 16, 17, 18};
    for (u32 id : lossless) {
        SCOPED_TRACE(id);
        const u32 limit = 1u << KelPixelFormats[id].bitsPerPixel;
        // The intermediate format has to carry alpha when the source has it, or the alpha bits
        // would come back as opaque.
        const u32 wide = KelPixelFormats[id].hasAlpha ? 27 : 25;
        // The break below relies on v rising: once 0x8000 is reached for id 16, or 0x1000 for id
        // 14, every later value also has a bit that is no channel. The widest formats in the list
        // have 16 bits, so a loop ends after 65536 values at most.
        for (u32 v = 0; v < limit; ++v) {
            // Bits that are no channel (bit 15 of 555 and 444's top nibble) cannot survive.
            if ((id == 16 && v >= 0x8000) || (id == 14 && v >= 0x1000)) break;
            ASSERT_EQ(ARGBToPixel(PixelToARGB(v, id), id), v) << v;
            ASSERT_EQ(ConvertPixel(ConvertPixel(v, id, wide), wide, id), v) << v;
        }
    }
    // Wider formats, on random raw values: each through a format that holds all its channels.
    struct Wide {
        u32 id;
        u64 mask; // the bits the format really stores
        u32 via;
    };
    // Via 22 is enough for id 19 with its 8-bit channels, while 16-bit channels need 27. Id 26 is
    // masked to 48 bits because its top word holds no channel and does not survive the trip.
    const Wide wides[] = {{19, 0xFFFFFF, 22},          {20, 0xFFFFFF, 27},
                          {22, 0xFFFFFFFF, 27},        {13, 0xFFFFFFFF, 27},
                          {24, 0xFFFFFFFFFFFFull, 27}, {25, 0xFFFFFFFFFFFFull, 27},
                          {26, 0xFFFFFFFFFFFFull, 27}};
    // The fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (const Wide& w : wides) {
        SCOPED_TRACE(w.id);
        for (int i = 0; i < 2000; ++i) {
            const u64 v = ((u64(rng()) << 32) | rng()) & w.mask;
            ASSERT_EQ(ConvertPixel(ConvertPixel(v, w.id, w.via), w.via, w.id), v) << std::hex << v;
            // A 24-bit store keeps only the low three bytes of the encoded value.
            if (w.id >= PF_BGR24 && w.id <= PF_ARGB32) {
                // For id 20, 0x102030 decodes to 0xFF102030 and encodes with the alpha byte still
                // on top, so the mask has to remove it before the comparison. Formats with 16-bit
                // channels stay out of this check, since ARGB keeps only 8 bits of each.
                ASSERT_EQ(ARGBToPixel(PixelToARGB(u32(v), w.id), w.id) & w.mask, v) << v;
            }
        }
    }
}

TEST(SameFormatIgnoringAlpha, PairsAreSymmetric) {
    struct Case {
        u32 a, b;
        bool same;
    };
    // A match needs the same pixel size and channel order, with only the alpha differing: 555 and
    // 1555 both take 16 bits. Ids 13 and 11 share 16-bit grey but take 32 and 16 bits, so they
    // differ, and ids 19 and 20 differ by channel order alone.
    const Case cases[] = {
        {22, 21, true},  {21, 22, true},  {14, 15, true},  {17, 16, true},  {26, 27, true},
        {19, 19, true},  {12, 11, false}, {13, 11, false}, {20, 21, false}, {19, 20, false},
        {25, 26, false}, {18, 16, false}, {23, 22, false}, {28, 27, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b);
        EXPECT_EQ(SameFormatIgnoringAlpha(c.a, c.b), c.same);
    }
}
