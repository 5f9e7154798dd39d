#include "common/translation.h"

#include "image/kelstring.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>

const char* const LanguageCodes[kLanguageCount] = {
    "en_GB", "ar",    "zh_CN", "zh_TW", "cs_CZ", "da_DK", "de_DE", "es_ES", "fa_IR", "fr_FR", "it_IT",
    "ja_JP", "ko_KR", "hu_HU", "nl_NL", "ru_RU", "pl_PL", "pt_BR", "sr_YU", "fi_FI", "sv_SE", "tr_TR",
};

const char* const LanguageNativeNames[kLanguageCount] = {
    "English",
    "Arabic",
    "Chinese (Simplified)",
    "Chinese (Traditional)",
    "Czech",
    "Dansk",
    "Deutsch",
    "Español",
    "Farsi",
    "Français",
    "Italiano",
    "Japanese",
    "Korean",
    "Magyar",
    "Nederlands",
    "русский",
    "Polski",
    "Português (Brasileiro)",
    "Srpski",
    "Suomi",
    "Svenska",
    "Türkçe",
};

const char* const LanguageEnglishNames[kLanguageCount] = {
    "English",
    "Arabic",
    "Chinese (Simplified)",
    "Chinese (Traditional)",
    "Czech",
    "Danish",
    "German",
    "Spanish",
    "Farsi",
    "French",
    "Italian",
    "Japanese",
    "Korean",
    "Hungarian",
    "Dutch",
    "Russian",
    "Polish",
    "Portuguese (Brazilian)",
    "Serbian",
    "Finnish",
    "Swedish",
    "Turkish",
};

const CharsetEntry CharsetTable[kCharsetCount] = {
    {"en_GB,nl_NL,fr_FR,de_DE,it_IT,pt_PT,es_ES,da_DK,no_NO,sv_SE,fi_FI", "iso-8859-1"},
    {"hu_HU,pl_PL,sr_SP", "iso-8859-2"},
    {"ru_RU", "iso-8859-5"},
    {"el_GR", "iso-8859-7"},
    {"ar_", "iso-8859-6"},
    {"tr_TR", "iso-8859-9"},
    {"he_IL", "iso-8859-8"},
    {"zh_CN", "GB2312"},
    {"zh_TW", "big5"},
    {"ko_KR", "euc-kr"},
    {"th_TH", "iso-8859-11"},
    {"ja_JP", "shift-JIS"},
};

namespace {

// Translations first, then the native language names.
constexpr int kCacheSlots = kTranslationCount + kLanguageCount;

// A value that is no language index, so the first lookup starts with an empty cache.
constexpr int kNoLanguage = -1;

int currentLanguage = 0;
int lastLookupLanguage = kNoLanguage;
std::array<std::optional<std::string>, kCacheSlots>& Cache() {
    static std::array<std::optional<std::string>, kCacheSlots> cache;
    return cache;
}

std::function<std::string(const char*)>& SettingReader() {
    static std::function<std::string(const char*)> reader;
    return reader;
}

void EmptyCache() {
    for (auto& slot : Cache()) slot.reset();
}

// The index a language argument names: the current language for LANGUAGE_CURRENT, English for
// anything outside the table.
int ResolveLanguage(int index) {
    if (index == LANGUAGE_CURRENT) return currentLanguage;
    return index >= 0 && index < kLanguageCount ? index : 0;
}

// The lowest bit whose power of two reaches the key count.
constexpr int KeySearchTopBit() {
    int bit = 0;
    while ((1 << bit) < kTranslationCount) ++bit;
    return bit;
}

// The table index of the key equal to text without regard to case, or -1. The candidates are
// taken bit by bit from the highest, so the search needs no end marker and no division.
int FindKey(const char* text) {
    int position = 0;
    for (int b = KeySearchTopBit(); b >= 0; --b) {
        const int candidate = position | (1 << b);
        if (candidate >= kTranslationCount) continue;
        const int order = CompareTextNoCase(TranslationTable[0][candidate], text);
        if (order == 0) return candidate;
        if (order < 0) position = candidate;
    }
    return CompareTextNoCase(TranslationTable[0][position], text) == 0 ? position : -1;
}

// The first two characters of a and b agree without regard to case; a text shorter than two
// characters agrees only with one that ends at the same place.
bool SameFirstTwo(const char* a, const char* b) {
    for (int i = 0; i < 2; ++i) {
        const char pair[2][2] = {{a[i], 0}, {b[i], 0}};
        if (CompareTextNoCase(pair[0], pair[1]) != 0) return false;
        if (!a[i]) return true;
    }
    return true;
}

} // namespace

int GetLanguageCount() {
    return kLanguageCount;
}

int GetCurrentLanguage() {
    return currentLanguage;
}

const char* GetLanguageCode(int index) {
    return LanguageCodes[ResolveLanguage(index)];
}

