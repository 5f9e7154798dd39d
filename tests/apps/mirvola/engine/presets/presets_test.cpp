/*
 * Checks the built-in preset table against a separate list of filters, and the lookups that read
 * it. The table is a flat array ended by a row with filter id 0. The rows of one filter lie
 * together, and GetPresetRow finds them by filter id and a number counted from 0 within that
 * filter. Parameters are one string of key=value lines without a final line break.
 */
#include "engine/presets/presets.h"

#include "../../../../support/filtertable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

TEST(PresetTable, EachFilterHasItsPresets) {
    u32 total = 0;
    for (const ListedFilter& f : kListedFilters) {
        EXPECT_EQ(GetPresetCount(u32(f.id)), u32(f.presets)) << f.nr << " " << f.name;
        total += u32(f.presets);
    }
    // The next test expects the same total from the table rows, so a row added on one side alone
    // shows up.
    EXPECT_EQ(total, 327u);
}

TEST(PresetTable, HoldsOnlyRowsOfKnownFiltersInFilterOrder) {
    std::set<u32> known;
    for (const ListedFilter& f : kListedFilters) known.insert(u32(f.id));
    u32 rows = 0;
    int lastFilter = -1;
    for (const PresetRow* row = PresetTable; row->filterId; ++row, ++rows) {
        EXPECT_TRUE(known.count(row->filterId)) << std::hex << row->filterId;
        EXPECT_TRUE(row->flags & kPresetRegister) << rows;
        EXPECT_EQ(row->flags & ~(kPresetRegister | kPresetWorkOnResult), 0u) << rows;
        // This and the length assertion end the test before strlen meets null or length - 1 wraps
        // around for an empty string.
        ASSERT_NE(row->params, nullptr) << rows;
        const size_t length = std::strlen(row->params);
        ASSERT_GT(length, 0u) << rows;
        EXPECT_NE(row->params[length - 1], '\n') << rows;
        // An id missing from the list keeps -1 and fails the order check if the row before it had
        // a number of 0 or more. Equal numbers pass, as a filter may own several rows.
        int nr = -1;
        for (const ListedFilter& f : kListedFilters)
            if (u32(f.id) == row->filterId) nr = f.nr;
        EXPECT_GE(nr, lastFilter) << rows;
        lastFilter = nr;
    }
    EXPECT_EQ(rows, 327u);
    // The row count leaves out the closing row.
    EXPECT_EQ(PresetTableRowCount, 327u);
}

// The counts cover the whole table: 10 + 3 rows name a blend mode and the remaining 314 of the 327
// keep 0.
TEST(PresetTable, BlendModesAndWorkOnResultFlags) {
    u32 multiply = 0, screen = 0, other = 0, onResult = 0;
    for (const PresetRow* row = PresetTable; row->filterId; ++row) {
        if (row->blendId == 5)
            ++multiply;
        else if (row->blendId == 6)
            ++screen;
        else if (row->blendId != 0)
            ++other;
        if (PresetWorksOnResult(*row)) ++onResult;
    }
    EXPECT_EQ(multiply, 10u);
    EXPECT_EQ(screen, 3u);
    EXPECT_EQ(other, 0u);
    EXPECT_EQ(onResult, 33u);
}

