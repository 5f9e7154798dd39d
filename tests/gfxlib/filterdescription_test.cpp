/*
 * Checks how a filter's description text becomes the fields of a FilterDescription: id, name,
 * parameter text, inputs, outputs, resource images and flags. Desc turns readable markers into the
 * control bytes that separate keys and values, the constructor or Parse reads the text, and List
 * copies the resulting names into standard strings that can be compared. Entries take effect in
 * their order in the text, so some rows of the large table differ only in which key comes first.
 */
#include "gfxlib/filterdescription.h"

#include "gfxlib/blend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds a description text from entries; [01] and [02] stand for the bytes 0x01 and 0x02.
std::string Desc(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        if (text.compare(i, 4, "[01]") == 0) {
            out += '\x01';
            i += 3;
        } else if (text.compare(i, 4, "[02]") == 0) {
            out += '\x02';
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::vector<std::string> List(const Strings& s) {
    std::vector<std::string> out;
    for (u32 i = 0; i < s.Count(); i++) out.push_back(s[i].Text());
    return out;
}

using Names = std::vector<std::string>;

// The id is hexadecimal: 0x1A220 is 107040. The text passed in is a temporary that is gone after
// the declaration, so the checks below also depend on the fields holding copies. Fields the text
// does not mention have their defaults, with -1 for no precopy input.
TEST(FilterDescription, TwirlExampleParsesToItsFields) {
    FilterDescription d(
        Desc("[01]id[02]0x1A220[01]name[02]Distortion - Twirl[01]params[02]int Amount; min=-100; "
             "max=100; def=20;")
            .c_str());
    EXPECT_EQ(d.id, 0x1A220);
    EXPECT_EQ(d.id, 107040);
    EXPECT_STREQ(d.name.Text(), "Distortion - Twirl");
    EXPECT_STREQ(d.params.Text(), "int Amount; min=-100; max=100; def=20;");
    EXPECT_EQ(List(d.inputNames), Names{"Input 1"});
    EXPECT_EQ(List(d.outputNames), Names{"Output 1"});
    EXPECT_TRUE(List(d.resourceImages).empty());
    EXPECT_EQ(d.precopyInput, -1);
    EXPECT_EQ(d.uniqueInputMask, 0u);
    EXPECT_EQ(d.flags, 0u);
}

// Values that start with a hex digit stay whole: written into one literal with the control byte,
// "\x020x9000" would swallow the digits into the escape.
TEST(FilterDescription, RecordEntriesKeepValuesStartingWithHexDigits) {
    // Adjacent literals from the macro join into one text, and the comparison shows that an entry
    // with an empty value still gets its 0x02 byte.
    const char text[] = FILTER_RECORD_ENTRY("id", "0x9000") FILTER_RECORD_ENTRY("name", "Abc")
        FILTER_RECORD_ENTRY("useres_textures", "") FILTER_RECORD_ENTRY("params", "int Amount; def=2;");
    EXPECT_EQ(std::string(text),
              Desc("[01]id[02]0x9000[01]name[02]Abc[01]useres_textures[02][01]params[02]int "
                   "Amount; def=2;"));
    const FilterDescription d(text);
    EXPECT_EQ(d.id, 0x9000);
    EXPECT_STREQ(d.name.Text(), "Abc");
    EXPECT_STREQ(d.params.Text(), "int Amount; def=2;");
}

// The texts are a null pointer, an empty string, a text with no 0x01 byte, an entry with nothing
// in it, and one whose key and value are only blanks. Each must leave the one input and one output
// that a description has by default.
TEST(FilterDescription, NullAndEmptyTextsGiveTheDefaults) {
    for (const char* text : {(const char*)nullptr, "", "no entry at all", "\x01", "\x01  \x02 \t"}) {
        FilterDescription d(text);
        EXPECT_EQ(d.id, 0);
        EXPECT_TRUE(d.name.IsEmpty());
        EXPECT_TRUE(d.params.IsEmpty());
        EXPECT_EQ(List(d.inputNames), Names{"Input 1"});
        EXPECT_EQ(List(d.outputNames), Names{"Output 1"});
        EXPECT_EQ(d.precopyInput, -1);
    }
}

// The first text sets the id, three inputs, a flag and the textures, and the second only a name.
// Everything the second leaves out must go back to its default instead of staying from the first.
TEST(FilterDescription, ParseReplacesAnEarlierRecord) {
    FilterDescription d(Desc("[01]id[02]7[01]input_num[02]3[01]masking[01]useres_textures").c_str());
    ASSERT_EQ(d.inputNames.Count(), 3u);
    d.Parse(Desc("[01]name[02]Other").c_str());
    EXPECT_EQ(d.id, 0);
    EXPECT_STREQ(d.name.Text(), "Other");
    EXPECT_EQ(List(d.inputNames), Names{"Input 1"});
    EXPECT_EQ(List(d.outputNames), Names{"Output 1"});
    EXPECT_EQ(d.resourceImages.Count(), 0u);
    EXPECT_EQ(d.flags, 0u);
}

// One row per key: the entry, and the fields it must leave.
TEST(FilterDescription, EveryKeyWithAndWithoutValue) {
    const char* const textures = "textures\\Canvas 1|textures\\Canvas 2|textures\\Canvas 3|textures\\Cracks|"
                                 "textures\\Crosshatch|textures\\Sandstone 1|textures\\Sandstone 2|"
                                 "textures\\Stitching 1|textures\\Stitching 2";
    // Keys are matched in any case and with blanks around them, but input names exactly: clipmap
    // does not find ClipMap. A number or name refers to the inputs known so far, so precopy_nr in
    // front of input_num leaves -1. Switches such as animated count only without a value, whereas
    // id and input_num need one, and a second 0x02 spoils the entry.
    struct Case {
        std::string entries;
        i32 id;
        const char* name;
        const char* params;
        Names inputs;
        std::string resources; // joined by '|'
        i32 precopy;
        // Bit i of the mask stands for input i: 0|2|7 with three inputs gives 1 + 4 = 5, as there
        // is no input 7. In flags, animated is 1, masking 2 and colors_only 4, so the last two
        // together give 6.
        u32 mask, flags;
    } cases[] = {
        {"[01]id[02]#ff", 255, "", "", {"Input 1"}, "", -1, 0, 0},
        {"[01]ID[02]  12 ", 12, "", "", {"Input 1"}, "", -1, 0, 0},
        {"[01] Name [02]\tA b\t", 0, "A b", "", {"Input 1"}, "", -1, 0, 0},
        {"[01]params[02]bool On;", 0, "", "bool On;", {"Input 1"}, "", -1, 0, 0},
        {"[01]params[02]   ", 0, "", "", {"Input 1"}, "", -1, 0, 0},
        {"[01]input_num[02]2", 0, "", "", {"Input 1", "Input 2"}, "", -1, 0, 0},
        {"[01]input_num[02]0", 0, "", "", {}, "", -1, 0, 0},
        {"[01]input_names[02]Image|ClipMap", 0, "", "", {"Image", "ClipMap"}, "", -1, 0, 0},
        {"[01]input_num[02]2[01]precopy_nr[02]1", 0, "", "", {"Input 1", "Input 2"}, "", 1, 0, 0},
        {"[01]precopy_nr[02]1[01]input_num[02]2", 0, "", "", {"Input 1", "Input 2"}, "", -1, 0, 0},
        {"[01]input_names[02]Image|ClipMap[01]precopy_name[02]ClipMap",
         0,
         "",
         "",
         {"Image", "ClipMap"},
         "",
         1,
         0,
         0},
        {"[01]input_names[02]Image|ClipMap[01]precopy_name[02]clipmap",
         0,
         "",
         "",
         {"Image", "ClipMap"},
         "",
         -1,
         0,
         0},
        {"[01]input_num[02]3[01]unique_nrs[02]0|2|7",
         0,
         "",
         "",
         {"Input 1", "Input 2", "Input 3"},
         "",
         -1,
         5,
         0},
        {"[01]input_names[02]Image|ClipMap[01]unique_names[02]ClipMap",
         0,
         "",
         "",
         {"Image", "ClipMap"},
         "",
         -1,
         2,
         0},
        {"[01]unique_names[02]ClipMap[01]input_names[02]Image|ClipMap",
         0,
         "",
         "",
         {"Image", "ClipMap"},
         "",
         -1,
         0,
         0},
        {"[01]allunique", 0, "", "", {"Input 1"}, "", -1, 0xFFFFFFFFu, 0},
        {"[01]allunique[02]1", 0, "", "", {"Input 1"}, "", -1, 0, 0},
        {"[01]useresimg[02]frames\\a|frames\\b", 0, "", "", {"Input 1"}, "frames\\a|frames\\b", -1, 0, 0},
        {"[01]USERES_Textures", 0, "", "", {"Input 1"}, textures, -1, 0, 0},
        {"[01]useresimg[02]x[01]useres_textures",
         0,
         "",
         "",
         {"Input 1"},
         std::string("x|") + textures,
         -1,
         0,
         0},
        {"[01]animated", 0, "", "", {"Input 1"}, "", -1, 0, 1},
        {"[01]animated[02]1", 0, "", "", {"Input 1"}, "", -1, 0, 0},
        {"[01]masking[01]colors_only", 0, "", "", {"Input 1"}, "", -1, 0, 6},
        {"[01]id", 0, "", "", {"Input 1"}, "", -1, 0, 0},
        {"[01]input_num", 0, "", "", {"Input 1"}, "", -1, 0, 0},
        {"[01]id[02]5[02]6", 0, "", "", {"Input 1"}, "", -1, 0, 0},
        {"[01]whatever[02]5[01]masking", 0, "", "", {"Input 1"}, "", -1, 0, 2},
        {"ignored[01]id[02]3", 3, "", "", {"Input 1"}, "", -1, 0, 0},
    };
    for (const Case& c : cases) {
        FilterDescription d(Desc(c.entries).c_str());
        SCOPED_TRACE(c.entries);
        EXPECT_EQ(d.id, c.id);
        EXPECT_STREQ(d.name.Text(), c.name);
        EXPECT_STREQ(d.params.Text(), c.params);
        EXPECT_EQ(List(d.inputNames), c.inputs);
        EXPECT_EQ(List(d.outputNames), Names{"Output 1"});
        EXPECT_EQ(d.resourceImages.Join("|", false).Text(), c.resources);
        EXPECT_EQ(d.precopyInput, c.precopy);
        EXPECT_EQ(d.uniqueInputMask, c.mask);
        EXPECT_EQ(d.flags, c.flags);
    }
}

// All four numbers name existing inputs, but the mask has only 32 bits, so 32 and 39 must be left
// out without disturbing bits 1 and 31. Those two give 0x2 + 0x80000000.
TEST(FilterDescription, UniqueBitsBeyondTheMaskAreIgnored) {
    FilterDescription d(Desc("[01]input_num[02]40[01]unique_nrs[02]1|31|32|39").c_str());
    EXPECT_EQ(d.inputNames.Count(), 40u);
    EXPECT_EQ(d.uniqueInputMask, 0x80000002u);
}

// The placeholders are replaced by lists joined with bars, the form an items attribute takes. The
// texture names appear without the folder that the resource paths carry.
TEST(FilterDescription, ParamsExpandTexturesAndBlendModes) {
    FilterDescription t(Desc("[01]params[02]opt Texture; items=%TEXTURES; def=0;").c_str());
    EXPECT_STREQ(t.params.Text(),
                 "opt Texture; items=Canvas 1|Canvas 2|Canvas 3|Cracks|Crosshatch|Sandstone 1|"
                 "Sandstone 2|Stitching 1|Stitching 2; def=0;");
    FilterDescription b(Desc("[01]params[02]opt Mode; items=%BLENDMODES;").c_str());
    EXPECT_STREQ(b.params.Text(),
                 "opt Mode; items=Normal|Darken|Lighten|Add|Subtract|Multiply|Screen|Exclusion|"
                 "Difference|Negative|Color Dodge|Color Burn|Overlay|Soft Light|Medium Light|Hard "
                 "Light|Gamma;");
    // Both in one value, each wherever it occurs; other case is left alone.
    FilterDescription both(Desc("[01]params[02]a=%BLENDMODES;b=%TEXTURES;c=%textures;d=%BLENDMODES").c_str());
    std::string p = both.params.Text();
    EXPECT_EQ(p.find("%BLENDMODES"), std::string::npos);
    EXPECT_EQ(p.find("%TEXTURES"), std::string::npos);
    EXPECT_NE(p.find("c=%textures;"), std::string::npos);
    // The last placeholder stands at the very end of the text with no semicolon behind it, so this
    // also checks the replacement there.
    const std::string tail =
        "d=Normal|Darken|Lighten|Add|Subtract|Multiply|Screen|Exclusion|Difference|Negative|"
        "Color Dodge|Color Burn|Overlay|Soft Light|Medium Light|Hard Light|Gamma";
    // Needed before the subtraction below, which is unsigned and would wrap if p were shorter than
    // tail.
    ASSERT_GE(p.size(), tail.size());
    EXPECT_EQ(p.substr(p.size() - tail.size()), tail);
    EXPECT_EQ(p.find("a=Normal|"), 0u);
}

// The index counts from 0 and the number in the name from 1.
TEST(FilterDescription, GeneratedNames) {
    EXPECT_STREQ(FormatInputName(0).Text(), "Input 1");
    EXPECT_STREQ(FormatInputName(9).Text(), "Input 10");
    EXPECT_STREQ(FormatOutputName(0).Text(), "Output 1");
    EXPECT_STREQ(FormatOutputName(1).Text(), "Output 2");
}

// The expansion carries its own copy of the names; it must not drift from the blend modes'.
TEST(FilterDescription, BlendListMatchesTheBlendModes) {
    // Checked first, since the loop indexes both arrays and may only run when their lengths agree.
    ASSERT_EQ(kBlendModeNameCount, int(BlendModeCount));
    for (int i = 0; i < kBlendModeNameCount; i++) EXPECT_STREQ(BlendModeListNames[i], BlendModeNames[i]) << i;
}

} // namespace
