/*
 * Checks text lookup, the choice of the start language, the charset tables and the conversion of
 * texts. Some expectations are fixed strings, others are read from the translation table, so they
 * hold as translations are added. EXPECT_STREQ is used where equal text is enough, and EXPECT_EQ
 * on pointers where the answer must be the caller's own text, a cached one or a table row. Since
 * the language is shared state, the fixture resets it around each test, and a test sets a
 * different language first when it must prove that a call changed it.
 */
#include "common/translation.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// Row numbers in the language tables, where English is 0.
constexpr int kDanish = 5, kGerman = 6, kFrench = 9, kDutch = 14, kRussian = 15, kPortuguese = 17;

// The language state is process-wide: every test starts in English with no settings reader and
// with the locale variables it sets put back afterwards.
class TranslationTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* value = std::getenv(name);
            // The value is copied because a later setenv may invalidate the pointer from getenv.
            // An unset variable is kept apart from an empty one, so that TearDown can remove it
            // again.
            saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        }
        SetLanguage(0);
        SetLanguageSettingReader(nullptr);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
        }
        SetLanguage(0);
        SetLanguageSettingReader(nullptr);
    }
    // Null unsets a variable while "" sets it to an empty value; the start language cases use
    // both.
    static void SetLocale(const char* all, const char* messages, const char* lang) {
        const std::pair<const char*, const char*> vars[] = {
            {"LC_ALL", all}, {"LC_MESSAGES", messages}, {"LANG", lang}};
        for (const auto& [name, value] : vars) {
            if (value)
                setenv(name, value, 1);
            else
                unsetenv(name);
        }
    }

private:
    // The names are string literals, so the bare pointers are still valid in TearDown.
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(TranslationTest, LooksUpKeysWithoutRegardToCase) {
    struct Case {
        const char* text;
        int language;
        const char* expected;
    };
    const Case cases[] = {
        {"Languages", kGerman, "Sprachen"}, {"languages", kGerman, "Sprachen"},
        {"LANGUAGES", kFrench, "Langues"},  {"Languages", kDutch, "Talen"},
        {"%s Help", kGerman, "%s Hilfe"},   {"%s HELP", kFrench, "%s Aide"},
    };
    for (const Case& c : cases) EXPECT_STREQ(TranslateTo(c.text, c.language), c.expected) << c.text;
}

// The expected text is read from the table row by a plain scan, so the check holds for the search
// whichever keys a language has translated so far.
const char* TableEntry(const char* key, int language) {
    // The comparison is exact, so the key must be spelt as in the table. A null cell means the
    // language has no translation yet, and the English key stands in for it.
    for (int i = 0; i < kTranslationCount; ++i)
        if (std::strcmp(TranslationTable[0][i], key) == 0)
            return TranslationTable[language][i] ? TranslationTable[language][i] : TranslationTable[0][i];
    return nullptr;
}

TEST_F(TranslationTest, GermanJapaneseAndArabicThroughTranslate) {
    constexpr int kArabic = 1, kJapanese = 11;
    // Ties the two numbers to their codes, so a reordered table fails here and not as a puzzling
    // wrong translation.
    EXPECT_STREQ(LanguageCodes[kArabic], "ar");
    EXPECT_STREQ(LanguageCodes[kJapanese], "ja_JP");
    SetLanguage(kGerman);
    EXPECT_STREQ(Translate("LANGUAGES"), "Sprachen");
    EXPECT_STREQ(Translate("Could not find help file."), TableEntry("Could not find help file.", kGerman));
    for (int language : {kJapanese, kArabic}) {
        SetLanguage(language);
        for (const char* key :
             {"Languages", "%s Help", "Toolbar", "Could not find help file.", "Brush size"}) {
            const char* expected = TableEntry(key, language);
            // Stops at a key the table does not hold, so the failure names the key.
            ASSERT_NE(expected, nullptr) << key;
            std::string lower = key;
            // The cast is needed because tolower is undefined for a negative char, which a byte
            // above 0x7F can be.
            for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
            EXPECT_STREQ(Translate(lower.c_str()), expected) << key << " " << language;
        }
    }
}

TEST_F(TranslationTest, UntranslatedKeyAnswersTheEnglishKey) {
    // Danish keeps "OK" in English: the table's key comes back, spelt as the key, not as asked.
    EXPECT_STREQ(TranslateTo("ok", kDanish), "OK");
    // Asked with a small h and answered with a capital one, so the text cannot be the argument
    // handed back.
    EXPECT_STREQ(TranslateTo("%s help", kDutch), "%s Help");
}