// The blend mode and the work-on-result flag vary independently: Orange has only the flag, Fat
// only a blend mode, Canvas 2 both. Colours and numbers are compared as text, so #0 and #87FF must
// not be padded.
TEST(PresetTable, RowsAreKeptLiterally) {
    struct Case {
        u32 filterId;
        u32 nr;
        const char* name; // null: unnamed
        u32 blendId;
        bool workOnResult;
        const char* params;
    };
    const Case cases[] = {
        // The first and the last row of the table.
        {0x1041, 0, "Gather", 0, false, "Operation=Saturation\nLightness=0\nFlow=1"},
        {0x9006, 7, "Canvas 2", 5, true, "Texture=Canvas 2\nIntensity=87"},
        // A backslash in a value belongs to the text.
        {0x9250, 0, "Wood Basic", 0, false,
         "Frame=Wood Basic\nBackground=#0\nShrink to fit=80\nUse custom format (for printing)=0\n"
         "Frame proportions=1.5\\|A"},
        {0x1011, 4, "Fat", 5, false, "Multiply=100\nExponent=25\nRange=Abs\nColor A=#FFFFFF\nColor B=#0"},
        {0x1011, 2, "Sketch Foggy Inv", 6, false,
         "Multiply=1\nExponent=4\nRange=Abs\nColor A=#0\nColor B=#FFFFFF"},
        {0x1011, 5, "Crayon", 0, false,
         "Multiply=5\nExponent=22\nRange=Pos\nColor A=#FFFFFFFF\nColor B=#FF312F1A"},
        {0x1004, 12, "Orange", 0, true, "Intensity=100\nColor=#F0C050"},
        {0x1004, 0, "Cyanotype", 0, false, "Intensity=95\nPureness=45\nColor=#87FF"},
        {0x100C, 6, "Crystallize 2500", 0, true, "Regions=2500"},
        {0x9006, 0, "Canvas 3", 5, true, "Texture=Canvas 3\nIntensity=72"},
        {0x5325, 0, "Bleed4", 0, true, "Texture=Canvas 2\nSteps=10\nBias=75\nBleeding=Strong"},
        {0x5351, 4, "Watercolor 6", 6, true, "Brightness=100"},
        {0x1041, 6, nullptr, 0, false, "Lightness=70\nFlow=5\nOperation=Saturation"},
        {0x5350, 0, "Paint8", 0, false, "Brightness=90\nBrush size=5\nPrecision=75"},
        {0x9140, 9, "Kodak 100TMX TMAXKodak 400TX TRI-X filter", 0, false,
         "Film type=Kodak 400TX TRI-X filter"},
        {0x100F, 0, "SketchCombine fINE", 0, false,
         "Multiply=248.2360767\nExponent=32\nRange=Neg\nColor A=#FFFFFF\nColor B=#0\nRadius X=22\nRadius "
         "Y=22\n"
         "Multiplier=443\nOperation=Difference Inv"},
    };
    for (const Case& c : cases) {
        const PresetRow* row = GetPresetRow(c.filterId, c.nr);
        ASSERT_NE(row, nullptr) << std::hex << c.filterId << " " << std::dec << c.nr;
        EXPECT_EQ(row->filterId, c.filterId);
        // An unnamed row has a null name, not an empty string.
        if (c.name)
            EXPECT_STREQ(row->name, c.name);
        else
            EXPECT_EQ(row->name, nullptr);
        EXPECT_EQ(row->blendId, c.blendId) << c.params;
        EXPECT_EQ(PresetWorksOnResult(*row), c.workOnResult) << c.params;
        EXPECT_STREQ(row->params, c.params);
    }
}

TEST(PresetTable, EscapedValueKeepsOneBackslash) {
    const PresetRow* row = GetPresetRow(0x9250, 11);
    ASSERT_NE(row, nullptr);
    const std::string params = row->params;
    const std::string tail = "=1.5\\|A";
    // Keeps the subtraction below from wrapping when the text is shorter than the seven characters
    // of the tail.
    ASSERT_GE(params.size(), tail.size());
    EXPECT_EQ(params.substr(params.size() - tail.size()), tail);
    EXPECT_EQ(params.find("\\\\"), std::string::npos);
}

TEST(PresetTable, MissingPresetsAnswerNull) {
    struct Case {
        u32 filterId;
        u32 nr;
    };
    // Filter 0x1004 has numbers 0 to 16, so 17 is its first miss. Id 0 equals that of the closing
    // row, which must end the search and not be returned as a match.
    const Case cases[] = {{0x9000, 0},  {0x5357, 0}, {0x1004, 17}, {0x1041, 9},
                          {0x12345, 0}, {0, 0},      {0x1005, 0}};
    for (const Case& c : cases) EXPECT_EQ(GetPresetRow(c.filterId, c.nr), nullptr) << std::hex << c.filterId;
    EXPECT_EQ(GetPresetCount(0), 0u);
    EXPECT_NE(GetPresetRow(0x1004, 16), nullptr);
}

} // namespace