const char* GetLanguageName(int index) {
    const int language = ResolveLanguage(index);
    const int slot = kTranslationCount + language;
    if (Cache()[slot]) return Cache()[slot]->c_str();
    const char* name = CacheConvertedText(LanguageNativeNames[language], slot);
    return name ? name : LanguageEnglishNames[language];
}

const char* TranslateTo(const char* text, int language) {
    if (!text) return text;
    if (language == LANGUAGE_CURRENT || language < 0) language = currentLanguage;
    if (language == 0 || language >= kLanguageCount) return text;

    const int index = FindKey(text);
    if (index < 0) return text;

    if (language != lastLookupLanguage) {
        EmptyCache();
        lastLookupLanguage = language;
    }
    if (Cache()[index]) return Cache()[index]->c_str();

    const char* key = TranslationTable[0][index];
    const char* entry = TranslationTable[language][index];
    if (!entry) return key;
    const char* converted = CacheConvertedText(entry, index);
    return converted ? converted : key;
}

void SetLanguage(int index) {
    currentLanguage = index >= 0 && index < kLanguageCount ? index : 0;
    EmptyCache();
}

int FindLanguage(const char* code, bool fallBackToEnglish) {
    if (!code) code = "";
    for (int i = 0; i < kLanguageCount; ++i)
        if (CompareTextNoCase(LanguageCodes[i], code) == 0) return i;
    for (int i = 0; i < kLanguageCount; ++i)
        if (SameFirstTwo(LanguageCodes[i], code)) return i;
    return fallBackToEnglish ? 0 : -1;
}

void SetLanguageSettingReader(std::function<std::string(const char* defaultCode)> reader) {
    SettingReader() = std::move(reader);
}

std::string SystemLanguageName() {
    // The first of these that is set decides, as for every program using the C library's locale.
    const char* value = nullptr;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        value = std::getenv(variable);
        if (value && *value) break;
        value = nullptr;
    }
    if (!value) return {};
    std::string name(value, std::strcspn(value, ".@"));
    if (name == "C" || name == "POSIX") return {};
    return name;
}

int InitLanguage(const char* code) {
    std::string wanted = code ? code : "";
    if (wanted.empty()) wanted = SettingReader() ? SettingReader()("EN_US") : std::string("EN_US");
    if (CompareTextNoCase(wanted.c_str(), "EN_US") == 0) {
        const std::string system = SystemLanguageName();
        if (!system.empty()) wanted = system;
    }
    const int index = FindLanguage(wanted.c_str(), false);
    if (index < 0) return 0;
    SetLanguage(index);
    return index;
}

const CharsetEntry* FindCharsetEntry(const char* code) {
    if (!code) code = "";
    for (const CharsetEntry& entry : CharsetTable)
        if (std::strstr(entry.codes, code)) return &entry;
    std::string prefix(code, std::min<size_t>(2, std::strlen(code)));
    prefix += '_';
    for (const CharsetEntry& entry : CharsetTable)
        if (std::strstr(entry.codes, prefix.c_str())) return &entry;
    return nullptr;
}

const char* GetLanguageCharsetName(const char* code) {
    const CharsetEntry* entry = FindCharsetEntry(code);
    return entry ? entry->htmlCharset : "iso-8859-1";
}

std::string GetHtmlHead() {
    const char* charset = GetLanguageCharsetName(GetLanguageCode(LANGUAGE_CURRENT));
    if (!*charset) return "<head></head>";
    return std::string("<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=") + charset +
           "\"></head>";
}

// The display toolkit takes UTF-8, so a text converts exactly when it is valid UTF-8.
std::string ConvertToLanguageCharset(const char* utf8, bool* ok) {
    const bool valid = utf8 && Utf8IsValid(utf8);
    if (ok) *ok = valid;
    return valid ? std::string(utf8) : std::string();
}

const char* CacheConvertedText(const char* utf8, int slot) {
    if (!utf8 || slot < 0 || slot >= kCacheSlots) return nullptr;
    bool ok = false;
    std::string converted = ConvertToLanguageCharset(utf8, &ok);
    if (!ok) return nullptr;
    Cache()[slot] = std::move(converted);
    return Cache()[slot]->c_str();
}

bool CanDisplayLanguage(int index) {
    const int language = ResolveLanguage(index);
    // The check leaves this language's texts in the cache; claim the cache for it so that a later
    // lookup in another language does not answer them.
    if (language != lastLookupLanguage) {
        EmptyCache();
        lastLookupLanguage = language;
    }
    for (int i = 0; i < kTranslationCount; ++i) {
        const char* text = TranslationTable[language][i];
        if (text && !CacheConvertedText(text, i)) return false;
    }
    return true;
}

bool IsComplexScriptLanguageCode(const char* code) {
    if (!code) return false;
    for (const char* prefix : {"ja", "zh", "ko", "th", "ar"})
        if (SameFirstTwo(code, prefix)) return true;
    return false;
}

bool LanguageUsesNoMnemonics(int index) {
    return IsComplexScriptLanguageCode(GetLanguageCode(index));
}
