// The library's own text types: String (an 8-bit, always NUL-terminated text) and Strings (a list of
// them), plus free functions on plain C texts. Case folding is ASCII only; text is bytes, UTF-8 where a
// caller needs it. Number formatting never depends on the process locale.
#pragma once

#include "image/types.h"

#include <concepts>

// Free functions on NUL-terminated texts; a null pointer counts as "".

u32 StrLen(const char* s);
// -1, 0 or 1 by the first differing byte compared as signed chars; the shorter of two texts where one
// is a prefix of the other is the smaller, whatever the sign of the next byte.
int StrCompare(const char* a, const char* b);
int StrCompareNoCase(const char* a, const char* b);
// The first n bytes of a and b are equal (A-Z folded to a-z unless caseSensitive). A null text only
// matches an empty one, since there are no n bytes to compare.
bool TextEqual(const char* a, const char* b, size_t n, bool caseSensitive);

// Decodes one UTF-8 sequence at *p and advances *p past it. Returns -1 for a byte that cannot start a
// sequence (consumed, so a caller can go on) or for a bad continuation byte (not consumed). The
// terminating NUL is never consumed: at the end 0 is returned and *p stays put.
i32 Utf8NextChar(const char** p);
bool Utf8IsValid(const char* s);

// Skips blanks and tabs, an optional sign, then decimal digits, and advances *p past them. No digits
// give 0. Overflow wraps modulo 2^32.
i32 ParseInt(const char** p);

class Strings;

class String {
public:
    // The length that means "up to the terminating NUL".
    static constexpr u32 kWholeText = 0x7fffffff;

    String();
    // Copies at most length bytes, stopping early at a NUL; a null s gives "".
    String(const char* s, u32 length = kWholeText);
    explicit String(i32 value);
    String(const String& other);
    String(String&& other) noexcept;
    ~String();

    String& operator=(const char* s);
    String& operator=(const String& other);
    String& operator=(String&& other) noexcept;

    const char* Text() const { return text ? text : ""; }
    u32 Length() const { return StrLen(text); }
    u32 Capacity() const { return capacity; }
    bool IsEmpty() const { return !text || !text[0]; }

    // Makes room for a text of n characters.
    void Reserve(u32 n);
    void Assign(const char* s);
    void AssignInt(i32 value);
    void Free();

    void Append(const char* s);
    void Append(char c);
    void AppendInt(i32 value);
    // Appends code as UTF-8 (up to 7 bytes for codes of 32 significant bits) and returns the byte count.
    u32 AppendUtf8(u32 code);

    bool operator==(const char* s) const { return StrCompare(Text(), s) == 0; }
    bool operator==(const String& s) const { return StrCompare(Text(), s.Text()) == 0; }
    int CompareNoCase(const char* s) const { return StrCompareNoCase(Text(), s); }
    bool EqualsNoCase(const char* s) const { return CompareNoCase(s) == 0; }

    // A negative i counts from the end. Not range-checked.
    char* PtrAt(i32 i);
    const char* PtrAt(i32 i) const;
    // The character at Length() - i for 0 <= i <= Length(), else NUL.
    char CharFromEnd(i32 i) const;

    // Positions are -1 when nothing is found, and when start lies beyond the text.
    i32 Find(const char* needle, i32 start = 0, bool caseSensitive = true) const;
    bool Contains(const char* needle, bool caseSensitive = true) const;
    // Searching for NUL finds the terminator, at Length().
    i32 FindChar(char c, i32 start = 0) const;
    bool ContainsChar(char c, bool caseSensitive = true) const;
    u32 SpanOf(const char* set, i32 start = 0) const;
    u32 SpanOfFromEnd(const char* set) const;

    String Upper() const;
    String Lower() const;
    // Counts beyond the text are clamped to it; negative counts act as 0.
    String Left(i32 n) const;
    String Right(i32 n) const;
    String Mid(i32 start, i32 n) const;
    String DropLeft(i32 n) const;
    String DropRight(i32 n) const;
    String TrimLeft(const char* set) const;
    String TrimRight(const char* set) const;
    String TrimLeftBlanks() const;
    String Trim() const;
    // Paths of the data-file store use the backslash.
    String DirPart() const;
    String NamePart() const;
    String Reversed() const;
    String PadLeft(u32 width, const char* padChars, bool cutLonger) const;
    String Replace(const char* from, const char* to, bool caseSensitive = true) const;

    // PopToken flags.
    static constexpr int kCollapseDoubled = 1; // a doubled separator stands for one character
    static constexpr int kPopFirst = 2;        // return the first token and keep the rest
    String PopToken(const char* separators, const char* quotes, int flags);

    static String FromHex64(u64 value, bool upperCase);
    static String FromBase64(const char* text);
    // layout: [+|++][minInt][.minDec][.maxDec], e.g. ".2" = up to two decimals, "3" = at least three
    // integer digits.
    static String FormatDouble(double value, const char* layout);
    // Positional: "%N[:layout]t" with t one of c i s f h, N counting the arguments in call order;
    // "%%" writes '%'.
    static String Format(const char* format, ...);

private:
    friend class Strings;
    void AssignBytes(const char* s, size_t n);
    void AppendBytes(const char* s, size_t n);
    // Grows like Reserve but hands back the old block instead of freeing it, so a caller can still read
    // a source that lay inside it; null when nothing moved.
    char* GrowKeepingOld(u32 n);

    char* text = nullptr;
    u32 capacity = 0;
};

String operator+(const String& a, const char* b);
String operator+(const String& a, const String& b);
String operator+(const String& a, i32 b);
String operator+(const char* a, const String& b);
// A char would silently become its decimal code through the int overload; other integer types still
// convert to it.
template <class T>
requires std::same_as<T, char> String operator+(const String& a, T b) = delete;

class Strings {
public:
    Strings() = default;
    Strings(const Strings& other);
    Strings(Strings&& other) noexcept;
    Strings& operator=(const Strings& other);
    Strings& operator=(Strings&& other) noexcept;
    ~Strings();

    u32 Count() const { return count; }
    u32 Capacity() const { return capacity; }
    String& operator[](u32 i) { return entries[i]; }
    const String& operator[](u32 i) const { return entries[i]; }

    // Makes room for n entries.
    void Reserve(u32 n);
    String& Add(const char* text);
    String& Append(const char* text) { return Add(text); }
    void AddEmpty(u32 n);
    i32 AddUnique(const char* text, bool caseSensitive = true);
    i32 Find(const char* text, i32 start = 0, bool caseSensitive = true) const;
    void RemoveAt(u32 i);
    void RemoveEmpty();
    // Keeps the array for reuse.
    void Clear();
    String Join(const char* separator, bool trailing) const;
    // Returns the number of pieces added.
    u32 Split(const char* text, const char* separator);
    void TrimAll();

private:
    String* entries = nullptr;
    u32 count = 0;
    u32 capacity = 0;
};