TEST_F(TranslationTest, TextThatIsNoKeyComesBackAsTheSamePointer) {
    // Near misses of real keys: "Language" is one letter short of "Languages", "Languagesx" one
    // too long, and "%s" only the start of "%s Help". A search that compared just a prefix would
    // wrongly match them.
    const char* texts[] = {"Not a key at all", "", "Language", "Languagesx", "%s", "zzz"};
    for (const char* text : texts) EXPECT_EQ(TranslateTo(text, kGerman), text) << text;
    EXPECT_EQ(TranslateTo(nullptr, kGerman), nullptr);
}

TEST_F(TranslationTest, EnglishAnswersTheGivenTextUnchanged) {
    const char* asked = "languages";
    // English skips the table, so the small l survives; in Danish, "ok" comes back respelt as
    // "OK".
    EXPECT_EQ(TranslateTo(asked, 0), asked);
    EXPECT_EQ(Translate(asked), asked);
}

TEST_F(TranslationTest, TranslateFollowsTheCurrentLanguage) {
    SetLanguage(kGerman);
    EXPECT_EQ(GetCurrentLanguage(), kGerman);
    EXPECT_STREQ(Translate("Languages"), "Sprachen");
    EXPECT_STREQ(TranslateTo("Languages", LANGUAGE_CURRENT), "Sprachen");
    // For TranslateTo a negative index means the current language, here German, whereas
    // SetLanguage turns a negative index into English.
    EXPECT_STREQ(TranslateTo("Languages", -3), "Sprachen");
    SetLanguage(kFrench);
    EXPECT_STREQ(Translate("Languages"), "Langues");
}

TEST_F(TranslationTest, IndexesOutsideTheTableMeanEnglish) {
    for (int index : {22, 100, -1, -22}) {
        // Starting from German proves that the bad index really switches to English and is not
        // merely ignored. With 22 languages the last index is 21, so 22 is the first one outside.
        SetLanguage(kGerman);
        SetLanguage(index);
        EXPECT_EQ(GetCurrentLanguage(), 0) << index;
        EXPECT_STREQ(GetLanguageCode(index), "en_GB") << index;
        EXPECT_STREQ(GetLanguageName(index), "English") << index;
    }
    const char* asked = "Languages";
    EXPECT_EQ(TranslateTo(asked, 22), asked);
}

TEST_F(TranslationTest, AlternatingLanguagesStillAnswersEachCorrectly) {
    // Later rounds come back to a language after others were used, so a text left over from
    // another language would show up.
    for (int round = 0; round < 3; ++round) {
        EXPECT_STREQ(TranslateTo("Languages", kGerman), "Sprachen");
        EXPECT_STREQ(TranslateTo("%s Help", kGerman), "%s Hilfe");
        EXPECT_STREQ(TranslateTo("Languages", kFrench), "Langues");
        EXPECT_STREQ(TranslateTo("%s Help", kFrench), "%s Aide");
        EXPECT_STREQ(TranslateTo("ok", kDanish), "OK");
    }
}

TEST_F(TranslationTest, AnswerStaysValidWhileTheLanguageStays) {
    const char* first = TranslateTo("Languages", kGerman);
    TranslateTo("%s Help", kGerman);
    // The pointer must be the same after another key was looked up and although the spelling
    // differs, so callers may keep an answer while the language stays.
    EXPECT_EQ(TranslateTo("languages", kGerman), first);
    EXPECT_STREQ(first, "Sprachen");
}

TEST_F(TranslationTest, DisplayCheckDoesNotLeakIntoLaterLookups) {
    EXPECT_STREQ(TranslateTo("Languages", kFrench), "Langues");
    // Checking German fills the cache with German texts; French must still answer French.
    EXPECT_TRUE(CanDisplayLanguage(kGerman));
    EXPECT_STREQ(TranslateTo("Languages", kFrench), "Langues");
    // The same check the other way round: French is checked for display, then German is asked for.
    EXPECT_TRUE(CanDisplayLanguage(kFrench));
    EXPECT_STREQ(TranslateTo("Languages", kGerman), "Sprachen");
}

TEST_F(TranslationTest, EveryLanguageCanBeDisplayed) {
    for (int i = 0; i < GetLanguageCount(); ++i) EXPECT_TRUE(CanDisplayLanguage(i)) << GetLanguageCode(i);
}

TEST_F(TranslationTest, EveryKeyIsFoundInEveryLanguage) {
    for (int i = 0; i < kTranslationCount; ++i) {
        std::string lower = TranslationTable[0][i];
        for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
        // Starts at 1 because English would return the lower-case text as given, not the key.
        for (int language = 1; language < kLanguageCount; ++language) {
            const char* expected =
                TranslationTable[language][i] ? TranslationTable[language][i] : TranslationTable[0][i];
            EXPECT_STREQ(TranslateTo(lower.c_str(), language), expected) << i << " " << language;
        }
    }
}

