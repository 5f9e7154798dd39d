/*
 * Exercises FilterParams, which reads parameter declarations from a text and holds one value for
 * each. The tests follow a value from the default in its declaration, through setters and typed
 * reads that clamp and scale it, to the text, hash and raw data forms that carry it to another
 * set. A value is addressed by the position of its declaration, counted from 0, or by its name in
 * any case. The last tests share sets between threads, where each call must see a consistent
 * state.
 */
#include "gfxlib/filterparams.h"

#include "image/memfile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>

namespace {

std::string S(const String& s) {
    return s.Text();
}

// Semicolons separate the statements. A type word, a blank and a name open a parameter, and
// key=value attaches to the parameter before it. The bare word single is neither and is dropped,
// which leaves four parameters. Attribute keys are found in any case, so MAX=3 answers to max.
TEST(FilterParamsLanguage, DeclarationsAndAttributes) {
    FilterParams p("int Amount; min=-100; max=100; def=20;pct Tremor; def=10;animonly=true;  def= 250 ;"
                   "def =5; single; double  Two words here ; MAX=3");
    ASSERT_EQ(p.GetCount(), 4);
    EXPECT_EQ(S(p.GetName(0)), "Amount");
    EXPECT_EQ(p.GetType(0), PARAM_INT);
    EXPECT_EQ(S(p.GetAttribute(0, "MIN", nullptr)), "-100");
    EXPECT_EQ(p.GetAttributeInt(0, "max", 0), 100);
    EXPECT_EQ(S(p.GetName(1)), "Tremor");
    EXPECT_EQ(p.GetType(1), PARAM_PCT);
    // A repeated key: the first one is found.
    EXPECT_EQ(p.GetAttributeInt(1, "def", 0), 10);
    EXPECT_EQ(S(p.GetAttribute(1, "animonly", nullptr)), "true");
    EXPECT_EQ(p.FindAttribute(1, "translate"), -1);
    // A blank before the '=' makes a declaration of an unknown type named by the rest.
    EXPECT_EQ(S(p.GetName(2)), "=5");
    EXPECT_EQ(p.GetType(2), PARAM_UNKNOWN);
    EXPECT_EQ(S(p.GetName(3)), "Two words here");
    EXPECT_EQ(p.GetType(3), PARAM_DOUBLE);
    EXPECT_EQ(p.GetAttributeDouble(3, "max", 1.0), 3.0);
    EXPECT_EQ(p.FindParam("two WORDS here"), 3);
    EXPECT_EQ(p.FindParam("single"), -1);
    EXPECT_EQ(S(p.GetParamsText()),
              "int Amount; min=-100; max=100; def=20;pct Tremor; def=10;animonly=true;  def= "
              "250 ;def =5; single; double  Two words here ; MAX=3");
}

TEST(FilterParamsLanguage, AttributeBeforeAnyDeclarationIsDropped) {
    FilterParams p("def=3; int A; def=4");
    ASSERT_EQ(p.GetCount(), 1);
    EXPECT_EQ(p.GetInt(0, 0), 4);
    // Blanks after the '=' are not part of the value.
    FilterParams q("int X; def= 250");
    EXPECT_EQ(S(q.GetAttribute(0, "def", nullptr)), "250");
    // An int without min and max ranges from 0 to 100, so the default of 250 reads as 100. Those
    // built-in limits are not attributes: asking for max gives the caller's fallback, or an empty
    // text when that is null.
    EXPECT_EQ(q.GetInt(0, 0), 100);
    EXPECT_EQ(q.GetAttributeInt(0, "max", 0), 0);
    EXPECT_EQ(S(q.GetAttribute(0, "max", nullptr)), "");
    EXPECT_EQ(S(q.GetAttribute(0, "max", "dflt")), "dflt");
}

TEST(FilterParamsDefaults, EveryType) {
    FilterParams p(
        "int I; def=7; pct P; def=30; bool B; def=true; angle A; def=45; opt O; items=x|y; def=1;"
        "color C; def=#FFE090; double D; def=0.25; pos Q; def=100|200; pos R; font F; color=#102030;"
        "text T; def=hello; text U; aspectratio AR; def=1.5; aspectratio AS; histogram H; gui_label L; "
        "def=Caption; nonsense N");
    EXPECT_EQ(p.GetInt(0, 0), 7);
    EXPECT_EQ(p.GetInt(1, 0), 30);
    EXPECT_EQ(p.GetInt(2, 0), 1);
    EXPECT_EQ(p.GetInt(3, 0), 45);
    EXPECT_EQ(p.GetInt(4, 0), 1);
    EXPECT_EQ(p.GetInt(5, 0), 0xFFE090);
    EXPECT_DOUBLE_EQ(p.GetDouble(6, 0.0), 0.25);
    IntPoint q = p.GetPos(7, 0, 0);
    EXPECT_EQ(q.x, 100);
    EXPECT_EQ(q.y, 200);
    IntPoint r = p.GetPos(8, 0, 0);
    EXPECT_EQ(r.x, 32768);
    EXPECT_EQ(r.y, 32768);
    FontValue f;
    f.face = "none";
    p.GetFont(9, f);
    EXPECT_EQ(S(f.face), "Arial");
    EXPECT_EQ(f.size, 25);
    EXPECT_EQ(f.colour, 0x102030);
    EXPECT_EQ(S(p.GetText(10)), "hello");
    EXPECT_EQ(S(p.GetText(11)), "Text");
    EXPECT_DOUBLE_EQ(p.GetAspectRatio(12).ratio, 1.5);
    EXPECT_EQ(p.GetAspectRatio(12).orientation, ASPECT_ANY);
    EXPECT_DOUBLE_EQ(p.GetAspectRatio(13).ratio, 1.0);
    i32 h[3] = {-1, -1, -1};
    p.GetHistogram(14, h);
    EXPECT_EQ(h[0], 0);
    EXPECT_EQ(h[1], 128);
    EXPECT_EQ(h[2], 255);
    // A label's caption is its "def".
    EXPECT_EQ(S(p.GetText(15)), "Caption");
    EXPECT_EQ(p.GetType(16), PARAM_UNKNOWN);
    EXPECT_EQ(p.GetInt(16, 0), 0);
    for (int i = 0; i < p.GetCount(); i++) EXPECT_EQ(p.GetState(i), 0u);
}

TEST(FilterParamsDefaults, EachSeedDeclarationDrawsANewSeed) {
    FilterParams p("seed A; seed B");
    EXPECT_NE(p.GetInt(0, 0), p.GetInt(1, 0));
    FilterParams q("seed A");
    EXPECT_NE(p.GetInt(0, 0), q.GetInt(0, 0));
}

// Stored value, scale, and the reads GetInt and GetDouble must give, per declaration.
TEST(FilterParamsReads, ClampingAndScaling) {
    // A scale of 0 asks for the clamped value itself. For int and pct another scale maps the range
    // from min to max onto 0 to scale: 20 in -100 to 100 with scale 200 gives 120, and 2 in 0 to 3
    // with scale 100 gives 66, as the integer read truncates. With min equal to max the read gives
    // min, whatever the scale.
    struct Case {
        const char* decl;
        i32 stored;
        int intScale;
        i32 intRead;
        // Angles wrap into one turn, so -30 becomes 330 and 725 becomes 5. The integer scale does
        // not apply to them, but a double scale is taken over the full turn: 90 with scale 4 gives
        // 1. Seeds, colours, switches and options ignore both scales.
        double doubleScale;
        double doubleRead;
    } cases[] = {
        {"int A; min=-100; max=100; def=20", 20, 0, 20, 0.0, 20.0},
        {"int A; min=-100; max=100", 20, 200, 120, 1.0, 0.6},
        {"int A; min=-100; max=100", -150, 0, -100, 0.0, -100.0},
        {"int A; min=-100; max=100", 150, 10, 10, 2.0, 2.0},
        {"int A", 101, 0, 100, 0.0, 100.0},
        {"int A", -1, 50, 0, 50.0, 0.0},
        {"int A; min=10; max=10", 12, 99, 10, 99.0, 10.0},
        {"int A; min=0; max=3", 2, 100, 66, 0.0, 2.0},
        // A large range times a large scale.
        {"int A; min=0; max=2000000000", 1000000000, 1000000, 500000, 0.0, 1e9},
        {"pct P", 150, 0, 100, 0.0, 100.0},
        {"pct P", 150, 256, 256, 1.0, 1.0},
        {"pct P", 50, 255, 127, 255.0, 127.5},
        {"pct P", -5, 256, 0, 0.0, 0.0},
        {"bool B", 7, 100, 1, 100.0, 1.0},
        {"bool B", 0, 0, 0, 0.0, 0.0},
        {"seed S", -12345, 10, -12345, 10.0, -12345.0},
        {"color C", 0xFFE090, 10, 0xFFE090, 10.0, double(0xFFE090)},
        {"angle W", -30, 0, 330, 0.0, 330.0},
        {"angle W", 725, 100, 5, 0.0, 5.0},
        {"angle W", 360, 0, 0, 36.0, 0.0},
        {"angle W", 90, 0, 90, 4.0, 1.0},
        {"opt O; items=a|b|c", 50, 3, 50, 3.0, 50.0},
        {"opt O; items=a|b|c", -1, 0, 0, 0.0, 0.0},
        {"opt O; items=a|b|c; max=2", 5, 0, 2, 0.0, 2.0},
    };
    for (const Case& c : cases) {
        FilterParams p(c.decl);
        p.SetInt(0, c.stored);
        SCOPED_TRACE(std::string(c.decl) + " holding " + std::to_string(c.stored));
        EXPECT_EQ(p.GetInt(0, c.intScale), c.intRead);
        EXPECT_DOUBLE_EQ(p.GetDouble(0, c.doubleScale), c.doubleRead);
    }
}

// A double without limits ranges from 0 to 1, so 2.5 reads as 1. Scaling works from min: 1 in -2
// to 2 is 3 / 4 of the range. The integer read cuts towards zero, -1.9 to -1, and stops at
// INT32_MAX for 5e11. The product 1e300 * 1e300 overflows to infinity and reads as the maximum,
// while NAN reads as 0.
TEST(FilterParamsReads, DoubleRangeScaleAndConversions) {
    struct Case {
        const char* decl;
        double stored;
        double scale;
        double read;
        i32 intRead;
    } cases[] = {
        {"double D", 2.5, 0.0, 1.0, 1},
        {"double D", -0.5, 0.0, 0.0, 0},
        {"double D", 0.25, 8.0, 2.0, 0},
        {"double D; min=-2; max=2", 1.0, 1.0, 0.75, 1},
        {"double D; min=-2; max=2", -1.9, 0.0, -1.9, -1},
        {"double D; min=5; max=5", 7.0, 3.0, 5.0, 5},
        {"double D; min=0; max=1000000000000", 5e11, 0.0, 5e11, INT32_MAX},
        {"double D; min=0; max=10", 1e300 * 1e300, 0.0, 10.0, 10},
        {"double D; min=0; max=10", NAN, 0.0, 0.0, 0},
    };
    for (const Case& c : cases) {
        FilterParams p(c.decl);
        p.SetDouble(0, c.stored);
        SCOPED_TRACE(std::string(c.decl) + " holding " + std::to_string(c.stored));
        EXPECT_DOUBLE_EQ(p.GetDouble(0, c.scale), c.read);
        EXPECT_EQ(p.GetInt(0, 0), c.intRead);
    }
}

// Going from double to int cuts off the fraction, so 2.9 reads as 2, and 1e30, far beyond 32 bits,
// ends at the maximum of 10. The text at index 2 and the position at index 3 must come through
// setters of other types unchanged.
TEST(FilterParamsReads, SettersConvertBetweenIntAndDouble) {
    FilterParams p("double D; max=10; int I; max=10; text T; pos Q");
    p.SetInt(0, 3);
    EXPECT_DOUBLE_EQ(p.GetDouble(0, 0.0), 3.0);
    p.SetDouble(1, 2.9);
    EXPECT_EQ(p.GetInt(1, 0), 2);
    p.SetDouble(1, -2.9);
    EXPECT_EQ(p.GetInt(1, 0), 0); // clamped to min 0 on reading
    p.SetDouble(1, 1e30);
    EXPECT_EQ(p.GetInt(1, 0), 10);
    // Setters of another type leave a value alone.
    p.SetInt(2, 5);
    p.SetDouble(2, 5.0);
    p.SetPos(2, 1, 2);
    EXPECT_EQ(S(p.GetText(2)), "Text");
    p.SetText(3, "x");
    p.SetInt(3, 9);
    EXPECT_EQ(p.GetPos(3, 0, 0).x, 32768);
}

// A position counts in 65536ths of the image side: 32768 over a width of 400 gives 200, and 16384
// over a height of 300 gives 75. A side of 0 leaves that coordinate unscaled, separately for x and
// y.
TEST(FilterParamsReads, PositionsScaleByTheImageSize) {
    FilterParams p("pos Centre; def=32768|16384; int NotPos; def=3; pos Far");
    IntPoint a = p.GetPos(0, 400, 300);
    EXPECT_EQ(a.x, 200);
    EXPECT_EQ(a.y, 75);
    IntPoint b = p.GetPos(0, 0, 300);
    EXPECT_EQ(b.x, 32768);
    EXPECT_EQ(b.y, 75);
    // Another type reads its "def" as a position, unscaled.
    IntPoint c = p.GetPos(1, 400, 300);
    EXPECT_EQ(c.x, 3);
    EXPECT_EQ(c.y, 3);
    // Wider than 32768 pixels with a position near the right edge: the product needs 64 bits.
    p.SetPos(2, 65000, -65536);
    // 40000 * 65000 is 2600000000, more than a signed 32-bit number holds; shifted right by 16 it
    // gives 39672. Negative positions scale as well: -65536 is one whole height above the image,
    // here -100.
    IntPoint d = p.GetPos(2, 40000, 100);
    EXPECT_EQ(d.x, i32((40000LL * 65000) >> 16));
    EXPECT_EQ(d.y, -100);
    IntPoint e = p.GetPos(9, 400, 300);
    EXPECT_EQ(e.x, 0);
    EXPECT_EQ(e.y, 0);
}

// The text that comes out is the value as read, not as typed: 500 is written as 100, an angle of
// -30 as 330, and an option as the text of its item. A font or histogram text in the wrong form
// gives the default, as with a histogram that does not begin with the 1 that GetValueText writes.
TEST(FilterParamsText, ValueTextsPerType) {
    struct Case {
        const char* decl;
        const char* input;  // given to SetFromText; null keeps the default
        const char* output; // GetValueText afterwards
    } cases[] = {
        {"int Amount; min=-100; max=100; def=20", nullptr, "20"},
        {"int A", "#1F", "31"},
        {"int A", "500", "100"},
        {"pct P", "150", "100"},
        {"bool B", "true", "1"},
        {"bool B", "no", "0"},
        {"angle W", "-30", "330"},
        {"seed S", "0x10", "16"},
        {"color C; def=#ffffff", nullptr, "#FFFFFF"},
        {"color C", "0", "#0"},
        {"color C", "#ffe090", "#FFE090"},
        {"color C", "#FFFFFFFF", "#FFFFFFFF"},
        {"opt Frame; items=Art|Classic 1|Classic 2", "Classic 2", "Classic 2"},
        {"opt Frame; items=Art|Classic 1|Classic 2", "classic 2", "Classic 2"},
        {"opt Frame; items=Art|Classic 1|Classic 2", "Modern", "Art"},
        {"opt Frame; items=Art|Classic 1|Classic 2", "", "Art"},
        {"opt Pick; items=a\\=b|c", nullptr, "a\\\\\\=b"},
        {"opt Few; items=a|b; def=5", nullptr, ""},
        {"double D; max=10", "1,5", "1.5"},
        {"double D", "0.33333333", "0.3333333"},
        {"double D; max=10", "x", "0"},
        {"pos Q", "100|-200", "100|-200"},
        {"pos Q", "7", "7|7"},
        {"font F", nullptr, "FONTv1|Arial|25|#FFFFFF|#0|#0"},
        {"font F", "FONTv1|Mono|12|#FF|#1|#-1", "FONTv1|Mono|12|#FF|#1|#0"},
        {"font F", "FONTv1|Mono|12|#FF|#1|-3", "FONTv1|Mono|12|#FF|#1|#FFFFFFFFFFFFFFFD"},
        {"font F", "not a font", "FONTv1|Arial|25|#FFFFFF|#0|#0"},
        {"text T; def=hi", nullptr, "hi"},
        {"text T", "a\\=b\\;c", "a\\=b\\;c"},
        {"text T", "line\\nnext", "line\\nnext"},
        {"aspectratio R; def=1.5", nullptr, "1.5\\|A"},
        {"aspectratio R", "1.7777777\\|P", "1.7777777\\|P"},
        {"aspectratio R", "2|L", "2\\|L"},
        {"histogram H", nullptr, "1|0|128|255"},
        {"histogram H", "1|10|20|30", "1|10|20|30"},
        {"histogram H", "0|128|255", "1|0|128|255"},
        {"histogram H", "2|10|20|30", "1|0|128|255"},
        {"gui_label L; def=Caption", "x", ""},
        {"mystery M", "5", ""},
    };
    for (const Case& c : cases) {
        FilterParams p(c.decl);
        if (c.input) p.SetFromText(0, c.input);
        EXPECT_EQ(S(p.GetValueText(0)), c.output) << c.decl << " <- " << (c.input ? c.input : "default");
    }
}

// Two items differ only in case. An exact match wins, so classic 2 is item 3 and not 2; without
// one the case is ignored, and CLASSIC 1 finds item 1. Unknown and empty texts give -1.
TEST(FilterParamsText, OptionItemsByText) {
    FilterParams p("opt Frame; items=Art|Classic 1|Classic 2|classic 2");
    struct Case {
        const char* text;
        i32 stored;
    } cases[] = {{"Classic 2", 2}, {"classic 2", 3}, {"CLASSIC 1", 1}, {"Art", 0}, {"Modern", -1}, {"", -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(p.FindItem(0, c.text), c.stored) << c.text;
        p.SetOption("frame", c.text);
        // The stored -1 reads as the option's minimum.
        EXPECT_EQ(p.GetInt(0, 0), c.stored < 0 ? 0 : c.stored) << c.text;
    }
    p.LoadText("Frame=Classic 1");
    EXPECT_EQ(p.GetInt(0, 0), 1);
    Strings items;
    p.GetItems(0, items);
    EXPECT_EQ(items.Count(), 4u);
}

// Labels are left out, and a parameter of unknown type appears with an empty value. The list of
// names picks in any case, while the output keeps the order of the declarations: on|a gives A
// first. An empty list picks nothing, unlike no list at all.
TEST(FilterParamsText, ToTextNamesAndSkipsLabels) {
    FilterParams p("int Amount; min=-100; max=100; def=20;");
    EXPECT_EQ(S(p.ToText()), "Amount=20");

    FilterParams q("int A; def=1; gui_label Note; text Say; def=x=y; mystery M; bool On");
    EXPECT_EQ(S(q.ToText()), "A=1\nSay=x\\=y\nM=\nOn=0");
    EXPECT_EQ(S(q.ToText("on|a")), "A=1\nOn=0");
    EXPECT_EQ(S(q.ToText("")), "");
    FilterParams named("text Key=Val; def=1");
    // A statement with '=' after the first blank keeps it in the name; the name is escaped.
    ASSERT_EQ(named.GetCount(), 1);
    EXPECT_EQ(S(named.ToText()), "Key\\=Val=1");
}

// Lines may end in LF, CR LF or a lone CR. The first equals sign without a backslash before it
// separates name and value, so Say=x=y gives x=y, while A\=1 has no separator and is skipped.
// Unknown names and lines without a name do not stop the lines after them.
TEST(FilterParamsText, LoadTextLines) {
    struct Case {
        const char* text;
        const char* names;
        const char* result; // ToText afterwards
    } cases[] = {
        {"A=5\nB=6", nullptr, "A=5\nB=6\nSay=Text"},
        {"A=5\r\nB=6\r\n", nullptr, "A=5\nB=6\nSay=Text"},
        {"A=5\rB=6", nullptr, "A=5\nB=6\nSay=Text"},
        {"a=5\nb=6", "A", "A=5\nB=0\nSay=Text"},
        {"A=5\nB=6", "b|nothing", "A=0\nB=6\nSay=Text"},
        {"Say=a\\=b\\;c", nullptr, "A=0\nB=0\nSay=a\\=b\\;c"},
        {"Say=x=y", nullptr, "A=0\nB=0\nSay=x\\=y"},
        {"S\\ay=1\nA=3", nullptr, "A=3\nB=0\nSay=Text"},
        {"A\\=1", nullptr, "A=0\nB=0\nSay=Text"},
        {"Unknown=1\nno equals sign\n=4\nB=2", nullptr, "A=0\nB=2\nSay=Text"},
        {"", nullptr, "A=0\nB=0\nSay=Text"},
        {"Say=", nullptr, "A=0\nB=0\nSay="},
    };
    for (const Case& c : cases) {
        FilterParams p("int A; int B; text Say");
        p.LoadText(c.text, c.names);
        EXPECT_EQ(S(p.ToText()), c.result) << c.text;
    }
    FilterParams p("int A; def=4");
    p.LoadText(nullptr);
    EXPECT_EQ(p.GetInt(0, 0), 4);
}

// Each value must be unchanged after being written to text and read into another set. The doubles
// used, -3.125 and 0.5625, are exact in binary and short in decimal, so nothing is lost to
// rounding and the hashes can be compared.
TEST(FilterParamsText, ToTextLoadTextRoundTrip) {
    const char* decl =
        "int I; min=-50; max=50; opt O; items=x|y|z; color C; double D; min=-10; max=10; pos Q;"
        "font F; text T; aspectratio R; histogram H; angle W; pct P; bool B";
    FilterParams a(decl);
    a.SetInt(0, -7);
    a.SetInt(1, 2);
    a.SetInt(2, 0x00ABCDEF);
    a.SetDouble(3, -3.125);
    a.SetPos(4, 12345, 54321);
    FontValue f;
    f.face = "Serif";
    f.size = 31;
    f.colour = 0x123456;
    f.x = 10;
    f.y = -20;
    a.SetFont(5, f);
    // Semicolon, bar, equals sign, backslash and line break have a meaning in the text forms, so a
    // missing escape would damage this value.
    a.SetText(6, "semi;colon|bar=eq\\slash\nnewline");
    a.SetAspectRatio(7, AspectRatioValue{0.5625, ASPECT_PORTRAIT});
    i32 h[3] = {5, 100, 200};
    a.SetHistogram(8, h);
    a.SetInt(9, 123);
    a.SetInt(10, 77);
    a.SetInt(11, 1);

    FilterParams b(decl);
    b.LoadText(a.ToText().Text());
    EXPECT_EQ(S(b.ToText()), S(a.ToText()));
    EXPECT_EQ(b.GetHash(), a.GetHash());
    EXPECT_EQ(S(b.GetText(6)), "semi;colon|bar=eq\\slash\nnewline");
    FontValue g;
    b.GetFont(5, g);
    EXPECT_EQ(g.y, -20);
}

// Texts and fonts vary in length, and numbers lie before, between and after them. If a change of
// length did not carry the following values along, B, D or U would read wrong; the lengths go
// long, empty, short and long again.
TEST(FilterParamsValues, LaterValuesSurviveTextsGrowingAndShrinking) {
    FilterParams p("int A; def=1; text T; def=abc; int B; def=2; font F; double D; def=0.5; text U; def=end");
    const char* texts[] = {"a much longer text than before", "", "x", "another fairly long value here"};
    for (const char* t : texts) {
        p.SetText(1, t);
        FontValue f;
        f.face = t;
        f.size = 9;
        p.SetFont(3, f);
        EXPECT_EQ(p.GetInt(0, 0), 1) << t;
        EXPECT_EQ(S(p.GetText(1)), t);
        EXPECT_EQ(p.GetInt(2, 0), 2) << t;
        FontValue g;
        p.GetFont(3, g);
        EXPECT_EQ(S(g.face), t);
        EXPECT_EQ(g.size, 9);
        EXPECT_DOUBLE_EQ(p.GetDouble(4, 0.0), 0.5) << t;
        EXPECT_EQ(S(p.GetText(5)), "end") << t;
    }
    // A text taken from the set itself.
    p.SetText(1, p.GetText(5).Text());
    EXPECT_EQ(S(p.GetText(1)), "end");
}

// The hash depends on the present values and not on how they were reached: putting back Text and
// then 0 brings back the earlier hashes exactly.
TEST(FilterParamsValues, HashFollowsTheValues) {
    FilterParams p("int A; text T");
    u32 h0 = p.GetHash();
    p.SetInt(0, 5);
    u32 h1 = p.GetHash();
    EXPECT_NE(h0, h1);
    p.SetText(1, "changed");
    EXPECT_NE(p.GetHash(), h1);
    p.SetText(1, "Text");
    EXPECT_EQ(p.GetHash(), h1);
    p.SetInt(0, 0);
    EXPECT_EQ(p.GetHash(), h0);
    // States are not values.
    p.SetState(0, PARAM_STATE_HIDDEN);
    EXPECT_EQ(p.GetHash(), h0);
}

// The raw data must rebuild the values in a set with the same declarations, whether it comes from
// memory through SetValueData or from a stream through CommitValue.
TEST(FilterParamsValues, ValueDataAndCommit) {
    FilterParams a("int A; text T; double D");
    a.SetInt(0, 42);
    a.SetText(1, "payload");
    a.SetDouble(2, 0.75);
    ByteBuffer data;
    a.GetValueData(data);

    FilterParams b("int A; text T; double D");
    b.SetValueData(data.data, u32(data.size));
    EXPECT_EQ(S(b.ToText()), S(a.ToText()));

    FilterParams c("int A; text T; double D");
    MemFile* stream = CreateMemFile(data.data, i64(data.size));
    c.CommitValue(stream);
    EXPECT_EQ(S(c.ToText()), S(a.ToText()));
    EXPECT_EQ(c.GetHash(), a.GetHash());
}

// The data is cut at each length from 0 to one byte short of complete. The double comes last and
// takes 8 bytes, so below size - 8 none of it is there: it must read as 0, not as its default of
// 0.5, and the SetDouble just before must have had no effect.
TEST(FilterParamsValues, TruncatedValueDataReadsZeroAndNeverCrashes) {
    FilterParams a("int A; def=3; text T; def=hello; double D; def=0.5");
    ByteBuffer data;
    a.GetValueData(data);
    for (size_t cut = 0; cut < data.size; cut++) {
        FilterParams b("int A; def=3; text T; def=hello; double D; def=0.5");
        b.SetValueData(data.data, u32(cut));
        // Whatever is missing reads as nothing; setters refuse to write past the end.
        (void)b.ToText();
        b.SetText(1, "longer text");
        b.SetDouble(2, 0.25);
        EXPECT_LE(b.GetDouble(2, 0.0), 1.0);
        if (cut < data.size - 8) {
            EXPECT_DOUBLE_EQ(b.GetDouble(2, 0.0), 0.0) << cut;
        }
    }
}

// Every by-name read and write that names nothing declared counts once; names are found in any case,
// and the position-based calls and probes (FindParam, CopyFrom) never count.
TEST(FilterParamsByName, UnknownNamesAreCounted) {
    FilterParams p("int Amount; def=20;opt Mode; items=A|B;");
    p.GetIntByName("amount", 0);
    p.SetInt("MODE", 1);
    p.FindParam("Missing");
    p.GetInt(7, 0);
    EXPECT_EQ(p.GetUnknownNameCount(), 0u);

    // The trailing blank is part of the name looked up, so this one misses too. With the eight
    // calls below it the count is nine.
    p.GetIntByName("Amount ", 0);
    p.GetDoubleByName("Strength", 0);
    p.SetInt("Strength", 1);
    p.SetDouble("Strength", 1);
    p.SetBool("Strength", true);
    p.SetOption("Strength", "A");
    p.SetValueByName("Strength", "1");
    p.GetAspectRatioByName("Strength");
    p.SetStateByName("Strength", PARAM_STATE_HIDDEN);
    EXPECT_EQ(p.GetUnknownNameCount(), 9u);

    // A copy starts its own count.
    FilterParams copy(p);
    EXPECT_EQ(copy.GetUnknownNameCount(), 0u);
    FilterParams other("int Amount;int Extra;");
    other.CopyFrom(p);
    EXPECT_EQ(other.GetUnknownNameCount(), 0u);
}

// States travel as name|state pairs, and names may contain blanks. SetStates tells whether
// something changed, which is why the repeated call gives false. An unknown name is passed over
// together with its state, and a last name without a state changes nothing. Indexes outside the
// set read as 0.
TEST(FilterParamsStates, TextAndChanges) {
    FilterParams p("int Amount; aspectratio Frame proportions; bool On");
    EXPECT_EQ(S(p.GetStatesText()), "Amount|0|Frame proportions|0|On|0");
    EXPECT_TRUE(p.SetStates("Frame proportions|2"));
    EXPECT_FALSE(p.SetStates("Frame proportions|2"));
    EXPECT_EQ(p.GetState(1), PARAM_STATE_HIDDEN);
    EXPECT_TRUE(p.SetStates("amount|1|Nope|2|On"));
    EXPECT_EQ(p.GetState(0), PARAM_STATE_DISABLED);
    EXPECT_EQ(p.GetState(2), 0u);
    EXPECT_EQ(S(p.GetStatesText()), "Amount|1|Frame proportions|2|On|0");
    p.SetStateByName("ON", 2);
    EXPECT_EQ(p.GetState(2), 2u);
    p.SetStateByName("missing", 1);
    EXPECT_EQ(p.GetState(-1), 0u);
    EXPECT_EQ(p.GetState(3), 0u);
}

TEST(FilterParamsCopy, AssignmentTakesDeclarationsAndValues) {
    FilterParams a("int X; def=9; text T; def=copied");
    FilterParams b("double Other; histogram H");
    b.SetState(0, 2);
    b = a;
    ASSERT_EQ(b.GetCount(), 2);
    EXPECT_EQ(S(b.GetName(0)), "X");
    EXPECT_EQ(b.GetInt(0, 0), 9);
    EXPECT_EQ(S(b.GetText(1)), "copied");
    EXPECT_EQ(b.GetHash(), a.GetHash());
    EXPECT_EQ(S(b.GetParamsText()), S(a.GetParamsText()));
    FilterParams c(a);
    EXPECT_EQ(S(c.ToText()), "X=9\nT=copied");
    // Self-assignment through a reference, which the compiler does not flag as a slip.
    const FilterParams& self = c;
    c = self;
    EXPECT_EQ(S(c.ToText()), "X=9\nT=copied");
}

// The six copied are frame, amount, Mix, Flag, F and Where. Say has a different type on each side,
// the label is not copied, and Missing has no partner in src.
TEST(FilterParamsCopy, CopyFromByNameTypeAndItemText) {
    FilterParams src("opt Frame; items=Art|Classic 1|Classic 2; int Amount; max=500; text Say; double Mix;"
                     "bool Flag; font F; pos Where; gui_label Amount2; int Other");
    src.SetOption("Frame", "Classic 1");
    src.SetInt("Amount", 300);
    src.SetText(2, "hi");
    src.SetDouble("Mix", 0.5);
    src.SetBool("Flag", true);
    src.SetPos(6, 10, 20);
    FontValue f;
    f.face = "Copied";
    src.SetFont(5, f);

    FilterParams dst("opt frame; items=Classic 2|Classic 1|Art; int amount; max=1000; double Say; double Mix;"
                     "bool Flag; font F; pos Where; gui_label Amount2; int Missing");
    EXPECT_EQ(dst.CopyFrom(src), 6);
    EXPECT_EQ(dst.GetInt(0, 0), 1); // "Classic 1" at its own index
    EXPECT_EQ(dst.GetInt(1, 0), 300);
    EXPECT_DOUBLE_EQ(dst.GetDouble(2, 0.0), 0.0); // another type: not copied
    EXPECT_DOUBLE_EQ(dst.GetDouble(3, 0.0), 0.5);
    EXPECT_EQ(dst.GetInt(4, 0), 1);
    FontValue g;
    dst.GetFont(5, g);
    EXPECT_EQ(S(g.face), "Copied");
    EXPECT_EQ(dst.GetPos(6, 0, 0).y, 20);

    FilterParams some("opt frame; items=Classic 2|Classic 1|Art; int amount; max=1000");
    EXPECT_EQ(some.CopyFrom(src, "AMOUNT"), 1);
    EXPECT_EQ(some.GetInt(0, 0), 0);
    EXPECT_EQ(some.GetInt(1, 0), 300);
    EXPECT_EQ(some.CopyFrom(some), 2);
}

// B lies behind a text whose length changes at each step, so an unguarded read could take other
// bytes for B. The writer goes no higher than 19999; anything above 20000 is therefore a damaged
// value. The max of 1000000 keeps the usual limit of 100 from hiding it.
TEST(FilterParamsLock, TwoThreadsSharingASetSeeConsistentValues) {
    FilterParams p("int A; max=1000000; text T; int B; max=1000000");
    std::atomic<bool> bad{false};
    std::thread writer([&] {
        for (int i = 0; i < 20000; i++) {
            p.SetInt(0, i);
            p.SetText(1, (i & 1) ? "odd and a bit longer" : "even");
            p.SetInt(2, i);
        }
    });
    std::thread reader([&] {
        for (int i = 0; i < 20000; i++) {
            String t = p.ToText();
            if (S(t).find("T=") == std::string::npos) bad = true;
            if (p.GetInt(2, 0) > 20000) bad = true;
        }
    });
    writer.join();
    reader.join();
    EXPECT_FALSE(bad);
    EXPECT_EQ(p.GetInt(0, 0), 19999);
    EXPECT_EQ(p.GetInt(2, 0), 19999);
}

// One thread copies from b to a while the other copies from a to b. If each locked its target
// first and then its source, both could wait for ever and the joins below would not return.
// Whichever copy comes last leaves both sets with the same value.
TEST(FilterParamsLock, CopiesInOppositeDirectionsDoNotDeadlock) {
    FilterParams a("int A; def=1"), b("int A; def=2");
    std::thread t1([&] {
        for (int i = 0; i < 5000; i++) a.CopyFrom(b);
    });
    std::thread t2([&] {
        for (int i = 0; i < 5000; i++) b = a;
    });
    t1.join();
    t2.join();
    EXPECT_EQ(a.GetInt(0, 0), b.GetInt(0, 0));
}

} // namespace
