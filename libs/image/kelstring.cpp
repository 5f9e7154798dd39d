/*
 * Implements an owning, NUL-terminated byte text and the plain C text helpers beneath it. The
 * length is not stored but found by scanning for the NUL, so code that writes into the block
 * directly must end it with one. Copies and appends run through AssignBytes and AppendBytes, which
 * free a replaced block only after copying, because the source may lie inside it. The block
 * pointer is null after a move or Free; Text() hides that from readers, and writers allocate
 * again. Methods that cut or convert a text build a new String and leave the original alone.
 */
#include "image/kelstring.h"

#include "image/hash.h"
#include "image/memory.h"
#include "image/messages.h"

#include <cstring>
#include <utility>

namespace {

// Bytes from 0x80 up pass unchanged, so folding cannot damage a UTF-8 sequence.
inline char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}
inline char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - ('a' - 'A')) : c;
}

// NUL is ruled out first because strchr would match the set's own terminator, and spans would then
// run past the end of the text.
inline bool InSet(const char* set, char c) {
    return c != 0 && set && std::strchr(set, c) != nullptr;
}

// Decimal digits of v, '-' first for negatives; buf must hold 12 bytes. Returns the length.
u32 DecimalText(i32 v, char* buf) {
    char tmp[12];
    u32 n = 0;
    // Through u32 so that the most negative value has a magnitude.
    u32 mag = v < 0 ? 0u - u32(v) : u32(v);
    // Digits come out lowest first and are reversed below. Testing after the step makes 0 give one
    // digit.
    do {
        tmp[n++] = char('0' + mag % 10);
        mag /= 10;
    } while (mag);
    u32 len = 0;
    if (v < 0) buf[len++] = '-';
    while (n) buf[len++] = tmp[--n];
    buf[len] = 0;
    return len;
}

template <bool Folded> int CompareTexts(const char* a, const char* b) {
    if (!a) a = "";
    if (!b) b = "";
    for (;; a++, b++) {
        char ca = Folded ? FoldAscii(*a) : *a;
        char cb = Folded ? FoldAscii(*b) : *b;
        if (ca == cb) {
            if (!ca) return 0;
            continue;
        }
        // The end tests must precede the signed comparison: a byte of 0x80 or more is negative
        // there and would sort below the NUL.
        if (!ca) return -1;
        if (!cb) return 1;
        return static_cast<signed char>(ca) < static_cast<signed char>(cb) ? -1 : 1;
    }
}

} // namespace

u32 StrLen(const char* s) {
    return s ? u32(std::strlen(s)) : 0;
}

int StrCompare(const char* a, const char* b) {
    return CompareTexts<false>(a, b);
}

int StrCompareNoCase(const char* a, const char* b) {
    return CompareTexts<true>(a, b);
}

