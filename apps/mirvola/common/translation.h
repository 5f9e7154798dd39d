// Translation lookup: every user-visible text is written in English and passed through Translate,
// which answers the text of the current language. Texts are UTF-8 throughout; the display toolkit
// takes UTF-8, so converting to the display character set only has to check that a text is valid.
// The state is process-wide and used from the GUI thread only.
#pragma once

#include "common/translationtable.h"

#include <functional>
#include <string>

// Wherever a language index is expected, this stands for the current language.
constexpr int LANGUAGE_CURRENT = 0x789ABCDE;

// The languages in table order: code, native name (UTF-8) and English name.
extern const char* const LanguageCodes[kLanguageCount];
extern const char* const LanguageNativeNames[kLanguageCount];
extern const char* const LanguageEnglishNames[kLanguageCount];

struct CharsetEntry {
    const char* codes;       // comma-separated language codes, or a code prefix such as "ar_"
    const char* htmlCharset; // written into HTML pages
};

constexpr int kCharsetCount = 12;
// Searched in this order.
extern const CharsetEntry CharsetTable[kCharsetCount];

int GetLanguageCount();
int GetCurrentLanguage();
// LANGUAGE_CURRENT gives the current language's code; any index outside the table gives "en_GB".
const char* GetLanguageCode(int index);
// The native name, or the English name when the native one cannot be shown.
const char* GetLanguageName(int index);

// The text in the given language, or text itself (the same pointer) when it is not a key or has no
// usable translation. The answer stays valid until the cache is emptied: by SetLanguage, or by a
// lookup in another language than the one before.
const char* TranslateTo(const char* text, int language);
inline const char* Translate(const char* text) {
    return TranslateTo(text, LANGUAGE_CURRENT);
}

// An index outside the table selects English.
void SetLanguage(int index);
// The index of code (exact match without regard to case, else the first language whose code shares
// its first two letters), else 0 when falling back to English, -1 otherwise.
int FindLanguage(const char* code, bool fallBackToEnglish);
// Chooses the start language: an empty code asks the settings (see SetLanguageSettingReader), and
// "EN_US" in any case lets the system's language decide. An unknown code leaves the language as it
// was and answers 0.
int InitLanguage(const char* code);

// Reads the stored language setting with the given default; the shell installs one once its settings
// store is open. Without one the default is answered.
void SetLanguageSettingReader(std::function<std::string(const char* defaultCode)> reader);
// The system's language as a canonical name such as "de_DE" (from LC_ALL, LC_MESSAGES or LANG), or ""
// when the system names none.
std::string SystemLanguageName();

// The first row whose code list contains code, else the first containing its first two letters and
// "_", else null.
const CharsetEntry* FindCharsetEntry(const char* code);
const char* GetLanguageCharsetName(const char* code);
std::string GetHtmlHead();

// Converts a UTF-8 text into the display character set; ok tells whether it could.
std::string ConvertToLanguageCharset(const char* utf8, bool* ok);
// Converts text into cache slot `slot` and answers the slot's text; null for a null text or a text
// that does not convert.
const char* CacheConvertedText(const char* utf8, int slot);
// Whether every text of the language converts.
bool CanDisplayLanguage(int index);

bool IsComplexScriptLanguageCode(const char* code);
bool LanguageUsesNoMnemonics(int index);
