// The compiled-in translation table: row 0 holds the English keys, sorted without regard to ASCII
// case; row n holds the translation of key i into language n at index i, or null where there is none.
#pragma once

#include <array>

constexpr int kLanguageCount = 22;
constexpr int kTranslationCount = 325;

using TranslationRows = std::array<std::array<const char*, kTranslationCount>, kLanguageCount>;
extern const TranslationRows TranslationTable;

// The order of the keys: bytes compared as unsigned, with A-Z taken as a-z.
constexpr int CompareTextNoCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        unsigned ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z') ca += 'a' - 'A';
        if (cb >= 'A' && cb <= 'Z') cb += 'a' - 'A';
        if (ca != cb) return ca < cb ? -1 : 1;
        if (!ca) return 0;
    }
}
