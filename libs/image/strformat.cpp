// Number formatting. Nothing here goes through the C library's printf family or the process locale: a
// desktop with a decimal comma must still write "1.5", since parameter texts and their hashes are
// compared and stored as text.
#include "image/kelstring.h"

#include "image/memory.h"

#include <charconv>
#include <cmath>
#include <cstdarg>

namespace {

// Builds a text piece by piece without measuring it again for every piece.
class TextBuilder {
public:
    void Put(const char* s, u32 n) {
        if (!n) return;
        out.Reserve(len + n);
        MemCopy(out.PtrAt(i32(len)), s, n);
        len += n;
        out.PtrAt(i32(len))[0] = 0;
    }
    // A NUL would end the text early, and growing copies only up to the first NUL.
    void Put(char c) {
        if (c) Put(&c, 1);
    }
    void Put(const char* s) { Put(s, StrLen(s)); }
    void Put(const String& s) { Put(s.Text(), s.Length()); }
    void Repeat(char c, u32 n) {
        for (; n; n--) Put(c);
    }
    String Take() { return static_cast<String&&>(out); }

private:
    String out;
    u32 len = 0;
};

// Numbers in a layout are counts of digits; anything past this is a typing error, not a request for a
// megabyte of zeros, and it bounds the conversion buffer below.
constexpr u32 kMaxLayoutNumber = 400;

struct NumberLayout {
    int signMode = 0; // 0: '-' only; 1: '+' before values above 0; 2: '+' before 0 and above
    u32 minInt = 1, minDec = 0, maxDec = 5;
};

NumberLayout ParseLayout(const char* s) {
    NumberLayout l;
    if (!s) return l;
    if (*s == '+') {
        l.signMode = 1;
        if (*++s == '+') {
            l.signMode = 2;
            s++;
        }
    }
    bool has[3] = {};
    u32 value[3] = {};
    for (int field = 0;; field++) {
        while (*s >= '0' && *s <= '9') {
            has[field] = true;
            value[field] = value[field] * 10 + u32(*s++ - '0');
            if (value[field] > kMaxLayoutNumber) value[field] = kMaxLayoutNumber;
        }
        if (*s != '.' || field == 2) break;
        s++;
    }
    if (has[0]) l.minInt = value[0];
    if (has[1] && has[2]) {
        l.minDec = value[1];
        l.maxDec = value[2];
    } else if (has[1] || has[2]) {
        // A lone second number is the maximum, whichever slot it sits in.
        l.maxDec = has[1] ? value[1] : value[2];
    }
    if (l.maxDec < l.minDec) l.maxDec = l.minDec;
    return l;
}

void PutSign(TextBuilder& b, const NumberLayout& l, bool negative, bool zero) {
    if (negative)
        b.Put('-');
    else if (l.signMode == 2 || (l.signMode == 1 && !zero))
        b.Put('+');
}

} // namespace

String String::FormatDouble(double value, const char* layout) {
    NumberLayout l = ParseLayout(layout);
    TextBuilder b;
    // Room for the 309 integer digits of the largest double, the point and the decimals.
    char buf[320 + kMaxLayoutNumber];

    if (!std::isfinite(value)) {
        auto res = std::to_chars(buf, buf + sizeof buf, value); // "nan", "inf", "-inf"
        if (l.signMode && value > 0) b.Put('+');
        b.Put(buf, u32(res.ptr - buf));
        return b.Take();
    }

    if (l.maxDec == 0) {
        double r = std::round(value); // halves away from zero
        if (r == 0) r = 0;            // no "-0"
        auto res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, 0);
        bool negative = buf[0] == '-';
        const char* digits = buf + (negative ? 1 : 0);
        u32 n = u32(res.ptr - digits);
        PutSign(b, l, negative, r == 0);
        if (n < l.minInt) b.Repeat('0', l.minInt - n);
        b.Put(digits, n);
        return b.Take();
    }

    // The nudge makes exact halves such as 0.125 round away from zero, as a reader expects.
    double v = value;
    if (std::fabs(v) <= 1e-10)
        v = 0;
    else
        v += v > 0 ? 1e-10 : -1e-10;
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, int(l.maxDec));
    bool negative = buf[0] == '-';
    const char* intStart = buf + (negative ? 1 : 0);
    const char* point = intStart;
    while (point < res.ptr && *point != '.') point++;
    const char* decEnd = res.ptr;

    const char* intDigits = intStart;
    while (intDigits < point && *intDigits == '0') intDigits++;
    u32 intLen = u32(point - intDigits);
    const char* decStart = point < decEnd ? point + 1 : decEnd;
    while (u32(decEnd - decStart) > l.minDec && decEnd[-1] == '0') decEnd--;
    u32 decLen = u32(decEnd - decStart);

    bool zero = true;
    for (const char* c = intDigits; c < decEnd; c++)
        if (*c >= '1' && *c <= '9') zero = false;
    // A value that shows as zero carries no minus sign, as with whole numbers above.
    PutSign(b, l, negative && !zero, zero);
    if (intLen < l.minInt) b.Repeat('0', l.minInt - intLen);
    b.Put(intDigits, intLen);
    if (decLen) {
        b.Put('.');
        b.Put(decStart, decLen);
    } else if (intLen == 0 && l.minInt == 0) {
        b.Put('0'); // no empty number
    }
    return b.Take();
}

