/*
 * Checks how filter parameters are read from text and written back: numbers, escaped strings,
 * positions, lists, fonts and aspect ratios. Most tests are tables whose rows go through one
 * function, with the input added to the failure message. The number parsers fall back to 0 or to
 * the part read so far, while FontValue::FromText refuses with false. Positions, lists and fonts
 * share the integer forms, so a change there can break their tests too.
 */
#include "gfxlib/filterparamtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Words must match whole, in any letter case. A '#' or "0x" switches to hexadecimal, and reading
// stops at the first character that does not fit: "#fg" gives 15. Leading blanks are not skipped,
// so " 5" is 0.
TEST(ParseIntValue, Table) {
    struct Case {
        const char* text;
        i32 expected;
    } cases[] = {
        {nullptr, 0},
        {"", 0},
        {"true", 1},
        {"TRUE", 1},
        {"Yes", 1},
        {"no", 0},
        {"false", 0},
        {"truey", 0},
        {"#ff", 255},
        {"#FFE090", 0xFFE090},
        {"0x10", 16},
        {"0X1f", 31},
        {"-12", -12},
        {" 5", 0},
        {"12abc", 12},
        {"--3", 0},
        {"3-", 3},
        {"-#10", -16},
        {"#1#2", 1},
        {"42", 42},
        {"x1", 0},
        {"#", 0},
        {"#fg", 15},
        {"12 3", 12},
        // Digits accumulate modulo 2^32.
        {"4294967297", 1},
        {"#FFFFFFFF", -1},
        {"#FFFFFFFFFFFFFFF6", -10},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseIntValue(c.text), c.expected) << (c.text ? c.text : "null");
}

// A minus counts even after digits: in "1-2" the digits join to 12 and the result is -12. A second
// decimal mark ends the number.
TEST(ParseDouble, Table) {
    struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {nullptr, 0.0}, {"", 0.0},      {"1,5", 1.5},   {"  -2.25x", -2.25}, {"1.2.3", 1.2},
        {"\t+3", 3.0},  {"abc", 0.0},   {"-", 0.0},     {".5", 0.5},         {"5-", -5.0},
        {"1 2", 1.0},   {"1-2", -12.0}, {"1,5,7", 1.5}, {"0.125", 0.125},    {"1.7777777", 1.7777777},
        {"+-1", 0.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ParseDouble(c.text), c.expected) << (c.text ? c.text : "null");
}

// Ten to the power 400 exceeds a double, so scaling the digits by it would give infinity over
// infinity, a NaN.
TEST(ParseDouble, ManyDecimalsGiveANumberNotNaN) {
    std::string text = "2." + std::string(400, '5');
    double v = ParseDouble(text.c_str());
    EXPECT_FALSE(std::isnan(v));
    EXPECT_NEAR(v, 2.5555555555, 1e-9);
}