TEST_F(TranslationTest, KeysAreSortedAndDistinctWithoutRegardToCase) {
    // Comparing neighbours is enough to prove the whole order. Strictly less also rules out
    // duplicates, so two keys that differ only in case would fail.
    for (int i = 1; i < kTranslationCount; ++i)
        EXPECT_LT(CompareTextNoCase(TranslationTable[0][i - 1], TranslationTable[0][i]), 0) << i;
    EXPECT_LT(CompareTextNoCase("Apple", "banana"), 0);
    EXPECT_EQ(CompareTextNoCase("MiXeD", "mixed"), 0);
    // Bytes above 0x7F sort after ASCII, as unsigned values.
    EXPECT_GT(CompareTextNoCase("\xC3\xA9", "z"), 0);
}

TEST_F(TranslationTest, FindLanguageMatchesExactlyThenByTheFirstTwoLetters) {
    struct Case {
        const char* code;
        int withoutFallback;
        int withFallback;
    };
    // A code without an exact match takes the first row that shares its two letters, so "zh_HK"
    // gives 2 and "EN_us" gives 0. "x" is too short for that. Only a code that matches nothing
    // depends on the fallback flag: -1 without it, English with it.
    const Case cases[] = {
        {"pt_PT", kPortuguese, kPortuguese}, // Portuguese (Brazilian) through "pt"
        {"EN_us", 0, 0},
        {"de_DE", kGerman, kGerman},
        {"DE", kGerman, kGerman},
        {"de_AT", kGerman, kGerman},
        {"zh_TW", 3, 3}, // the exact code wins over the earlier "zh_CN"
        {"zh_HK", 2, 2},
        {"ar_EG", 1, 1},
        {"sr_YU", 18, 18},
        {"xx", -1, 0},
        {"x", -1, 0},
        {"", -1, 0},
        {nullptr, -1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindLanguage(c.code, false), c.withoutFallback) << (c.code ? c.code : "null");
        EXPECT_EQ(FindLanguage(c.code, true), c.withFallback) << (c.code ? c.code : "null");
    }
}

TEST_F(TranslationTest, CharsetRowsAreFoundByCodeThenByPrefix) {
    struct Case {
        const char* code;
        int row; // -1: none
        const char* charset;
    };
    const Case cases[] = {
        {"en_GB", 0, "iso-8859-1"},  {"pt_BR", 0, "iso-8859-1"}, {"sr_YU", 1, "iso-8859-2"},
        {"pl_PL", 1, "iso-8859-2"},  {"ru_RU", 2, "iso-8859-5"}, {"ar", 4, "iso-8859-6"},
        {"tr_TR", 5, "iso-8859-9"},  {"zh_CN", 7, "GB2312"},     {"zh_TW", 8, "big5"},
        {"ko_KR", 9, "euc-kr"},      {"ja_JP", 11, "shift-JIS"}, {"cs_CZ", -1, "iso-8859-1"},
        {"fa_IR", -1, "iso-8859-1"},
    };
    // A row of -1 expects no entry, yet the charset name is still iso-8859-1, so the default comes
    // from GetLanguageCharsetName and not from the table search.
    for (const Case& c : cases) {
        const CharsetEntry* entry = FindCharsetEntry(c.code);
        if (c.row < 0)
            EXPECT_EQ(entry, nullptr) << c.code;
        else
            EXPECT_EQ(entry, &CharsetTable[c.row]) << c.code;
        EXPECT_STREQ(GetLanguageCharsetName(c.code), c.charset) << c.code;
    }
}

TEST_F(TranslationTest, HtmlHeadNamesTheCurrentCharset) {
    SetLanguage(kRussian);
    EXPECT_EQ(GetHtmlHead(),
              "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-5\"></head>");
    SetLanguage(4); // Czech has no row of its own
    EXPECT_EQ(GetHtmlHead(),
              "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\"></head>");
}

