/*
 * Checks a growable list of text entries, from how its array grows to how lists are joined, split,
 * copied and moved. Make builds a list from literals and Entries turns a list back into a vector
 * of standard strings, so one comparison covers order, text and count. The tests share no state
 * and can run in any order, but within a test the steps build on each other. Several use tables of
 * cases whose failure messages carry the input or the expected text.
 */
#include "image/kelstring.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Copies the texts out, so the result stays as it was when the list changes later. An empty entry
// must still give a non-null Text(), because a std::string cannot be built from a null pointer.
std::vector<std::string> Entries(const Strings& list) {
    std::vector<std::string> v;
    for (u32 i = 0; i < list.Count(); i++) v.push_back(list[i].Text());
    return v;
}

Strings Make(std::initializer_list<const char*> texts) {
    Strings list;
    for (const char* t : texts) list.Add(t);
    return list;
}

using V = std::vector<std::string>;

TEST(Strings, GrowsInStepsOf256AndKeepsEntries) {
    Strings list;
    EXPECT_EQ(list.Capacity(), 0u);
    list.Add("first");
    EXPECT_EQ(list.Capacity(), 256u);
    const char* firstText = list[0].Text();
    // With "first" at index 0, entry i holds the text of i, and this loop ends at exactly 256
    // entries. The array is then full but must not have grown yet; the next Add takes it to 512.
    for (int i = 1; i < 256; i++) list.Add(std::to_string(i).c_str());
    EXPECT_EQ(list.Capacity(), 256u);
    list.Add("257th");
    EXPECT_EQ(list.Capacity(), 512u);
    ASSERT_EQ(list.Count(), 257u);
    EXPECT_EQ(list[0], "first");
    EXPECT_EQ(list[255], "255");
    EXPECT_EQ(list[256], "257th");
    // Growth moves the entries: each keeps its own text block.
    EXPECT_EQ(list[0].Text(), firstText);

    // An exact multiple of the step is room enough.
    Strings exact;
    exact.Reserve(512);
    EXPECT_EQ(exact.Capacity(), 512u);
    exact.AddEmpty(256);
    EXPECT_EQ(exact.Capacity(), 512u);

    // Requests round up to the step: 600 needs three steps, 3 * 256 = 768. The smaller request
    // after it must not shrink the array.
    list.Reserve(600);
    EXPECT_EQ(list.Capacity(), 768u);
    list.Reserve(10);
    EXPECT_EQ(list.Capacity(), 768u);
}

TEST(Strings, AddingAnOwnEntryWhileGrowing) {
    Strings list;
    list.AddEmpty(255);
    list.Add("self");
    ASSERT_EQ(list.Count(), list.Capacity());
    // The argument points into the list's own entry 255 while the array is full, so this Add has
    // to grow first. The text must stay readable until it has been copied into entry 256.
    list.Add(list[255].Text());
    EXPECT_EQ(list[256], "self");
    EXPECT_EQ(list[255], "self");
}

TEST(Strings, AddReturnsTheNewEntry) {
    Strings list;
    list.Add("a");
    String& b = list.Append("b");
    // The change through the reference has to show up in the list itself. It is made before
    // anything else is added, since growth moves the entries and would leave the reference
    // dangling.
    b.Append("!");
    list.AddEmpty(2);
    EXPECT_EQ(Entries(list), (V{"a", "b!", "", ""}));
}

