/*
 * Drives the engine's registered functions by name through an EngineClient and checks the answers;
 * no test here opens a document. Two tests compare whole function tables row by row, so the order
 * of registration counts as much as the names. The others send a setting first and then ask for
 * something that depends on it, since settings such as brush size, blend mode and language last
 * from one call to the next. Brush pixels travel in named data segments: the engine lends
 * "brushdata" to the front end, which maps, reads and unmaps it, while a new brush goes the other
 * way through a segment the front end registers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <span>

#include "common/rpcsignatures.h"
#include "common/translation.h"
#include "engine/functions/engine_functions.h"
#include "engine_test_support.h"

namespace {

// What each function answers with no document open, in registration order. Named results are
// "name=value" pairs; "r" is the return value.
struct NoDocumentCase {
    const char* name;
    // An empty list still has its call made and its index checked; only the answer goes
    // unexamined.
    std::vector<std::pair<const char*, const char*>> results;
};

// A row's position is compared with the index the call resolves to, so a new function needs its
// row at the same place here as in the engine's table.
const NoDocumentCase kNoDocument[] = {
    {"resetneedsave", {}},
    {"getnrfilters", {{"r", "5"}}},
    {"getdefaultsaveformat", {{"r", ""}}},
    {"getfilterinfo", {{"englishname", "Original"}, {"id", "36864"}}},
    {"selectfilter", {{"r", "true"}}},
    {"updateguistatus", {}},
    {"queryfilter", {{"hasparams", "true"}}},
    {"needsave", {{"r", "false"}}},
    {"translate", {}},
    {"translationquery", {}},
    {"translationsetlanguage", {}},
    {"stroke", {{"x", "0"}, {"y", "0"}, {"w", "0"}, {"h", "0"}}},
    {"fillall", {}},
    {"undo", {}},
    {"redo", {}},
    {"switchundostack", {{"r", "0"}}},
    {"selectpreview", {}},
    {"clearcanvas", {}},
    {"getimageinfo", {{"actualwidth", "0"}, {"actualheight", "0"}, {"exists", "false"}}},
    {"getimageguiinfo", {{"width", "0"}, {"height", "0"}, {"name", ""}}},
    {"opendocument", {{"success", "false"}}},
    {"closedocument", {{"success", "false"}}},
    {"savedocument", {{"r", "false"}}},
    {"setopacity", {}},
    {"setblendmode", {}},
    {"setbrushsize", {}},
    {"setbrushtype", {{"r", "5"}}},
    {"getblendmodeinfo", {{"nr", "14"}, {"name", "Normal"}, {"id", "0"}}},
    {"getbrush", {{"r", "true"}, {"segment", "brushdata"}}},
    {"addbrush", {}},
    {"consolidate", {}},
    {"matchpreset", {}},
};

// Brings an answer to the text form used in the table, so that bools, ints and strings can share
// one column. The short key "r" is swapped for kRpcReturnValue before the lookup.
std::string ResultText(const RpcFunction& call, const char* name) {
    const RpcArgs* results = call.GetResults();
    const char* key = std::strcmp(name, "r") == 0 ? kRpcReturnValue : name;
    // The type comes from the answer and not from the table, so a function that began to answer
    // int 1 where it answered a bool would give "1" instead of "true" and fail.
    switch (results->GetType(key)) {
    case RPC_BOOL:
        return results->GetBool(key) ? "true" : "false";
    case RPC_INT:
        return std::to_string(results->GetInt(key));
    default:
        return results->GetString(key);
    }
}

TEST(EngineFunctions, AllThirtyTwoInOrderAndSafeWithoutADocument) {
    EngineClient client;
    // Both counts are asserted before the loop because it indexes kNoDocument by the engine's
    // count and would read past the end of a shorter table.
    ASSERT_EQ(client.engine->GetConnection()->GetFunctionCount(), kEngineFunctionCount);
    ASSERT_EQ(std::size(kNoDocument), size_t(kEngineFunctionCount));
    for (int i = 0; i < kEngineFunctionCount; ++i) {
        const NoDocumentCase& c = kNoDocument[i];
        // No arguments are sent, so the expected values also fix what each function answers when
        // all its arguments are missing.
        auto call = client.Call(c.name);
        EXPECT_EQ(call->GetCachedIndex(), i) << c.name;
        for (auto& [key, value] : c.results) EXPECT_EQ(ResultText(*call, key), value) << c.name << " " << key;
    }
    // Nothing that works on a document told the front end anything.
    EXPECT_TRUE(client.status.empty());
    EXPECT_TRUE(client.progress.empty());
    EXPECT_EQ(client.unmapThumbnails, 0);
}

// The argument lists the clients type their calls by name exactly the functions the engine
// registers, in its order: a function added to one table and not the other fails here.
TEST(EngineFunctions, ShareOneListWithTheClientsArgumentSignatures) {
    const std::span<const FunctionSignature> signatures = RpcSignatures();
    // Fatal on a mismatch, since the loop below indexes both tables with the same i.
    ASSERT_EQ(signatures.size(), size_t(kEngineFunctionCount));
    for (int i = 0; i < kEngineFunctionCount; ++i) {
        EXPECT_STREQ(signatures[size_t(i)].function, EngineFunctions[i].name) << i;
        // Compares addresses, not contents: the lookup by name must lead to this very row's
        // argument list. An equal list in another row, or a name entered twice, would fail.
        EXPECT_EQ(FindSignature(EngineFunctions[i].name), &signatures[size_t(i)].arguments) << i;
    }
}

TEST(EngineFunctions, BrushSizeIsStoredOneLargerAndShapesTheBrush) {
    EngineClient client;
    struct Case {
        int size;
        // The pitch is the width rounded up to a multiple of 4: size 120 gives width 121 and pitch
        // 124, while size 119 gives 120, which needs no padding.
        int w, pitch;
    } cases[] = {{119, 120, 120}, {120, 121, 124}, {1, 2, 4}};
    for (const Case& c : cases) {
        client.Call("setbrushsize", {{"size", c.size}});
        auto brush = client.Call("getbrush");
        EXPECT_TRUE(brush->GetReturnBool());
        EXPECT_EQ(brush->GetResultString("segment"), std::string("brushdata"));
        EXPECT_EQ(brush->GetResultInt("w"), c.w) << c.size;
        EXPECT_EQ(brush->GetResultInt("h"), c.w);
        EXPECT_EQ(brush->GetResultInt("pitch"), c.pitch);
        EXPECT_EQ(brush->GetResultInt("colorformat"), 10);
        // Lent for one exchange: mapping and unmapping it removes it on both sides.
        ASSERT_TRUE(client.front->MapDataSegment("brushdata"));
        client.front->UnmapDataSegment("brushdata");
        EXPECT_FALSE(client.front->HasDataSegment("brushdata"));
    }
}

TEST(EngineFunctions, GetBrushLendsTheGeneratedBrushPixels) {
    EngineClient client;
    client.Call("setbrushsize", {{"size", 120}});
    auto brush = client.Call("getbrush");
    client.front->MapDataSegment("brushdata");
    const u8* pixels = static_cast<const u8*>(client.front->GetDataSegmentPointer("brushdata"));
    const int pitch = brush->GetResultInt("pitch");
    struct Sample {
        int x;
        // Size 120 makes a brush 121 wide, so row 60 is the middle one and x = 60 its centre. From
        // the left edge the values climb by a little over 5 a pixel (26 at 5, 105 at 20, 211 at
        // 40) and are level at 255 by x = 50.
        u8 value;
    } row60[] = {{0, 0}, {5, 26}, {10, 52}, {20, 105}, {30, 158}, {40, 211}, {50, 255}, {60, 255}};
    // Rows are stepped by the answered pitch, not the width: with a pitch of 124, row 60 starts at
    // byte 7440.
    for (const Sample& s : row60) EXPECT_EQ(pixels[60 * pitch + s.x], s.value) << s.x;
    client.front->UnmapDataSegment("brushdata");
}

TEST(EngineFunctions, AddedBrushBecomesTheNextType) {
    EngineClient client;
    // The answer is the number of brush types, whichever type is asked for: 5 here, and 6 for both
    // -1 and 5 once a brush is added.
    EXPECT_EQ(client.Call("setbrushtype", {{"type", -1}})->GetReturnInt(), 5);
    // A black and a white pixel, lent by the front end for one exchange.
    u32 pixels[2] = {0xFF000000, 0xFFFFFFFF};
    client.front->RegisterDataSegment(pixels, sizeof pixels, "newbrush", false, true);
    client.Call("addbrush", {{"segment", "newbrush"}, {"w", 2}, {"h", 1}, {"pitch", 8}, {"colorformat", 22}});
    EXPECT_FALSE(client.front->HasDataSegment("newbrush"));
    EXPECT_EQ(client.Call("setbrushtype", {{"type", -1}})->GetReturnInt(), 6);
    // Types count from 0, so with five present the added brush is type 5. It has to be chosen
    // before getbrush can show its pixels.
    EXPECT_EQ(client.Call("setbrushtype", {{"type", 5}})->GetReturnInt(), 6);
    // Size 3 gives a brush 4 wide, so bytes 0 and 3 read below are the two ends of its first row,
    // one from the black pixel and one from the white.
    client.Call("setbrushsize", {{"size", 3}});
    client.Call("getbrush");
    client.front->MapDataSegment("brushdata");
    const u8* brush = static_cast<const u8*>(client.front->GetDataSegmentPointer("brushdata"));
    // Black paints (255 at full opacity, 255 x 255 >> 8), white does not.
    EXPECT_EQ(brush[0], 254);
    EXPECT_EQ(brush[3], 0);
    client.front->UnmapDataSegment("brushdata");
}

TEST(EngineFunctions, AddBrushRefusesAViewLargerThanTheSegment) {
    EngineClient client;
    u32 pixels[2] = {0xFF000000, 0xFFFFFFFF};
    client.front->RegisterDataSegment(pixels, sizeof pixels, "newbrush", false, true);
    // The view claims 100 rows of 400 bytes, 40000 in all, over a segment of 8.
    client.Call("addbrush",
                {{"segment", "newbrush"}, {"w", 100}, {"h", 100}, {"pitch", 400}, {"colorformat", 22}});
    EXPECT_EQ(client.Call("setbrushtype", {{"type", -1}})->GetReturnInt(), 5);
    // Fatal because logs[0] is read next.
    ASSERT_EQ(client.logs.size(), 1u);
    EXPECT_NE(client.logs[0].find("newbrush"), std::string::npos);
    // This view is tiny, so only the unknown name can cause the refusal. Logs add up, hence 2.
    client.Call("addbrush", {{"segment", "nosuch"}, {"w", 1}, {"h", 1}, {"pitch", 4}, {"colorformat", 22}});
    EXPECT_EQ(client.logs.size(), 2u);
}

TEST(EngineFunctions, BlendModeRows) {
    EngineClient client;
    struct Case {
        int set;
        const char* name;
        int id;
    } cases[] = {{7, "Screen", 6},
                 {4, "Screen", 6},
                 {3, "Multiply", 5},
                 {13, "Hard Light", 15},
                 // Rows the list lacks take row 0.
                 {14, "Normal", 0},
                 {-1, "Normal", 0},
                 {1000, "Normal", 0}};
    for (const Case& c : cases) {
        client.Call("setblendmode", {{"blendmode", c.set}});
        // Asking for row -1 answers for the mode now set, which is how the effect of setblendmode
        // is read back.
        auto info = client.Call("getblendmodeinfo", {{"blendmode", -1}});
        // With 14 modes the rows run from 0 to 13, so 14 is the first one outside. Its case
        // follows Hard Light, which shows that a bad row falls to Normal instead of keeping the
        // previous mode. Row and id are different numbers: rows 4 and 7 both answer id 6.
        EXPECT_EQ(info->GetResultInt("nr"), 14) << c.set;
        EXPECT_EQ(info->GetResultString("name"), std::string(c.name)) << c.set;
        EXPECT_EQ(info->GetResultInt("id"), c.id) << c.set;
    }
}

TEST(EngineFunctions, FilterInfoAndPresets) {
    EngineClient client;
    EXPECT_EQ(client.Call("getnrfilters")->GetReturnInt(), testfilters::kTestFilterCount);
    auto info = client.Call("getfilterinfo", {{"nr", int(testfilters::kPhotoTone)}});
    EXPECT_EQ(info->GetResultString("englishname"), std::string("Photo tone"));
    EXPECT_EQ(info->GetResultInt("id"), 0x1004);
    EXPECT_EQ(info->GetResultInt("presets"), 17);
    EXPECT_FALSE(info->GetResultBool("needsbrushing"));
    // The defaults of a filter without presets count as its preset 0.
    auto query = client.Call("queryfilter", {{"filternr", int(testfilters::kOriginal)}, {"presetnr", -1}});
    ASSERT_TRUE(query->GetResultBool("hasparams"));
    const std::string defaults = query->GetResultString("paramvalues");
    EXPECT_FALSE(query->GetResultBool("workonresult"));
    EXPECT_EQ(query->GetResultInt("defaultblendmode"), 0);
    EXPECT_EQ(client.Call("matchpreset", {{"nr", int(testfilters::kOriginal)}, {"paramvalues", defaults}})
                  ->GetReturnInt(),
              0);
    // A stored preset is found by its text, and one changed value finds none.
    auto preset = client.Call("queryfilter", {{"filternr", int(testfilters::kPhotoTone)}, {"presetnr", 3}});
    const std::string text = preset->GetResultString("paramvalues");
    EXPECT_EQ(client.Call("matchpreset", {{"nr", int(testfilters::kPhotoTone)}, {"paramvalues", text}})
                  ->GetReturnInt(),
              3);
    EXPECT_EQ(client.Call("matchpreset", {{"nr", int(testfilters::kPhotoTone)}, {"paramvalues", text + "1"}})
                  ->GetReturnInt(),
              -1);
    // The state text hides what the filter hides for those values.
    const std::string off =
        client.Call("updateguistatus", {{"paramvalues", "Frame=0"}, {"filter", 0}})->GetReturnString();
    const std::string on =
        client.Call("updateguistatus", {{"paramvalues", "Frame=1"}, {"filter", 0}})->GetReturnString();
    // Both calls name filter 0 and differ only in Frame, so the difference must come from the
    // parameter values. The text itself is left open.
    EXPECT_NE(off, on);
}

TEST(EngineFunctions, TranslationLookupIsServed) {
    EngineClient client;
    auto query = client.Call("translationquery", {{"languagenr", 0}});
    // Taken from the translation library itself, so adding a language does not break this test.
    EXPECT_EQ(query->GetResultInt("numlanguages"), GetLanguageCount());
    EXPECT_EQ(query->GetResultString("canonicallanguagename"), std::string(GetLanguageCode(0)));
    EXPECT_EQ(client.Call("translationsetlanguage", {{"nr", 0}})->GetReturnInt(), 0);
    EXPECT_EQ(client.Call("translate", {{"string", "Screen"}})->GetReturnString(), std::string("Screen"));
}

TEST(EngineFunctions, TranslateAnswersInTheLanguageSetThroughTheEngine) {
    EngineClient client;
    // Each expected text is the table's own entry (English where a language has none yet).
    auto entry = [](const char* key, int language) -> std::string {
        // Row 0 holds the keys, and a key's position is the same in the other languages' rows. Row
        // 0 must have no null entries, as those passed on the way are made into strings; a null in
        // another row falls back to the key.
        for (int i = 0; i < kTranslationCount; ++i)
            if (std::string(TranslationTable[0][i]) == key)
                return TranslationTable[language][i] ? TranslationTable[language][i] : key;
        // A key dropped from the table yields this text, so the comparison fails instead of
        // passing unnoticed.
        return "not a key";
    };
    struct Case {
        const char* code;
        int index;
    };
    for (const Case& c : {Case{"de_DE", 6}, Case{"ja_JP", 11}, Case{"ar", 1}}) {
        // With nr at -1 the code in lang decides, and the answer is the index of the language
        // found.
        EXPECT_EQ(client.Call("translationsetlanguage", {{"nr", -1}, {"lang", c.code}})->GetReturnInt(),
                  c.index);
        for (const char* key : {"Languages", "Toolbar", "%s Help"})
            EXPECT_EQ(client.Call("translate", {{"string", key}})->GetReturnString(), entry(key, c.index))
                << c.code << " " << key;
    }
    EXPECT_EQ(client.Call("translationsetlanguage", {{"nr", 6}})->GetReturnInt(), 6);
    // The expected word is written out here, while the loop above trusts the table for it; this
    // ties index 6 to German text. The key is also sent in lower case.
    EXPECT_EQ(client.Call("translate", {{"string", "languages"}})->GetReturnString(),
              std::string("Sprachen"));
    // Goes back to language 0, so that a setting outliving this client would not change what later
    // tests read.
    client.Call("translationsetlanguage", {{"nr", 0}});
}

} // namespace