TEST_F(TranslationTest, LanguageCodesAndNames) {
    struct Case {
        int index;
        const char* code;
        const char* name;
    };
    // Some names are split because a hex escape takes in every hex digit that follows: in
    // "\xA7ais" the a would become part of the escape.
    const Case cases[] = {
        {0, "en_GB", "English"},
        {7, "es_ES", "Espa\xC3\xB1ol"},
        {9, "fr_FR",
         "Fran\xC3\xA7"
         "ais"},
        {kRussian, "ru_RU", "\xD1\x80\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9"},
        {kPortuguese, "pt_BR", "Portugu\xC3\xAAs (Brasileiro)"},
        {21, "tr_TR",
         "T\xC3\xBCrk\xC3\xA7"
         "e"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(GetLanguageCode(c.index), c.code);
        EXPECT_STREQ(GetLanguageName(c.index), c.name);
    }
    SetLanguage(kGerman);
    EXPECT_STREQ(GetLanguageCode(LANGUAGE_CURRENT), "de_DE");
    EXPECT_STREQ(GetLanguageName(LANGUAGE_CURRENT), "Deutsch");
    EXPECT_STREQ(LanguageEnglishNames[kGerman], "German");
    // Matches the test of indexes outside the table, which takes 22 as the first bad one.
    EXPECT_EQ(GetLanguageCount(), 22);
}

TEST_F(TranslationTest, InitLanguageTakesTheStoredSetting) {
    // An empty start code makes InitLanguage ask the reader, passing "EN_US" as the default. The
    // check inside runs only if the reader is called, which the French result confirms.
    SetLanguageSettingReader([](const char* defaultCode) {
        EXPECT_STREQ(defaultCode, "EN_US");
        return std::string("fr_FR");
    });
    EXPECT_EQ(InitLanguage(""), kFrench);
    EXPECT_EQ(GetCurrentLanguage(), kFrench);
    EXPECT_STREQ(Translate("Languages"), "Langues");
}

TEST_F(TranslationTest, InitLanguageLetsTheSystemDecideForEnUs) {
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        int expected;
    };
    // The first variable that is neither unset nor empty decides, in the order LC_ALL,
    // LC_MESSAGES, LANG. "C" therefore hides the German LANG and gives English, while two empty
    // values let "pt_PT.UTF-8" through, which matches Portuguese by its first two letters.
    const Case cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", kGerman}, {nullptr, "nl_NL.UTF-8", "de_DE.UTF-8", kDutch},
        {"fr_FR@euro", "nl_NL", "de_DE", kFrench},  {"", "", "pt_PT.UTF-8", kPortuguese},
        {"C", nullptr, "de_DE.UTF-8", 0},           {nullptr, nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        SetLocale(c.all, c.messages, c.lang);
        // No case expects Danish, so a call that left the language alone would fail, even where
        // English is expected.
        SetLanguage(kDanish);
        EXPECT_EQ(InitLanguage("en_us"), c.expected) << (c.lang ? c.lang : "none");
        EXPECT_EQ(GetCurrentLanguage(), c.expected);
    }
    // No settings reader: the default "EN_US" lets the system decide too.
    SetLocale(nullptr, nullptr, "de_DE.UTF-8");
    EXPECT_EQ(InitLanguage(nullptr), kGerman);
}

TEST_F(TranslationTest, UnknownStartCodeKeepsTheLanguage) {
    SetLanguage(kGerman);
    // The returned 0 is not the current language here: German stays set, so a caller must not take
    // the result for the active language.
    EXPECT_EQ(InitLanguage("xx_XX"), 0);
    EXPECT_EQ(GetCurrentLanguage(), kGerman);
    EXPECT_EQ(InitLanguage("nl_BE"), kDutch);
}

TEST_F(TranslationTest, ConversionRejectsInvalidUtf8) {
    bool ok = true;
    // A lead byte with nothing after it is incomplete UTF-8. Since ok starts as true, the call
    // must have cleared it.
    EXPECT_EQ(ConvertToLanguageCharset("\xC3", &ok), "");
    EXPECT_FALSE(ok);
    // Valid text comes back byte for byte, with the accented letter still two bytes, although the
    // charset table names iso-8859-1 for English.
    EXPECT_EQ(ConvertToLanguageCharset("caf\xC3\xA9", &ok), "caf\xC3\xA9");
    EXPECT_TRUE(ok);
    EXPECT_EQ(CacheConvertedText(nullptr, 0), nullptr);
    EXPECT_EQ(CacheConvertedText("\xFF", 0), nullptr);
    EXPECT_EQ(CacheConvertedText("ok", -1), nullptr);
    // The text is valid, so the null can only come from the slot number, which must be at least 0
    // and below this sum.
    EXPECT_EQ(CacheConvertedText("ok", kTranslationCount + kLanguageCount), nullptr);
    EXPECT_STREQ(CacheConvertedText("ok", 1), "ok");
}

TEST_F(TranslationTest, ComplexScriptsUseNoMnemonics) {
    struct Case {
        const char* code;
        bool complex;
    };
    // Two letters decide, in either case and with or without a country part; a single "j" is not
    // enough.
    const Case cases[] = {{"ja_JP", true},  {"ZH_tw", true}, {"ko", true}, {"th_TH", true}, {"ar", true},
                          {"de_DE", false}, {"j", false},    {"", false},  {nullptr, false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsComplexScriptLanguageCode(c.code), c.complex) << (c.code ? c.code : "null");
    EXPECT_TRUE(LanguageUsesNoMnemonics(11));
    EXPECT_TRUE(LanguageUsesNoMnemonics(1));
    EXPECT_FALSE(LanguageUsesNoMnemonics(kGerman));
}

} // namespace