TEST(Strings, FindAndAddUnique) {
    // The spellings differ in case so that the flag decides which index is found. The start index
    // is included in the search: "one" from 1 without case skips "One" at 0 and gives 2. A
    // negative start, as in -4, searches from the beginning.
    Strings list = Make({"One", "two", "one", "Two"});
    struct Case {
        const char* text;
        i32 start;
        bool caseSensitive;
        i32 expected;
    } cases[] = {
        {"one", 0, true, 2},  {"one", 0, false, 0}, {"one", 1, false, 2}, {"one", 3, false, -1},
        {"TWO", 0, true, -1}, {"TWO", 2, false, 3}, {"two", -4, true, 1}, {"", 0, true, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(list.Find(c.text, c.start, c.caseSensitive), c.expected) << c.text << " from " << c.start;

    // The result is the index of the match or, without one, of the new entry. Ignoring case, "ONE"
    // matches "One" at 0; with case it is appended at 4, and the repeated call finds it there.
    EXPECT_EQ(list.AddUnique("ONE", false), 0);
    EXPECT_EQ(list.Count(), 4u);
    EXPECT_EQ(list.AddUnique("ONE", true), 4);
    EXPECT_EQ(list.Count(), 5u);
    EXPECT_EQ(list.AddUnique("ONE", true), 4);
    EXPECT_EQ(list.Count(), 5u);
}

TEST(Strings, RemovingKeepsOrder) {
    Strings list = Make({"a", "b", "c", "d"});
    list.RemoveAt(1);
    EXPECT_EQ(Entries(list), (V{"a", "c", "d"}));
    // Index 2 is now "d", the last entry, since the first removal moved the later ones down. The
    // three removals thus cover the middle, the end and the front.
    list.RemoveAt(2);
    EXPECT_EQ(Entries(list), (V{"a", "c"}));
    list.RemoveAt(0);
    EXPECT_EQ(Entries(list), (V{"c"}));

    // The two neighbouring empty entries matter: a loop that steps on after a removal would miss
    // the second one, which has just moved into the freed place.
    Strings gaps = Make({"", "x", "", "", "y", ""});
    gaps.RemoveEmpty();
    EXPECT_EQ(Entries(gaps), (V{"x", "y"}));
    Strings none = Make({"", ""});
    none.RemoveEmpty();
    EXPECT_EQ(none.Count(), 0u);
}

TEST(Strings, ClearKeepsTheArray) {
    Strings list = Make({"a", "b"});
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.Capacity(), 256u);
    list.Add("c");
    EXPECT_EQ(Entries(list), (V{"c"}));
}

TEST(Strings, Join) {
    struct Case {
        std::initializer_list<const char*> entries;
        const char* separator;
        bool trailing;
        const char* expected;
    } cases[] = {
        {{"a", "b", "c"}, ",", false, "a,b,c"},
        {{"a", "b", "c"}, ",", true, "a,b,c,"},
        {{"a", "", "c"}, ", ", false, "a, , c"},
        {{"line"}, "\n", true, "line\n"},
        {{"line"}, "\n", false, "line"},
        {{}, ",", false, ""},
        {{}, ",", true, ""},
        {{"a", "b"}, nullptr, true, "ab"},
    };
    // The trailing separator needs at least one entry, so an empty list joins to an empty text
    // even with the flag set. A null separator puts nothing between the entries or after them.
    for (const Case& c : cases) {
        Strings list;
        for (const char* t : c.entries) list.Add(t);
        EXPECT_EQ(std::string(list.Join(c.separator, c.trailing).Text()), c.expected) << c.expected;
    }
}

TEST(Strings, Split) {
    struct Case {
        const char* text;
        const char* separator;
        V pieces;
    } cases[] = {
        {"a,b,,c", ",", {"a", "b", "", "c"}},
        {"a", ",", {"a"}},
        {"", ",", {}},
        {nullptr, ",", {}},
        {"a,", ",", {"a", ""}},
        {",a", ",", {"", "a"}},
        {"a::b::c", "::", {"a", "b", "c"}},
        {"a:b", "::", {"a:b"}},
        {"a:::b", "::", {"a", ":b"}},
        {"A,a", "A", {"", ",a"}},
    };
    // Text with n separators gives n + 1 pieces, empty ones included, but empty or null text gives
    // none. Matching runs from the left, so "a:::b" cut at "::" leaves ":b", and it respects case.
    for (const Case& c : cases) {
        Strings list;
        EXPECT_EQ(list.Split(c.text, c.separator), c.pieces.size()) << (c.text ? c.text : "null");
        EXPECT_EQ(Entries(list), c.pieces) << (c.text ? c.text : "null");
    }
}

TEST(Strings, SplitAppendsBehindExistingEntries) {
    Strings list = Make({"keep"});
    // The return value counts the new pieces, 2 here, and not the 3 entries the list then holds.
    EXPECT_EQ(list.Split("x;y", ";"), 2u);
    EXPECT_EQ(Entries(list), (V{"keep", "x", "y"}));
    EXPECT_EQ(std::string(list.Join(";", false).Text()), "keep;x;y");
}

TEST(Strings, TrimAll) {
    // The entry of blanks alone becomes empty but stays in the list, so the count remains 4.
    Strings list = Make({" a ", "\tb", "c", "  "});
    list.TrimAll();
    EXPECT_EQ(Entries(list), (V{"a", "b", "c", ""}));
}

TEST(Strings, CopiesAreDeepAndMovesEmptyTheSource) {
    Strings a = Make({"x", "y"});
    Strings b(a);
    b[0].Append("!");
    b.Add("z");
    EXPECT_EQ(Entries(a), (V{"x", "y"}));
    EXPECT_EQ(Entries(b), (V{"x!", "y", "z"}));

    a = b;
    EXPECT_EQ(Entries(a), (V{"x!", "y", "z"}));
    // Self-assignment through a reference, which the compiler does not flag as a slip.
    const Strings& self = a;
    // Freeing the old entries before copying would destroy the source here, as both sides are the
    // same list.
    a = self;
    EXPECT_EQ(Entries(a), (V{"x!", "y", "z"}));

    Strings c(std::move(a));
    // Reading a moved-from list is intended: the class is held to leaving it empty, not merely in
    // some valid state.
    EXPECT_EQ(a.Count(), 0u);
    EXPECT_EQ(Entries(c), (V{"x!", "y", "z"}));
    // The target already has entries of its own, which the move must replace and not extend.
    b = std::move(c);
    EXPECT_EQ(Entries(b), (V{"x!", "y", "z"}));
    EXPECT_EQ(c.Count(), 0u);
}

} // namespace