bool TextEqual(const char* a, const char* b, size_t n, bool caseSensitive) {
    if (n == 0) return true;
    if (!a || !b) {
        const char* other = a ? a : b;
        return !other || !other[0];
    }
    if (caseSensitive) return MemEqual(a, b, n);
    // Does not stop at a NUL, so the caller keeps n within both texts, as Find does with i + n <=
    // len.
    for (size_t i = 0; i < n; i++)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

// The lead byte gives the number of continuation bytes and the top bits of the code; each
// continuation byte then adds six bits. For C3 A9 the lead leaves 3, and (3 << 6) | 0x29 gives
// 0xE9. The longest form holds 1 + 5 * 6 = 31 bits, so a decoded code is never negative and cannot
// be confused with -1.
i32 Utf8NextChar(const char** p) {
    if (!*p) return 0;
    const u8* s = reinterpret_cast<const u8*>(*p);
    u32 lead = s[0];
    if (lead < 0x80) {
        if (lead) (*p)++;
        return i32(lead);
    }
    int extra;
    u32 code;
    if ((lead & 0xE0) == 0xC0)
        extra = 1, code = lead & 0x1F;
    else if ((lead & 0xF0) == 0xE0)
        extra = 2, code = lead & 0x0F;
    else if ((lead & 0xF8) == 0xF0)
        extra = 3, code = lead & 0x07;
    else if ((lead & 0xFC) == 0xF8)
        extra = 4, code = lead & 0x03;
    else if ((lead & 0xFE) == 0xFC)
        extra = 5, code = lead & 0x01;
    else {
        (*p)++;
        return -1;
    }
    (*p)++;
    for (int k = 0; k < extra; k++) {
        u32 c = reinterpret_cast<const u8*>(*p)[0];
        // A NUL fails this test too, so a sequence cut off by the end of the text is not read past
        // it.
        if ((c & 0xC0) != 0x80) return -1;
        code = (code << 6) | (c & 0x3F);
        (*p)++;
    }
    return i32(code);
}

bool Utf8IsValid(const char* s) {
    if (!s) return true;
    while (*s)
        if (Utf8NextChar(&s) < 0) return false;
    return true;
}

i32 ParseInt(const char** p) {
    const char* s = *p;
    if (!s) return 0;
    while (*s == ' ' || *s == '\t') s++;
    bool negative = false;
    if (*s == '-' || *s == '+') negative = *s++ == '-';
    // Unsigned, so that overflow wraps with defined behaviour, and so does the negation below.
    u32 v = 0;
    while (*s >= '0' && *s <= '9') v = v * 10 + u32(*s++ - '0');
    *p = s;
    return i32(negative ? 0u - v : v);
}

// ---- String: storage ----

String::String() {
    Reserve(0);
}

String::String(const char* s, u32 length) {
    // Bounded, so a source with an explicit length needs no terminator within that length.
    size_t n = s ? strnlen(s, length) : 0;
    AssignBytes(s, n);
}

String::String(i32 value) {
    AssignInt(value);
}

String::String(const String& other) {
    AssignBytes(other.Text(), other.Length());
}

String::String(String&& other) noexcept
    : text(std::exchange(other.text, nullptr)), capacity(std::exchange(other.capacity, 0)) {}

String::~String() {
    MemFree(text);
}

String& String::operator=(const char* s) {
    Assign(s);
    return *this;
}

String& String::operator=(const String& other) {
    if (this != &other) AssignBytes(other.Text(), other.Length());
    return *this;
}

String& String::operator=(String&& other) noexcept {
    // Without this test a self-move would free the block and keep a pointer to it.
    if (this != &other) {
        MemFree(text);
        text = std::exchange(other.text, nullptr);
        capacity = std::exchange(other.capacity, 0);
    }
    return *this;
}

char* String::GrowKeepingOld(u32 n) {
    // The extra 1 is the terminating NUL. A null text allocates even for n = 0, which is how
    // Reserve(0) produces an empty text.
    if (text && u64(n) + 1 <= capacity) return nullptr;
    // Rounds n + 1 up to a multiple of 256: n = 255 gives 256 and n = 256 gives 512. The sum is
    // 64-bit so that it cannot wrap for large n.
    u64 newCapacity = (u64(n) + 256) & ~u64(255);
    // The largest multiple of 256 that capacity can hold; the next one would narrow to 0.
    if (newCapacity > 0xFFFFFF00u) FatalError("String of %llu bytes is too long", (unsigned long long)n);
    char* block = static_cast<char*>(MemAlloc(size_t(newCapacity)));
    if (text)
        MemCopy(block, text, size_t(StrLen(text)) + 1);
    else
        block[0] = 0;
    char* old = text;
    text = block;
    capacity = u32(newCapacity);
    return old;
}

void String::Reserve(u32 n) {
    // The old block goes at once, so pointers into the text do not survive a growing Reserve.
    MemFree(GrowKeepingOld(n));
}

void String::AssignBytes(const char* s, size_t n) {
    // Drop the old text first so that growing does not copy it; s may lie inside it.
    char* old = nullptr;
    if (!text || n + 1 > capacity) {
        old = text;
        text = nullptr;
        capacity = 0;
        Reserve(u32(n));
    }
    // When the block is reused, s may overlap text, for example when a text is assigned its own
    // tail.
    MemMove(text, s, n);
    text[n] = 0;
    MemFree(old);
}

void String::AppendBytes(const char* s, size_t n) {
    size_t len = Length();
    char* old = GrowKeepingOld(u32(len + n));
    // s may point into the old block, which is therefore freed only after this copy.
    MemMove(text + len, s, n);
    text[len + n] = 0;
    MemFree(old);
}

void String::Assign(const char* s) {
    AssignBytes(s ? s : "", StrLen(s));
}

void String::AssignInt(i32 value) {
    char buf[12];
    u32 n = DecimalText(value, buf);
    AssignBytes(buf, n);
}

void String::Free() {
    MemFree(text);
    text = nullptr;
    capacity = 0;
}

void String::Append(const char* s) {
    u32 n = StrLen(s);
    if (n)
        AppendBytes(s, n);
    else if (!text)
        Reserve(0);
}

void String::Append(char c) {
    // Appending NUL adds no character, but still makes sure there is a block.
    if (c)
        AppendBytes(&c, 1);
    else if (!text)
        Reserve(0);
}

void String::AppendInt(i32 value) {
    char buf[12];
    u32 n = DecimalText(value, buf);
    AppendBytes(buf, n);
}

u32 String::AppendUtf8(u32 code) {
    char bytes[7];
    u32 n;
    if (code < 0x80) {
        n = 1;
        bytes[0] = char(code);
    } else {
        u32 highBit = 31 - u32(__builtin_clz(code));
        // For codes from 0x80 up, n bytes carry 5n + 1 bits, so n is highBit / 5 rounded up. Code
        // 0x20AC has highBit 13, which gives 17 / 5 = 3 bytes.
        n = (highBit + 4) / 5;
        u32 c = code;
        for (u32 k = n - 1; k > 0; k--, c >>= 6) bytes[k] = char(0x80 | (c & 0x3F));
        // The shift leaves n leading one bits, and c holds what the continuation bytes did not
        // take. For 0x20AC that is 0xE0 | 2, and the bytes are E2 82 AC.
        bytes[0] = char(((0xFF00u >> n) & 0xFF) | u32(c));
    }
    AppendBytes(bytes, n);
    return n;
}

// ---- String: access and search ----

char* String::PtrAt(i32 i) {
    // Allocates so that the returned pointer can be written through, unlike the literal behind
    // Text().
    if (!text) Reserve(0);
    return i < 0 ? text + Length() + i : text + i;
}

const char* String::PtrAt(i32 i) const {
    const char* t = Text();
    return i < 0 ? t + StrLen(t) + i : t + i;
}

char String::CharFromEnd(i32 i) const {
    u32 len = Length();
    // 0 is in range and gives the terminator; 1 gives the last character.
    if (i < 0 || u32(i) > len) return 0;
    return Text()[len - u32(i)];
}

i32 String::Find(const char* needle, i32 start, bool caseSensitive) const {
    u32 n = StrLen(needle);
    u32 len = Length();
    if (start < 0) start = 0;
    // An empty needle is not found anywhere, so Contains("") is false.
    if (n == 0 || u32(start) > len || n > len) return -1;
    const char* t = Text();
    for (u32 i = u32(start); i + n <= len; i++)
        if (TextEqual(t + i, needle, n, caseSensitive)) return i32(i);
    return -1;
}

bool String::Contains(const char* needle, bool caseSensitive) const {
    return Find(needle, 0, caseSensitive) >= 0;
}

i32 String::FindChar(char c, i32 start) const {
    u32 len = Length();
    if (start < 0) start = 0;
    // start may equal len, which lets a search for NUL find the terminator there.
    if (u32(start) > len) return -1;
    const char* t = Text();
    const char* hit = std::strchr(t + start, c);
    return hit ? i32(hit - t) : -1;
}

bool String::ContainsChar(char c, bool caseSensitive) const {
    // strchr would find the terminator and report true for NUL.
    if (!c) return false;
    if (caseSensitive) return std::strchr(Text(), c) != nullptr;
    char f = FoldAscii(c);
    for (const char* t = Text(); *t; t++)
        if (FoldAscii(*t) == f) return true;
    return false;
}

u32 String::SpanOf(const char* set, i32 start) const {
    u32 len = Length();
    if (start < 0) start = 0;
    if (u32(start) >= len) return 0;
    const char* t = Text() + start;
    u32 n = 0;
    while (InSet(set, t[n])) n++;
    return n;
}

u32 String::SpanOfFromEnd(const char* set) const {
    const char* t = Text();
    u32 len = StrLen(t), n = 0;
    while (n < len && InSet(set, t[len - 1 - n])) n++;
    return n;
}

// ---- String: pieces ----

String String::Upper() const {
    String r(*this);
    // r.text is not null even for an empty source, since the copy constructor allocates through
    // AssignBytes.
    for (char* t = r.text; *t; t++) *t = UpperAscii(*t);
    return r;
}

String String::Lower() const {
    String r(*this);
    for (char* t = r.text; *t; t++) *t = FoldAscii(*t);
    return r;
}

namespace {
inline u32 ClampCount(i32 n, u32 limit) {
    return n <= 0 ? 0 : (u32(n) > limit ? limit : u32(n));
}
} // namespace

String String::Left(i32 n) const {
    return String(Text(), ClampCount(n, Length()));
}

String String::Right(i32 n) const {
    u32 len = Length(), k = ClampCount(n, len);
    return String(Text() + (len - k), k);
}

String String::Mid(i32 start, i32 n) const {
    u32 len = Length(), s = ClampCount(start, len);
    // The count is limited to what follows s: for "hello", Mid(3, 10) has s = 3 and takes 2
    // characters, "lo". A start beyond the end gives "".
    return String(Text() + s, ClampCount(n, len - s));
}

String String::DropLeft(i32 n) const {
    u32 len = Length(), k = ClampCount(n, len);
    return String(Text() + k, len - k);
}

String String::DropRight(i32 n) const {
    u32 len = Length();
    return String(Text(), len - ClampCount(n, len));
}

String String::TrimLeft(const char* set) const {
    u32 skip = SpanOf(set, 0);
    return String(Text() + skip, Length() - skip);
}

String String::TrimRight(const char* set) const {
    return String(Text(), Length() - SpanOfFromEnd(set));
}

String String::TrimLeftBlanks() const {
    return TrimLeft(" \t");
}

String String::Trim() const {
    u32 len = Length(), skip = SpanOf(" \t", 0);
    // In a text of blanks both spans cover everything, and the subtraction below would wrap: for
    // two blanks, 2 - 2 - 2.
    if (skip == len) return String();
    return String(Text() + skip, len - skip - SpanOfFromEnd(" \t"));
}

String String::DirPart() const {
    const char* t = Text();
    const char* slash = std::strrchr(t, '\\');
    // The backslash stays with the directory, so DirPart followed by NamePart gives the whole path
    // again. Without one, DirPart is empty and NamePart is the full text.
    return slash ? String(t, u32(slash - t) + 1) : String();
}

String String::NamePart() const {
    const char* t = Text();
    const char* slash = std::strrchr(t, '\\');
    return String(slash ? slash + 1 : t);
}

String String::Reversed() const {
    String r(*this);
    u32 len = r.Length();
    for (u32 i = 0; i < len / 2; i++) std::swap(r.text[i], r.text[len - 1 - i]);
    return r;
}

String String::PadLeft(u32 width, const char* padChars, bool cutLonger) const {
    u32 len = Length(), padLen = StrLen(padChars);
    // Cutting keeps the right-hand end of the text.
    if (len > width) return cutLonger ? String(Text() + (len - width), width) : *this;
    if (len == width || padLen == 0) return *this;
    String r;
    u32 add = width - len;
    r.Reserve(width);
    // The pattern starts at the left edge and may break off before the text: "7" padded to 4 with
    // "ab" becomes "aba7".
    for (u32 k = 0; k < add; k++) r.text[k] = padChars[k % padLen];
    MemCopy(r.text + add, Text(), size_t(len) + 1);
    return r;
}

String String::FromBase64(const char* text) {
    String r;
    // Three bytes for four characters, rounded up: 8 characters need 27 / 4 = 6 bytes.
    u64 room = (u64(StrLen(text)) * 3 + 3) / 4;
    r.Reserve(u32(room));
    if (!text) return r;
    size_t n = Base64Decode(text, reinterpret_cast<u8*>(r.text));
    // The decoder's count places the terminator. Length() still stops at the first zero byte, so
    // decoded data containing one reads as shorter.
    r.text[n] = 0;
    return r;
}

// ---- concatenation ----

String operator+(const String& a, const char* b) {
    String r(a);
    r.Append(b);
    return r;
}

String operator+(const String& a, const String& b) {
    // Picks the const char* overload, and Text() turns a null block into "".
    return a + b.Text();
}

String operator+(const String& a, i32 b) {
    String r(a);
    r.AppendInt(b);
    return r;
}

String operator+(const char* a, const String& b) {
    String r(a);
    r.Append(b.Text());
    return r;
}