String String::FromHex64(u64 value, bool upperCase) {
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    char buf[16];
    u32 n = 0;
    do {
        buf[15 - n++] = digits[value & 15];
        value >>= 4;
    } while (value);
    return String(buf + 16 - n, n);
}

namespace {

constexpr u32 kMaxFormatArgs = 64;

// Letters that take an argument; the letters that take none and write nothing.
inline bool TakesArgument(char c) {
    return c == 'c' || c == 'i' || c == 's' || c == 'f' || c == 'h';
}
inline bool IsSilentLetter(char c) {
    return c == 'd' || c == 'e' || c == 'g' || (c >= 'j' && c <= 'r');
}
inline bool IsLayoutChar(char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '.';
}
// Letters that fetch their argument the same way may share it.
inline int ArgClass(char c) {
    return c == 'f' ? 1 : c == 's' ? 2 : 0;
}

struct Directive {
    u32 number;
    const char* layout;
    u32 layoutLen;
    char letter; // 0 when the format ended before one
    const char* next;
};

// Reads "%N[:layout]t" with p just after the '%' and at a digit.
Directive ReadDirective(const char* p) {
    Directive d{};
    u64 n = 0;
    while (*p >= '0' && *p <= '9') {
        n = n * 10 + u32(*p++ - '0');
        if (n > kMaxFormatArgs) n = kMaxFormatArgs; // out of range, named by no argument
    }
    d.number = u32(n);
    d.layout = p;
    if (*p == ':') {
        d.layout = ++p;
        while (IsLayoutChar(*p)) p++;
    }
    d.layoutLen = u32(p - d.layout);
    d.letter = *p;
    d.next = *p ? p + 1 : p;
    return d;
}

struct FormatArg {
    u32 word; // 'c', 'i' and 'h'
    double f;
    const char* s;
};

} // namespace

String String::Format(const char* format, ...) {
    if (!format) return String();

    // First the types, since on this ABI ints, doubles and pointers travel in different registers and
    // each must be fetched by its own type, in call order.
    char type[kMaxFormatArgs] = {};
    for (const char* p = format; *p;) {
        if (*p++ != '%') continue;
        if (*p == '%') {
            p++;
            continue;
        }
        if (*p < '0' || *p > '9') continue;
        Directive d = ReadDirective(p);
        if (d.number < kMaxFormatArgs && TakesArgument(d.letter) && !type[d.number])
            type[d.number] = d.letter;
        p = d.next;
    }

    // An argument that the format never names has no known type, so nothing after it can be fetched.
    FormatArg args[kMaxFormatArgs];
    u32 argCount = 0;
    va_list ap;
    va_start(ap, format);
    for (; argCount < kMaxFormatArgs && type[argCount]; argCount++) {
        FormatArg& a = args[argCount];
        switch (type[argCount]) {
        case 'c':
        case 'i':
            a.word = u32(va_arg(ap, int));
            break;
        case 'h':
            a.word = va_arg(ap, unsigned);
            break;
        case 'f':
            a.f = va_arg(ap, double);
            break;
        case 's':
            a.s = va_arg(ap, const char*);
            break;
        }
    }
    va_end(ap);

    TextBuilder b;
    for (const char* p = format; *p;) {
        const char* run = p;
        while (*p && *p != '%') p++;
        b.Put(run, u32(p - run));
        if (!*p) break;
        p++;
        if (*p == '%') {
            b.Put('%');
            p++;
            continue;
        }
        if (*p < '0' || *p > '9') {
            b.Put('%');
            continue;
        }
        Directive d = ReadDirective(p);
        p = d.next;
        if (!d.letter || IsSilentLetter(d.letter)) continue;
        if (!TakesArgument(d.letter)) {
            b.Put(d.letter);
            continue;
        }
        // The first letter of a number decides how it was fetched; a use that would read it as another
        // kind of value writes nothing.
        if (d.number >= argCount || ArgClass(type[d.number]) != ArgClass(d.letter)) continue;
        const FormatArg& a = args[d.number];
        String layout(d.layout, d.layoutLen);
        switch (d.letter) {
        case 'c':
            b.Put(char(a.word));
            break;
        case 'i':
            b.Put(String(i32(a.word)));
            break;
        case 's':
            b.Put(a.s);
            break;
        case 'f':
            b.Put(FormatDouble(a.f, layout.Text()));
            break;
        case 'h': {
            const char* lp = layout.Text();
            i32 width = ParseInt(&lp);
            if (width < 0) width = 0;
            if (width > i32(kMaxLayoutNumber)) width = i32(kMaxLayoutNumber);
            b.Put(FromHex64(a.word, true).PadLeft(u32(width), "0", false));
            break;
        }
        }
    }
    return b.Take();
}
