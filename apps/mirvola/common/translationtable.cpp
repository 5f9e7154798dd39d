// Translation data. Keys are listed in table order; translations are listed sparsely by key and
// language and placed into the table at compile time, where the checks below also run.
#include "common/translationtable.h"

namespace {

constexpr const char* kKeys[kTranslationCount] = {
    "%s Help",
    "Languages",
    "This setting will be effective the next time the program is run.",
    "Your current regional setting does not seem capable of displaying text in this language.\nAre you "
    "sure you want to select %s?\n\nIf you choose Yes, it will be effective the next time the program is "
    "run.",
};

struct Translated {
    const char* key;
    int language; // index into LanguageCodes, 1 or more
    const char* text;
};

// Language indexes: 6 de_DE, 9 fr_FR, 14 nl_NL.
constexpr Translated kTranslated[] = {
    {"%s Help", 6, "%s Hilfe"},  {"%s Help", 9, "%s Aide"},  {"Languages", 6, "Sprachen"},
    {"Languages", 9, "Langues"}, {"Languages", 14, "Talen"},
};

constexpr bool KeysAreSorted() {
    // Strictly ascending also rules out two keys that differ only in case.
    for (int i = 1; i < kTranslationCount; ++i)
        if (CompareTextNoCase(kKeys[i - 1], kKeys[i]) >= 0) return false;
    return true;
}

constexpr int KeyIndex(const char* key) {
    for (int i = 0; i < kTranslationCount; ++i)
        if (CompareTextNoCase(kKeys[i], key) == 0) return i;
    return -1;
}

constexpr bool IsLengthModifier(char c) {
    return c == 'h' || c == 'l' || c == 'L' || c == 'q' || c == 'j' || c == 'z' || c == 't';
}

constexpr bool IsConversionLetter(char c) {
    return ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) && !IsLengthModifier(c);
}

// Moves s to the next printf conversion and answers its length ("%-5ld" is 5); 0 at the end.
constexpr int NextConversion(const char*& s) {
    while (*s) {
        if (*s != '%') {
            ++s;
        } else if (s[1] == '%') {
            s += 2;
        } else {
            int n = 1;
            while (s[n] && !IsConversionLetter(s[n])) ++n;
            return s[n] ? n + 1 : n;
        }
    }
    return 0;
}

// A translation must carry the key's conversions in the same order, or formatting it with the
// key's arguments reads the wrong types.
constexpr bool SameConversions(const char* a, const char* b) {
    for (;;) {
        const int na = NextConversion(a), nb = NextConversion(b);
        if (na != nb) return false;
        if (!na) return true;
        for (int i = 0; i < na; ++i)
            if (a[i] != b[i]) return false;
        a += na;
        b += nb;
    }
}

constexpr bool TranslationsAreWellFormed() {
    TranslationRows seen{};
    for (const Translated& t : kTranslated) {
        const int i = KeyIndex(t.key);
        if (i < 0 || t.language < 1 || t.language >= kLanguageCount || !t.text) return false;
        if (!SameConversions(kKeys[i], t.text)) return false;
        if (seen[t.language][i]) return false;
        seen[t.language][i] = t.text;
    }
    return true;
}

static_assert(KeysAreSorted(), "translation keys must be in ascending order without regard to case");
static_assert(TranslationsAreWellFormed(),
              "each translation names a key and a language once and keeps its conversions");

constexpr TranslationRows BuildTable() {
    TranslationRows rows{};
    for (int i = 0; i < kTranslationCount; ++i) rows[0][i] = kKeys[i];
    for (const Translated& t : kTranslated) rows[t.language][KeyIndex(t.key)] = t.text;
    return rows;
}

} // namespace

constexpr TranslationRows TranslationTable = BuildTable();