// The backslash must be escaped too, or a plain backslash and n would read back as a line break.
TEST(Escapes, Table) {
    struct Case {
        const char* plain;
        const char* escaped;
    } cases[] = {
        {"", ""},
        {"abc", "abc"},
        {"a=b;c", "a\\=b\\;c"},
        {"x|y", "x\\|y"},
        {"back\\slash", "back\\\\slash"},
        {"two\nlines", "two\\nlines"},
        {"\\n", "\\\\n"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(EscapeText(c.plain).Text(), c.escaped) << c.plain;
        EXPECT_STREQ(UnescapeText(c.escaped).Text(), c.plain) << c.escaped;
    }
    // A lone final backslash is dropped; an unknown escape yields the character after it.
    EXPECT_STREQ(UnescapeText("a\\").Text(), "a");
    EXPECT_STREQ(UnescapeText("\\q\\=").Text(), "q=");
    EXPECT_STREQ(EscapeText(nullptr).Text(), "");
    EXPECT_STREQ(UnescapeText(nullptr).Text(), "");
}

// One number alone fills both coordinates, but an empty part before the '|' counts as 0.
TEST(PosAndIntList, TextForms) {
    struct Case {
        const char* text;
        i32 x, y;
    } cases[] = {{"100|200", 100, 200}, {"7", 7, 7}, {"-5|#10", -5, 16}, {"|3", 0, 3}, {"", 0, 0}};
    for (const Case& c : cases) {
        IntPoint p = ParsePos(c.text);
        EXPECT_EQ(p.x, c.x) << c.text;
        EXPECT_EQ(p.y, c.y) << c.text;
    }
    EXPECT_STREQ(PosToText(IntPoint(32768, -1)).Text(), "32768|-1");

    i32 v[4] = {1, 0, 128, 255};
    EXPECT_STREQ(IntListToText(v, 4).Text(), "1|0|128|255");
    DynArray<i32> list;
    // ParseIntList appends and returns the number added by this call; the unreadable x still takes
    // a place, as 0.
    EXPECT_EQ(ParseIntList("3|#10|x", list), 3u);
    EXPECT_EQ(ParseIntList("9", list), 1u);
    ASSERT_EQ(list.count, 4u);
    EXPECT_EQ(list[0], 3);
    EXPECT_EQ(list[1], 16);
    EXPECT_EQ(list[2], 0);
    EXPECT_EQ(list[3], 9);
    EXPECT_EQ(ParseIntList("", list), 0u);
}

// Negative numbers are written as two's complement in differing widths, -1 in 8 digits and -10 in
// 16. Both read back because ParseIntValue keeps the low 32 bits.
TEST(FontValue, TextForms) {
    FontValue f;
    EXPECT_STREQ(f.ToText().Text(), "FONTv1|Arial|25|#FFFFFF|#0|#0");
    f.face = "DejaVu Sans";
    f.size = 40;
    f.colour = 0x102030;
    f.x = -1;
    f.y = -10;
    EXPECT_STREQ(f.ToText().Text(), "FONTv1|DejaVu Sans|40|#102030|#FFFFFFFF|#FFFFFFFFFFFFFFF6");
    FontValue g;
    ASSERT_TRUE(g.FromText(f.ToText().Text()));
    EXPECT_STREQ(g.face.Text(), "DejaVu Sans");
    EXPECT_EQ(g.size, 40);
    EXPECT_EQ(g.colour, 0x102030);
    EXPECT_EQ(g.x, -1);
    EXPECT_EQ(g.y, -10);

    // Texts that are not fonts leave the value alone.
    for (const char* bad :
         {"FONTv2|Arial|25|#0|#0|#0", "FONTv1|Arial|25|#0|#0", "fontv1|A|1|#0|#0|#0", "", "FONTv1"}) {
        FontValue h;
        h.face = "Keep";
        EXPECT_FALSE(h.FromText(bad)) << bad;
        EXPECT_STREQ(h.face.Text(), "Keep") << bad;
        EXPECT_EQ(h.size, 25);
    }
    // Empty pieces are dropped before counting.
    FontValue k;
    // Seven pieces, one of them empty, leave the six a font needs.
    EXPECT_TRUE(k.FromText("FONTv1||Mono|12|#FF|#1|#2"));
    EXPECT_STREQ(k.face.Text(), "Mono");
    EXPECT_EQ(k.size, 12);
    EXPECT_EQ(k.colour, 255);
    EXPECT_EQ(k.y, 2);
}

// Only the first letter after the '|' counts, in either case. Writing keeps at most seven
// decimals.
TEST(AspectRatio, TextForms) {
    struct Case {
        const char* text;
        double ratio;
        i32 orientation;
        const char* written;
    } cases[] = {
        {"1.5|A", 1.5, ASPECT_ANY, "1.5|A"},
        {"0.75|p", 0.75, ASPECT_PORTRAIT, "0.75|P"},
        {"2|Land", 2.0, ASPECT_LANDSCAPE, "2|L"},
        {"1.7777777|x", 1.7777777, ASPECT_ANY, "1.7777777|A"},
        {"1.5", 1.5, ASPECT_ANY, "1.5|A"},
        {"", 1.0, ASPECT_ANY, "1|A"},
        {"0.333333333|P", 0.333333333, ASPECT_PORTRAIT, "0.3333333|P"},
        // The escaped form: the ratio stops at the backslash, the letter follows the '|'.
        {"1.5\\|L", 1.5, ASPECT_LANDSCAPE, "1.5|L"},
    };
    for (const Case& c : cases) {
        AspectRatioValue v = AspectRatioValue::FromText(c.text);
        EXPECT_DOUBLE_EQ(v.ratio, c.ratio) << c.text;
        EXPECT_EQ(v.orientation, c.orientation) << c.text;
        EXPECT_STREQ(v.ToText().Text(), c.written) << c.text;
    }
}

// ASPECT_ANY turns the ratio to suit the picture: 1.5 becomes 1 / 1.5 at 200 x 300. A square
// counts as wide, so 0.5 becomes 2. A fixed orientation keeps a usable ratio as it is.
TEST(AspectRatio, GetRatioByShapeAndEmptiedField) {
    struct Case {
        double ratio;
        i32 orientation;
        int w, h;
        double expected;
    } cases[] = {
        {1.5, ASPECT_ANY, 300, 200, 1.5},
        {1.5, ASPECT_ANY, 200, 300, 1.0 / 1.5},
        {0.5, ASPECT_ANY, 200, 300, 0.5},
        {0.5, ASPECT_ANY, 300, 300, 2.0},
        {1.5, ASPECT_PORTRAIT, 200, 300, 1.5},
        {0.5, ASPECT_LANDSCAPE, 300, 200, 0.5},
        // An emptied field reads 0: it counts as 1.0, never as an infinite inverse.
        {0.0, ASPECT_ANY, 300, 200, 1.0},
        {0.0, ASPECT_ANY, 200, 300, 1.0},
        {1e-7, ASPECT_ANY, 300, 200, 1.0},
        {-2.0, ASPECT_ANY, 300, 200, 1.0},
        {0.0, ASPECT_PORTRAIT, 300, 200, 1.0},
        {NAN, ASPECT_ANY, 300, 200, 1.0},
        {2e-6, ASPECT_ANY, 200, 300, 2e-6},
    };
    for (const Case& c : cases) {
        AspectRatioValue v{c.ratio, c.orientation};
        EXPECT_DOUBLE_EQ(v.GetRatio(c.w, c.h), c.expected) << c.ratio << " " << c.w << "x" << c.h;
    }
}

// Matching has a tolerance: 1.7777777 is slightly below 16 / 9 yet gives 16:9. Without a match, n
// is the ratio and m is 1.
TEST(AspectRatio, FractionsAndText) {
    struct Case {
        double ratio;
        bool found;
        double n, m;
        const char* text;
    } cases[] = {
        {1.5, true, 3, 2, "3:2"},
        {1.7777777, true, 16, 9, "16:9"},
        {1.0, true, 1, 1, "1:1"},
        {0.75, true, 3, 4, "3:4"},
        {2.0, true, 2, 1, "2:1"},
        {1.3333333, true, 4, 3, "4:3"},
        {0.5625, true, 9, 16, "9:16"},
        {3.14159265, true, 355, 113, "355:113"},
        {1.41421356, false, 1.41421356, 1, "1.4142"},
        {1.0001, false, 1.0001, 1, "1.0001"},
        {250.5, false, 250.5, 1, "250.5"},
    };
    for (const Case& c : cases) {
        double n = -1, m = -1;
        EXPECT_EQ(FindAspectFraction(c.ratio, n, m), c.found) << c.ratio;
        EXPECT_DOUBLE_EQ(n, c.n) << c.ratio;
        EXPECT_DOUBLE_EQ(m, c.m) << c.ratio;
        EXPECT_STREQ(AspectRatioToText(c.ratio).Text(), c.text) << c.ratio;
    }
}

// Converting NaN or an out-of-range double to an integer is undefined in C++, so these cases need
// fixed results.
TEST(TruncToInt, StaysInRange) {
    EXPECT_EQ(TruncToInt(2.9), 2);
    EXPECT_EQ(TruncToInt(-2.9), -2);
    EXPECT_EQ(TruncToInt(1e20), INT32_MAX);
    EXPECT_EQ(TruncToInt(-1e20), INT32_MIN);
    EXPECT_EQ(TruncToInt(NAN), 0);
    EXPECT_EQ(TruncToInt(INFINITY), INT32_MAX);
}

} // namespace
