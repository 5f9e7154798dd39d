/*
 * Pins down the text layer in one namespace: free helpers that compare, decode and parse raw char
 * pointers, then the String class built for owned text. Nearly every test is a table of rows run
 * through one loop, with the row's input in the failure message, so a new edge case is one more
 * row. Expected values fix exact results, including what null, empty, out-of-range and malformed
 * input gives and how many bytes a block holds. S() turns a String into a std::string for the
 * comparisons. The locale tests near the end change process-wide state, so they go through a scope
 * object that puts the old locale back.
 */
#include "image/kelstring.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

#include "../support/tempdir.h"

namespace {

// Comparing std::string makes EXPECT_EQ look at the characters and print both sides. The
// conversion needs a non-null, terminated pointer, so each use on an empty String also relies on
// Text() giving one.
std::string S(const String& s) {
    return s.Text();
}

TEST(StrCompare, SignedBytesPrefixesAndFolding) {
    struct Case {
        const char* a;
        const char* b;
        // The results are compared for equality, so the functions must return exactly -1, 0 or 1;
        // a raw byte difference would fail here.
        int exact, folded;
    } cases[] = {
        {nullptr, "", 0, 0},
        {nullptr, nullptr, 0, 0},
        {"a", "", 1, 1},
        {"", "a", -1, -1},
        {"ab", "abc", -1, -1},
        {"abc", "ab", 1, 1},
        {"abc", "abd", -1, -1},
        {"Hello", "hello", -1, 0},
        // Bytes above 0x7F are negative as signed chars, so they sort before ASCII...
        {"\xE9", "a", -1, -1},
        // ...but a text is still larger than its own prefix.
        {"a", "a\xE9", -1, -1},
        {"a\xE9", "a", 1, 1},
        // '[' lies between 'Z' and 'a': folding to lower case puts it before "A".
        {"[", "A", 1, -1},
        {"ABC", "abd", -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StrCompare(c.a, c.b), c.exact) << (c.a ? c.a : "null") << " vs " << (c.b ? c.b : "null");
        EXPECT_EQ(StrCompareNoCase(c.a, c.b), c.folded) << (c.a ? c.a : "null") << " vs " << c.b;
    }
    EXPECT_EQ(StrLen(nullptr), 0u);
    EXPECT_EQ(StrLen("abc"), 3u);
}

// The fourth byte differs in "abcX" and "abcY", so n = 3 is equal and n = 4 is not. '[' (0x5B) and
// '{' (0x7B) are 0x20 apart just like a letter and its capital, so folding must be limited to
// letters. Null reads as an empty text: with n = 1 it equals "" because both end at once, but not
// "x".
TEST(TextEqual, ComparesExactlyNBytes) {
    struct Case {
        const char* a;
        const char* b;
        size_t n;
        bool caseSensitive, expected;
    } cases[] = {
        {"abcX", "abcY", 3, true, true}, {"abcX", "abcY", 4, true, false}, {"ABC", "abd", 2, false, true},
        {"ABC", "abd", 3, false, false}, {"ABC", "abc", 3, true, false},   {"a[c", "A{C", 3, false, false},
        {nullptr, "x", 0, true, true},   {nullptr, "", 1, true, true},     {nullptr, "x", 1, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextEqual(c.a, c.b, c.n, c.caseSensitive), c.expected) << c.b << " n=" << c.n;
}

TEST(Utf8NextChar, DecodesAndStopsAtBadBytes) {
    struct Case {
        const char* text;
        i32 value;
        // The distance matters as much as the value, because a decoding loop moves by it. A zero
        // advance marks the end of the text; malformed input gives -1 and moves at least one byte,
        // so a loop makes progress.
        int advance;
    } cases[] = {
        {"A", 'A', 1},
        {"", 0, 0},
        {"\xC3\xA9", 0xE9, 2},
        {"\xE2\x82\xAC", 0x20AC, 3},
        {"\xF0\x9F\x98\x80", 0x1F600, 4},
        {"\xF8\x88\x80\x80\x80", 0x200000, 5},
        {"\xFD\xBF\xBF\xBF\xBF\xBF", 0x7FFFFFFF, 6},
        // Truncated by the end: the NUL stays in place so a decoding loop cannot run past it.
        {"\xC3", -1, 1},
        {"\xE2\x82", -1, 2},
        // A bad continuation byte is left for the next call.
        {"\xC3"
         "A",
         -1, 1},
        // Bytes that cannot start a sequence are stepped over.
        {"\x80", -1, 1},
        {"\xFE", -1, 1},
        {"\xFF", -1, 1},
    };
    for (const Case& c : cases) {
        const char* p = c.text;
        // The call moves p, so the advance can be checked only after it.
        EXPECT_EQ(Utf8NextChar(&p), c.value) << testing::PrintToString(c.text);
        EXPECT_EQ(p - c.text, c.advance) << testing::PrintToString(c.text);
    }
}

TEST(Utf8NextChar, RepeatedCallsNeverPassTheEnd) {
    const char text[] = "a\xE2\x82";
    const char* p = text;
    // Ten calls are far more than the text holds: the first takes 'a', the second steps over the
    // two bytes of the cut-off sequence, and the rest must stay on the NUL at index 3.
    for (int i = 0; i < 10; i++) Utf8NextChar(&p);
    EXPECT_EQ(p, text + 3);
}

TEST(Utf8NextChar, NullTextIsEmpty) {
    const char* p = nullptr;
    EXPECT_EQ(Utf8NextChar(&p), 0);
    // A null pointer must stay null; stepping it would leave the caller with an address that
    // points nowhere.
    EXPECT_EQ(p, nullptr);
}

TEST(Utf8IsValid, WholeText) {
    EXPECT_TRUE(Utf8IsValid(nullptr));
    EXPECT_TRUE(Utf8IsValid(""));
    EXPECT_TRUE(Utf8IsValid("h\xC3\xA9llo \xE2\x82\xAC"));
    EXPECT_FALSE(Utf8IsValid("abc\x80"));
    // '(' is 0x28 and lacks the 10 top bits of a continuation byte, so the two-byte sequence begun
    // by 0xC3 is broken. The next check ends a three-byte sequence one byte early.
    EXPECT_FALSE(Utf8IsValid("\xC3("));
    EXPECT_FALSE(Utf8IsValid("ok\xE2\x82"));
}

// Blanks are allowed before the sign but not after it: " - 5" consumes the blank and the minus,
// finds no digit and gives 0 with an advance of 2. The magnitude in "-2147483648" is one more than
// INT_MAX, so it fits an i32 only together with its sign.
TEST(ParseInt, SkipsBlanksReadsSignAndDigits) {
    struct Case {
        const char* text;
        i32 value;
        int advance;
    } cases[] = {
        {"  -42x", -42, 5},           {"\t+7", 7, 3},  {"12 34", 12, 2}, {"abc", 0, 0}, {"", 0, 0},
        {"-2147483648", INT_MIN, 11}, {"0099", 99, 4}, {" - 5", 0, 2},
    };
    for (const Case& c : cases) {
        const char* p = c.text;
        EXPECT_EQ(ParseInt(&p), c.value) << c.text;
        EXPECT_EQ(p - c.text, c.advance) << c.text;
    }
}

// The capacity is the smallest multiple of 256 above the length, which leaves room for the NUL.
// 100 + 155 = 255 characters fit in 256 bytes, one more needs 512, and 512 characters need 768:
// growth is by fixed steps, not by doubling.
TEST(String, CapacityGrowsInSteps) {
    struct Case {
        u32 initial, appended, capacity;
    } cases[] = {
        {0, 0, 256},     {255, 0, 256}, {256, 0, 512}, {100, 155, 256},
        {100, 156, 512}, {0, 511, 512}, {0, 512, 768},
    };
    for (const Case& c : cases) {
        String s(std::string(c.initial, 'x').c_str());
        // Appending one character at a time crosses the block limits on the way, so the text must
        // survive each reallocation, and the final capacity must not depend on the route taken.
        for (u32 i = 0; i < c.appended; i++) s.Append('y');
        EXPECT_EQ(s.Capacity(), c.capacity) << c.initial << "+" << c.appended;
        EXPECT_EQ(s.Length(), c.initial + c.appended);
    }
}

TEST(String, ReserveKeepsTextAndNeverShrinks) {
    String s("abc");
    s.Reserve(1000);
    EXPECT_EQ(s.Capacity(), 1024u);
    EXPECT_EQ(S(s), "abc");
    // A smaller request must leave the block alone, or a caller who reserved ahead would lose the
    // room.
    s.Reserve(10);
    EXPECT_EQ(s.Capacity(), 1024u);
    // A copy is sized by its text, not by the original's block.
    EXPECT_EQ(String(s).Capacity(), 256u);

    s.Free();
    // Free() gives up the block, yet the object stays usable: the text reads as empty, and the
    // next append starts again with a first block of 256.
    EXPECT_EQ(s.Capacity(), 0u);
    EXPECT_EQ(S(s), "");
    s.Append("z");
    EXPECT_EQ(S(s), "z");
    EXPECT_EQ(s.Capacity(), 256u);
}

TEST(String, ConstructorsAndAssignment) {
    EXPECT_EQ(S(String()), "");
    EXPECT_EQ(S(String(nullptr)), "");
    EXPECT_EQ(S(String("hello", 3)), "hel");
    EXPECT_EQ(S(String("hi", 10)), "hi"); // stops at the NUL
    EXPECT_EQ(S(String(-7)), "-7");
    EXPECT_EQ(S(String(0)), "0");
    String s;
    s.AssignInt(INT_MIN);
    EXPECT_EQ(S(s), "-2147483648");
    // AppendInt adds to the text while AssignInt replaced it, so the digits 12 follow directly on
    // the earlier number.
    s.AppendInt(12);
    EXPECT_EQ(S(s), "-214748364812");
    s = nullptr;
    EXPECT_EQ(S(s), "");

    // Assigning a longer text replaces the block; a shorter one reuses it.
    const std::string longText(300, 'q');
    s = longText.c_str();
    EXPECT_EQ(S(s), longText);
    // 300 characters and the NUL take 301 bytes, which rounds up to 512.
    EXPECT_EQ(s.Capacity(), 512u);
    String small("x");
    small = s;
    EXPECT_EQ(S(small), longText);
    EXPECT_EQ(small.Capacity(), 512u);
    s = "tiny";
    EXPECT_EQ(S(s), "tiny");
    // The capacity is still that of the long text, which shows that the short one went into the
    // existing block.
    EXPECT_EQ(s.Capacity(), 512u);
}

TEST(String, CopiesAreDeepAndMovesEmptyTheSource) {
    String a("original");
    String b(a);
    // PtrAt gives a writable pointer into the text itself. If the two objects shared a block, this
    // write would show up in a as well.
    b.PtrAt(0)[0] = 'O';
    EXPECT_EQ(S(a), "original");
    EXPECT_EQ(S(b), "Original");

    String c;
    c = a;
    c.Append("!");
    EXPECT_EQ(S(a), "original");

    String d(std::move(c));
    EXPECT_EQ(S(d), "original!");
    // Reading c after the move is intended: the class itself promises an empty text and no block,
    // and c must accept a new value two lines further down.
    EXPECT_EQ(S(c), "");
    EXPECT_EQ(c.Capacity(), 0u);
    c = std::move(d);
    EXPECT_EQ(S(c), "original!");

    String& alias = c;
    // Self-assignment must not release or clear the text before it has been read.
    c = alias;
    EXPECT_EQ(S(c), "original!");
}

TEST(String, SourcesInsideTheOwnTextSurviveGrowth) {
    String s(std::string(200, 'a').c_str());
    s.Append(s.Text()); // needs a bigger block while reading from the old one
    EXPECT_EQ(S(s), std::string(400, 'a'));

    String t("0123456789");
    // The source is the tail of the destination, so the bytes move left within one block and the
    // ranges overlap. A copy that cleared the text first, or copied in the wrong direction, would
    // lose characters.
    t = t.PtrAt(4);
    EXPECT_EQ(S(t), "456789");
    // Negative positions count from the end: in "456789", -2 is the '8', which leaves "89".
    t.Assign(t.PtrAt(-2));
    EXPECT_EQ(S(t), "89");
}

// The rows sit on both sides of the length limits: 0x7FF is the last two-byte code and 0x800 the
// first with three, 0xFFFF the last with three and 0x10000 the first with four. As an example,
// 0x20AC splits into 0010, 000010 and 101100, which gives E2 82 AC.
TEST(String, AppendUtf8) {
    struct Case {
        u32 code;
        const char* bytes;
        u32 count;
    } cases[] = {
        {0x41, "A", 1},
        {0xE9, "\xC3\xA9", 2},
        {0x7FF, "\xDF\xBF", 2},
        {0x800, "\xE0\xA0\x80", 3},
        {0x20AC, "\xE2\x82\xAC", 3},
        {0xFFFF, "\xEF\xBF\xBF", 3},
        {0x10000, "\xF0\x90\x80\x80", 4},
        {0x10FFFF, "\xF4\x8F\xBF\xBF", 4},
        {0x7FFFFFFF, "\xFD\xBF\xBF\xBF\xBF\xBF", 6},
        // The top bit needs a seventh byte, whose lead carries no payload.
        {0x80000000, "\xFE\x82\x80\x80\x80\x80\x80", 7},
    };
    for (const Case& c : cases) {
        // The leading "<" proves that the bytes are added after existing text, and that the
        // returned count covers only the new bytes, not the whole length.
        String s("<");
        EXPECT_EQ(s.AppendUtf8(c.code), c.count) << std::hex << c.code;
        EXPECT_EQ(S(s), std::string("<") + c.bytes) << std::hex << c.code;
    }
}

TEST(String, Utf8RoundTripOnRandomCodes) {
    // The fixed seed gives the same codes on each run, so a failure can be repeated.
    std::mt19937 rng(17);
    for (int i = 0; i < 2000; i++) {
        // Spread over every sequence length, not mostly six-byte codes.
        u32 code = (1 + rng() % 0x7FFFFFFF) >> (rng() % 31);
        // The shift can bring a small value down to 0, which the decoder reports as the end of the
        // text without advancing, so it could not make the round trip.
        if (!code) code = 1;
        String s;
        u32 n = s.AppendUtf8(code);
        const char* p = s.Text();
        // Codes stop at 0x7FFFFFFF, so the cast to i32 stays non-negative and cannot be mistaken
        // for the -1 that marks bad input.
        ASSERT_EQ(Utf8NextChar(&p), i32(code)) << std::hex << code;
        ASSERT_EQ(u32(p - s.Text()), n);
    }
}

TEST(String, ComparisonOperators) {
    String s("abc");
    EXPECT_TRUE(s == "abc");
    EXPECT_TRUE("abc" == s);
    EXPECT_TRUE(s != "abd");
    EXPECT_TRUE(s == String("abc"));
    EXPECT_TRUE(s != String("ab"));
    // Null and empty count as the same text here, as they do in StrCompare.
    EXPECT_TRUE(String() == nullptr);
    EXPECT_TRUE(String("AbC").EqualsNoCase("aBc"));
    EXPECT_EQ(String("b").CompareNoCase("A"), 1);
    EXPECT_EQ(String("a").CompareNoCase("B"), -1);
}

// Two conventions are checked side by side. PtrAt takes 0-based positions, with -1 for the last
// character, while CharFromEnd counts from 1 at the last character and returns NUL for 0, for
// negative values and for anything before the start.
TEST(String, PositionsFromTheEnd) {
    String s("abc");
    EXPECT_EQ(*s.PtrAt(-1), 'c');
    EXPECT_EQ(*s.PtrAt(-3), 'a');
    EXPECT_EQ(*s.PtrAt(1), 'b');
    struct Case {
        i32 i;
        char c;
    } cases[] = {{0, 0}, {1, 'c'}, {3, 'a'}, {4, 0}, {-1, 0}};
    for (const Case& c : cases) EXPECT_EQ(s.CharFromEnd(c.i), c.c) << c.i;
}

TEST(String, Find) {
    struct Case {
        const char* text;
        const char* needle;
        i32 start;
        bool caseSensitive;
        // The index is counted from the start of the text, not from the start position: "bc" in
        // "abc" from 1 gives 1. A negative start is treated as 0, a start past the end finds
        // nothing, and an empty or null needle is not found anywhere. In "xAbAB" from 2 the match
        // at 1 is already behind, so the folded search gives 3.
        i32 expected;
    } cases[] = {
        {"hello world", "o", 0, true, 4}, {"hello world", "o", 5, true, 7}, {"hello world", "o", 8, true, -1},
        {"hello", "", 0, true, -1},       {"hello", nullptr, 0, true, -1},  {"Hello", "hELLo", 0, false, 0},
        {"Hello", "hELLo", 0, true, -1},  {"abc", "c", 10, true, -1},       {"abc", "a", -5, true, 0},
        {"aaa", "aa", 1, true, 1},        {"abc", "abcd", 0, true, -1},     {"abc", "bc", 1, true, 1},
        {"xAbAB", "ab", 2, false, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(String(c.text).Find(c.needle, c.start, c.caseSensitive), c.expected)
            << c.text << " / " << (c.needle ? c.needle : "null") << " from " << c.start;
    }
    EXPECT_TRUE(String("Hello").Contains("LL", false));
    EXPECT_FALSE(String("Hello").Contains("LL", true));
}

// FindChar treats the terminator as part of the search range: in "abc" it finds '\0' at 3, the
// length, even when starting there, but not from 4.
TEST(String, FindCharAndContainsChar) {
    struct Case {
        char c;
        i32 start, expected;
    } cases[] = {{'c', 0, 2},   {'a', 1, -1}, {'\0', 0, 3}, {'\0', 3, 3},
                 {'\0', 4, -1}, {'b', -3, 1}, {'a', 9, -1}};
    String s("abc");
    for (const Case& c : cases)
        EXPECT_EQ(s.FindChar(c.c, c.start), c.expected) << int(c.c) << " from " << c.start;

    EXPECT_TRUE(s.ContainsChar('b', true));
    EXPECT_FALSE(s.ContainsChar('B', true));
    EXPECT_TRUE(s.ContainsChar('B', false));
    EXPECT_FALSE(String("a[").ContainsChar('{', false));
    // Unlike FindChar, ContainsChar does not count the terminator as a character of the text.
    EXPECT_FALSE(s.ContainsChar('\0', true));
}

// The argument is a set of characters, not a sequence. The text has three blanks at 0 to 2, "ab"
// at 3 and 4, and two blanks at the end, so a span is the run of set members from the given
// position, and 0 if the first character there is not in the set.
TEST(String, Spans) {
    String s("  \tab  ");
    EXPECT_EQ(s.SpanOf(" \t", 0), 3u);
    EXPECT_EQ(s.SpanOf("ab", 3), 2u);
    EXPECT_EQ(s.SpanOf("ab", 0), 0u);
    EXPECT_EQ(s.SpanOf(" ", 50), 0u);
    EXPECT_EQ(s.SpanOf(nullptr, 0), 0u);
    EXPECT_EQ(s.SpanOfFromEnd(" "), 2u);
    EXPECT_EQ(String("   ").SpanOfFromEnd(" "), 3u);
    EXPECT_EQ(String("").SpanOfFromEnd(" "), 0u);
}

TEST(String, PiecesClampToTheText) {
    using Op = String (*)(const String&);
    // The lambdas capture nothing, so they convert to plain function pointers and one loop can run
    // operations with different arguments.
    struct Case {
        const char* name;
        Op op;
        const char* expected;
    } cases[] = {
        {"Left 2", [](const String& s) { return s.Left(2); }, "he"},
        {"Left 9", [](const String& s) { return s.Left(9); }, "hello"},
        {"Left -1", [](const String& s) { return s.Left(-1); }, ""},
        {"Right 2", [](const String& s) { return s.Right(2); }, "lo"},
        {"Right 9", [](const String& s) { return s.Right(9); }, "hello"},
        {"Mid 1 3", [](const String& s) { return s.Mid(1, 3); }, "ell"},
        {"Mid 3 10", [](const String& s) { return s.Mid(3, 10); }, "lo"},
        {"Mid 9 2", [](const String& s) { return s.Mid(9, 2); }, ""},
        {"DropLeft 2", [](const String& s) { return s.DropLeft(2); }, "llo"},
        {"DropLeft 9", [](const String& s) { return s.DropLeft(9); }, ""},
        {"DropRight 2", [](const String& s) { return s.DropRight(2); }, "hel"},
        {"DropRight 9", [](const String& s) { return s.DropRight(9); }, ""},
        {"Upper", [](const String& s) { return (s + "Z[`{@").Upper(); }, "HELLOZ[`{@"},
        {"Lower", [](const String&) { return String("HeLLo@[`{Z").Lower(); }, "hello@[`{z"},
        {"Reversed", [](const String& s) { return s.Reversed(); }, "olleh"},
        {"Reversed empty", [](const String&) { return String().Reversed(); }, ""},
    };
    const String hello("hello");
    for (const Case& c : cases) EXPECT_EQ(S(c.op(hello)), c.expected) << c.name;
    // The pieces are new strings; the original must come through all the operations unchanged.
    EXPECT_EQ(S(hello), "hello");
}

TEST(String, Trims) {
    // Characters are removed as long as they belong to the set, in any order: 'x', 'y', 'x' go,
    // and 'a' stops the trim. The same letters at the other end stay.
    EXPECT_EQ(S(String("xyxabcyx").TrimLeft("xy")), "abcyx");
    EXPECT_EQ(S(String("xyxabcyx").TrimRight("xy")), "xyxabc");
    EXPECT_EQ(S(String("abc").TrimLeft(nullptr)), "abc");
    EXPECT_EQ(S(String(" \t a b \t").Trim()), "a b");
    EXPECT_EQ(S(String(" \t ").Trim()), "");
    EXPECT_EQ(S(String(" \tx ").TrimLeftBlanks()), "x ");
    EXPECT_EQ(S(String("\nx").Trim()), "\nx"); // only blanks and tabs
}

// The cut falls after the last backslash, and the backslash stays with the directory, so the two
// parts joined give the path back. A forward slash is an ordinary character here: "a/b" is all
// name.
TEST(String, DirAndNameParts) {
    struct Case {
        const char* path;
        const char* dir;
        const char* name;
    } cases[] = {
        {"a\\b\\c.txt", "a\\b\\", "c.txt"},
        {"name", "", "name"},
        {"dir\\", "dir\\", ""},
        {"a/b", "", "a/b"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(S(String(c.path).DirPart()), c.dir) << c.path;
        EXPECT_EQ(S(String(c.path).NamePart()), c.name) << c.path;
    }
}

// The pad text is repeated and cut to the missing width: "ab" to 6 lacks four characters, so "xyz"
// supplies x, y, z, x. With cut set, a text that is too long keeps its rightmost characters,
// "12345" to 3 becoming "345"; without it the text stays whole. An empty or null pad adds nothing.
TEST(String, PadLeft) {
    struct Case {
        const char* text;
        u32 width;
        const char* pad;
        bool cut;
        const char* expected;
    } cases[] = {
        {"7", 3, "0", false, "007"},       {"12345", 3, "0", true, "345"}, {"12345", 3, "0", false, "12345"},
        {"ab", 6, "xyz", false, "xyzxab"}, {"ab", 5, "", false, "ab"},     {"ab", 5, nullptr, false, "ab"},
        {"abc", 3, "0", true, "abc"},      {"", 2, "-", false, "--"},      {"abc", 0, "0", true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S(String(c.text).PadLeft(c.width, c.pad, c.cut)), c.expected)
            << c.text << " to " << c.width;
}

// After a match the search resumes behind it: in "aaa" the pair at 0 and 1 becomes "b" and only
// one 'a' is left, giving "ba". An empty or null search text changes nothing, while a null
// replacement deletes the matches.
TEST(String, ReplaceScansLeftToRightWithoutOverlap) {
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        bool caseSensitive;
        const char* expected;
    } cases[] = {
        {"aaa", "aa", "b", true, "ba"},
        {"aaaa", "aa", "a", true, "aa"},
        // The inserted text is not searched again.
        {"abcabc", "b", "bb", true, "abbcabbc"},
        {"Hello HELLO", "hello", "x", false, "x x"},
        {"Hello HELLO", "hello", "x", true, "Hello HELLO"},
        {"abc", "", "x", true, "abc"},
        {"abc", nullptr, "x", true, "abc"},
        {"abc", "b", nullptr, true, "ac"},
        {"abc", "abc", "", true, ""},
        {"a.b.c", ".", "::", true, "a::b::c"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S(String(c.text).Replace(c.from, c.to, c.caseSensitive)), c.expected)
            << c.text << " " << (c.from ? c.from : "null");
}

TEST(String, PopToken) {
    struct Case {
        const char* text;
        const char* separators;
        // The characters are read in pairs of opener and closer. Separators between them do not
        // split, and the quotes themselves stay in the token.
        const char* quotes;
        // Value 2 returns the part before the separator and keeps the rest in the string; without
        // it the roles are swapped. Value 1 makes a doubled separator stand for one literal
        // character: "a,,,b" with 3 reads the first two commas as one and splits at the third,
        // giving "a," and "b". Two different separators in a row are not a pair.
        int flags;
        const char* result;
        const char* rest;
    } cases[] = {
        {"a,b", ",", "", 2, "a", "b"},
        {"a,b", ",", "", 0, "b", "a"},
        {"x", ",", "", 2, "", "x"},
        {"x", ",", "", 0, "", "x"},
        // Without popping the first token, the result is everything after the first separator.
        {"a,b,c", ",", "", 0, "b,c", "a"},
        {"a,b,c", ",", "", 2, "a", "b,c"},
        {",a", ",", "", 2, "", "a"},
        {"a;b,c", ",;", "", 2, "a", "b,c"},
        // A quote that is its own partner toggles.
        {"\"a,b\",c", ",", "\"\"", 2, "\"a,b\"", "c"},
        {"\"a,b", ",", "\"\"", 2, "", "\"a,b"},
        // Brackets nest: the inner ')' does not end the stretch.
        {"(a(b)c,d),e", ",", "()", 2, "(a(b)c,d)", "e"},
        {"(a((b))c,d),e", ",", "()", 2, "(a((b))c,d)", "e"},
        // Only the partner of the opening character closes; other pairs are ordinary inside.
        {"[a,(b],c", ",", "()[]", 2, "[a,(b]", "c"},
        {"k(1,2)=v,w", ",", "()", 0, "w", "k(1,2)=v"},
        // A doubled separator stands for one character and does not split.
        {"a,,b,c", ",", "", 3, "a,b", "c"},
        {"\"x,,y\",z", ",", "\"\"", 3, "\"x,y\"", "z"},
        {"a,,,b", ",", "", 3, "a,", "b"},
        {"a,;b", ",;", "", 3, "a", ";b"},
        // With no split left the pairs stay collapsed, so the last token reads like the others.
        {"a,,b", ",", "", 3, "", "a,b"},
        {"a,,b", ",", "", 2, "a", ",b"},
    };
    for (const Case& c : cases) {
        String s(c.text);
        // The call also changes s, so both halves are checked. When no split is found the token is
        // empty and the text stays in s, which is how a caller picks up the last piece.
        String token = s.PopToken(c.separators, c.quotes, c.flags);
        EXPECT_EQ(S(token), c.result) << c.text << " flags " << c.flags;
        EXPECT_EQ(S(s), c.rest) << c.text << " flags " << c.flags;
    }
}

TEST(String, FromHex64) {
    // No prefix and no leading zeros are written, but zero still gives one digit.
    struct Case {
        u64 value;
        bool upper;
        const char* expected;
    } cases[] = {
        {0, true, "0"},
        {255, true, "FF"},
        {255, false, "ff"},
        {0xDEADBEEF0001ull, false, "deadbeef0001"},
        {~0ull, true, "FFFFFFFFFFFFFFFF"},
    };
    for (const Case& c : cases) EXPECT_EQ(S(String::FromHex64(c.value, c.upper)), c.expected);
}

// Padding is optional: "QQ" carries 12 bits, of which the first eight make 'A' and the last four
// are dropped. Null and empty input give an empty text that still has a first block.
TEST(String, FromBase64) {
    struct Case {
        const char* text;
        const char* bytes;
        u32 capacity;
    } cases[] = {
        {"QUJD", "ABC", 256}, {"QUI=", "AB", 256}, {"QQ", "A", 256},
        {"", "", 256},        {nullptr, "", 256},  {"SGVsbG8sIHdvcmxkIQ==", "Hello, world!", 256},
    };
    for (const Case& c : cases) {
        String s = String::FromBase64(c.text);
        EXPECT_EQ(S(s), c.bytes) << (c.text ? c.text : "null");
        EXPECT_EQ(s.Capacity(), c.capacity) << (c.text ? c.text : "null");
    }
    // "eHh4" is "xxx"; 344 letters give 258 bytes, so the block is sized from the letters and must grow.
    std::string letters;
    for (int i = 0; i < 86; i++) letters += "eHh4";
    String big = String::FromBase64(letters.c_str());
    EXPECT_EQ(S(big), std::string(258, 'x'));
    EXPECT_EQ(big.Capacity(), 512u);
}

TEST(String, FormatDouble) {
    struct Case {
        double value;
        // The layout is up to three numbers: least integer digits, least decimals, most decimals.
        // With only two, the second is the most decimals, so 2.0 with "2.1" gives "02" while 123.0
        // with "5.1.2" keeps "00123.0". The sign does not count towards the integer digits: -5.4
        // with "2.0" is "-05". A leading "+" marks positive values, and "++" marks zero as well.
        const char* layout;
        const char* expected;
    } cases[] = {
        {3.14159, nullptr, "3.14159"},
        {3.14159, "", "3.14159"},
        {3.14159, ".2", "3.14"},
        {3.14159, "..2", "3.14"},
        {2.5, "1.2.4", "2.50"},
        {7.0, "3", "007"},
        {0.0, "+", "0"},
        {0.0, "++", "+0"},
        {-0.00000000001, nullptr, "0"},
        {-5.4, ".0", "-5"},
        {-5.4, "2.0", "-05"},
        {42.0, "3.0", "042"},
        // Exact halves round away from zero: 0.125 is exact in binary, and the nudge lifts it over.
        {0.125, ".2", "0.13"},
        {-0.125, ".2", "-0.13"},
        {2.675, ".2", "2.68"},
        {2.5, ".0", "3"},
        {-2.5, ".0", "-3"},
        {1234.5, ".1", "1234.5"},
        {0.1 + 0.2, nullptr, "0.3"},
        {1.0 / 3.0, ".0.7", "0.3333333"},
        {1.5, "+", "+1.5"},
        {-1.5, "+", "-1.5"},
        {1.5, "++", "+1.5"},
        {0.6, "+.0", "+1"},
        {0.4, "+.0", "0"},
        {0.4, "++.0", "+0"},
        {-0.4, ".0", "0"},
        {2.25, "2.1", "02.3"},
        {2.0, "2.1", "02"},
        {123.456, "5.1.2", "00123.46"},
        {123.4, "5.1.2", "00123.4"},
        {123.0, "5.1.2", "00123.0"},
        {12.0, "1.3.3", "12.000"},
        // A maximum below the minimum is raised to it.
        {5.0, "1.4.2", "5.0000"},
        {1e20, ".2", "100000000000000000000"},
        // No integer digits wanted: the zero before the point goes.
        {0.5, "0.2", ".5"},
        // A value that shows as zero has no sign, and is never an empty text.
        {-0.001, ".2", "0"},
        {0.001, "+.2", "0"},
        {0.0, "0", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S(String::FormatDouble(c.value, c.layout)), c.expected)
            << c.value << " with " << (c.layout ? c.layout : "null");
}

TEST(String, Format) {
    struct Case {
        // Rows differ in the number and types of their arguments, so each call is made while the
        // table is built and the loop only compares the finished texts. An argument is named by
        // its number, an optional layout follows the colon, and the letter decides how it is
        // fetched. For "h" the layout is a minimum width: 255 becomes 00FF, but 0x12345 is not cut
        // to four digits.
        String actual;
        const char* expected;
    } cases[] = {
        {String::Format("%0:.2f:%1:.2f", 1.5, 2.25), "1.5:2.25"},
        {String::Format("%0:4h", 255u), "00FF"},
        {String::Format("%0:4h", 0x12345u), "12345"},
        {String::Format("%0h", 0xDEADBEEFu), "DEADBEEF"},
        // Referenced out of order and repeated; each fetched by its own type.
        {String::Format("%2s|%0i|%1:.1f|%3c|%0i|%2s", 42, 2.25, "xy", 'Q'), "xy|42|2.3|Q|42|xy"},
        {String::Format("%1:+.1f %0i %1:3f", -3, 0.25), "+0.3 -3 000.25"},
        {String::Format("%0i", INT_MIN), "-2147483648"},
        {String::Format("%0c%1s%0c", '<', "mid"), "<mid<"},
        {String::Format("[%0s]", static_cast<const char*>(nullptr)), "[]"},
        {String::Format("100%% %0i", 5), "100% 5"},
        {String::Format("50% off"), "50% off"},
        {String::Format("end%"), "end%"},
        {String::Format("a%0"), "a"},
        // Letters that take no argument write nothing; unknown letters are copied.
        {String::Format("a%0db%0i", 7), "ab7"},
        {String::Format("[%3e%1g%0q]"), "[]"},
        {String::Format("%0x%0i", 5), "x5"},
        // Letters fetched the same way share an argument; others write nothing.
        {String::Format("%0i=%0h", 255), "255=FF"},
        {String::Format("%0i%0f%0s", 3), "3"},
    };
    for (const Case& c : cases) EXPECT_EQ(S(c.actual), c.expected);
}

TEST(String, FormatReadsArgumentsPastTheRegisters) {
    // Twenty arguments, ints and doubles alternating, more than either register class holds, named
    // backwards so that every one must be found by its position in the call.
    String s = String::Format("%19:.1f %18i %17:.1f %16i %15:.1f %14i %13:.1f %12i %11:.1f %10i "
                              "%9:.1f %8i %7:.1f %6i %5:.1f %4i %3:.1f %2i %1:.1f %0i",
                              0, 1.5, 2, 3.5, 4, 5.5, 6, 7.5, 8, 9.5, 10, 11.5, 12, 13.5, 14, 15.5, 16, 17.5,
                              18, 19.5);
    // Even positions hold their own number and odd ones their number plus a half, so an argument
    // fetched from the wrong place shows which one was taken.
    EXPECT_EQ(S(s), "19.5 18 17.5 16 15.5 14 13.5 12 11.5 10 9.5 8 7.5 6 5.5 4 3.5 2 1.5 0");
}

// Switches the process locale for one test and restores it afterwards.
class LocaleScope {
public:
    // Passing null only asks for the current name. The returned pointer may be overwritten by the
    // next setlocale call, so the name has to be copied before the switch.
    explicit LocaleScope(const char* name) : saved(std::setlocale(LC_ALL, nullptr)) {
        ok = std::setlocale(LC_ALL, name) != nullptr;
    }
    // Running in the destructor also covers early returns and failed assertions, so later tests in
    // the process do not inherit the locale.
    ~LocaleScope() { std::setlocale(LC_ALL, saved.c_str()); }
    // False when the locale is not available; setlocale then leaves the old one active, so a test
    // must check this before it relies on the switch.
    bool ok = false;

private:
    std::string saved;
};

// The expected texts do not depend on the active locale: a decimal comma or digit grouping taken
// over from it would turn up here as a mismatch.
void ExpectPointFormatting() {
    EXPECT_EQ(S(String::FormatDouble(1234.5, ".1")), "1234.5");
    EXPECT_EQ(S(String::FormatDouble(-0.25, nullptr)), "-0.25");
    EXPECT_EQ(S(String::Format("%0:.2f|%1i", 1.5, 1000)), "1.5|1000");
}

// Machines without a German locale get one compiled into a private folder (Debian's "locales"
// package holds its source), so the decimal-comma case runs everywhere.
bool CompilePrivateGermanLocale() {
    // Kept for the whole run: LOCPATH points into it.
    static TempDir locales;
    const std::string& dir = locales.Root();
    const std::string cmd = "localedef -i de_DE -f UTF-8 -c '" + dir + "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return false;
    // The C library looks at LOCPATH when a locale is loaded, so setting it after the compile is
    // enough for the next setlocale call. The variable stays set for the rest of the process.
    return setenv("LOCPATH", dir.c_str(), 1) == 0;
}

TEST(String, NumbersIgnoreADecimalCommaLocale) {
    const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE"};
    // The first round tries the installed locales. If none loads, one is compiled and the second
    // round tries the same names again, this time with LOCPATH set.
    for (int attempt = 0; attempt < 2; attempt++) {
        for (const char* name : names) {
            LocaleScope scope(name);
            if (!scope.ok) continue;
            // A locale that loads but keeps the decimal point would let the checks pass without
            // proving anything.
            ASSERT_EQ(std::localeconv()->decimal_point[0], ',');
            ExpectPointFormatting();
            return;
        }
        // If the compile fails, a second round could find nothing new, so the loop ends at the
        // skip below.
        if (attempt == 0 && !CompilePrivateGermanLocale()) break;
    }
    // Reported as skipped, so that a machine without the locale does not look as if the case had
    // passed.
    GTEST_SKIP() << "no German locale installed and none could be compiled";
}

TEST(String, NumbersUnderTheUtf8FallbackLocale) {
    LocaleScope scope("C.UTF-8");
    if (!scope.ok) GTEST_SKIP() << "no C.UTF-8 locale";
    ExpectPointFormatting();
}

TEST(String, Concatenation) {
    String ab("ab");
    EXPECT_EQ(S(ab + "cd"), "abcd");
    EXPECT_EQ(S(ab + String("cd")), "abcd");
    EXPECT_EQ(S(ab + 12), "ab12");
    EXPECT_EQ(S(ab + -5), "ab-5");
    EXPECT_EQ(S(ab + u32(7)), "ab7");
    EXPECT_EQ(S("x" + ab), "xab");
    EXPECT_EQ(S(ab + static_cast<const char*>(nullptr)), "ab");
    // Each operator returns a new string; the left operand must be unchanged after all the sums
    // above.
    EXPECT_EQ(S(ab), "ab");
}

} // namespace
