/*
 * Turns '|'-separated parameter texts into numbers, positions, lists, fonts and aspect ratios, and
 * back. The composite readers hand the parts of their text to ParseIntValue or ParseDouble, which
 * report no error: they stop at the first character they cannot use and return what they have, so
 * malformed text gives a partial number or zero. Only the font reader refuses a text as a whole.
 */
#include "gfxlib/filterparamtext.h"

#include <cmath>

namespace {

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

String Hex32(u32 v) {
    return String("#") + String::FromHex64(v, true);
}

} // namespace

i32 ParseIntValue(const char* text) {
    if (!text) return 0;
    if (StrCompareNoCase(text, "false") == 0 || StrCompareNoCase(text, "no") == 0) return 0;
    if (StrCompareNoCase(text, "true") == 0 || StrCompareNoCase(text, "yes") == 0) return 1;
    u32 value = 0;
    bool negative = false, hex = false;
    for (const char* p = text; *p; p++) {
        char c = LowerAscii(*p);
        // The sign counts only as the very first character: "-#10" gives -16, but in "#-10" the
        // '-' ends the number at 0.
        if (c == '-' && p == text) {
            negative = true;
        } else if (!hex && c == '#') {
            hex = true;
        } else if (!hex && c == '0' && LowerAscii(p[1]) == 'x') {
            hex = true;
            p++;
        } else if (c >= '0' && c <= '9' && !hex) {
            value = value * 10 + u32(c - '0');
        } else if (hex && HexDigit(c) >= 0) {
            value = value * 16 + u32(HexDigit(c));
        } else {
            break;
        }
    }
    // Negating in unsigned arithmetic avoids signed overflow: "-2147483648" accumulates to
    // 0x80000000, which negates to itself and converts to the smallest i32.
    return i32(negative ? 0u - value : value);
}

double ParseDouble(const char* text) {
    if (!text) return 0.0;
    const char* p = text;
    while (*p == ' ' || *p == '\t') p++;
    // Digits on both sides of the point build one whole number and the divisor counts the
    // decimals, so "1,25" is 125 / 100.
    double mantissa = 0.0, divisor = 1.0;
    bool negative = false, signSeen = false, pointSeen = false;
    for (; *p; p++) {
        char c = *p;
        if ((c == '+' || c == '-') && !signSeen) {
            signSeen = true;
            negative = c == '-';
        } else if ((c == '.' || c == ',') && !pointSeen) {
            pointSeen = true;
        } else if (c >= '0' && c <= '9') {
            // Past this the decimals no longer change the mantissa, and a divisor grown to infinity
            // would turn the quotient into NaN.
            if (pointSeen && mantissa > 1e290) continue;
            mantissa = mantissa * 10.0 + (c - '0');
            if (pointSeen) divisor *= 10.0;
        } else {
            break;
        }
    }
    double r = mantissa / divisor;
    return negative ? -r : r;
}

String EscapeText(const char* text) {
    String out;
    out.Reserve(StrLen(text));
    for (const char* p = text ? text : ""; *p; p++) {
        if (*p == '\n') {
            out.Append("\\n");
            continue;
        }
        if (*p == '=' || *p == ';' || *p == '|' || *p == '\\') out.Append('\\');
        out.Append(*p);
    }
    return out;
}

String UnescapeText(const char* text) {
    String out;
    out.Reserve(StrLen(text));
    for (const char* p = text ? text : ""; *p; p++) {
        if (*p != '\\') {
            out.Append(*p);
            continue;
        }
        // Stops here because p++ would land on the terminator and the loop's own step would then
        // run past it.
        if (!p[1]) break;
        p++;
        out.Append(*p == 'n' ? '\n' : *p);
    }
    return out;
}

IntPoint ParsePos(const char* text) {
    // ParseIntValue stops at the '|', so the whole text can go in: "12|-5" gives 12 and -5, "7"
    // gives 7 twice, "7|" gives 7 and 0.
    i32 x = ParseIntValue(text);
    const char* bar = text;
    while (bar && *bar && *bar != '|') bar++;
    i32 y = bar && *bar == '|' ? ParseIntValue(bar + 1) : x;
    return IntPoint(x, y);
}

String PosToText(const IntPoint& p) {
    return String(p.x) + "|" + String(p.y);
}

String IntListToText(const i32* values, int n) {
    String out;
    for (int i = 0; i < n; i++) {
        if (i) out.Append('|');
        out.AppendInt(values[i]);
    }
    return out;
}

u32 ParseIntList(const char* text, DynArray<i32>& list) {
    Strings pieces;
    pieces.Split(text, "|");
    // Room for all pieces is made at once, since the loop stores without a bounds check; when that
    // fails nothing is appended.
    if (!list.SetListSize(list.count + pieces.Count())) return 0;
    for (u32 i = 0; i < pieces.Count(); i++) list.data[list.count++] = ParseIntValue(pieces[i].Text());
    return pieces.Count();
}

String FontValue::ToText() const {
    String out("FONTv1|");
    out.Append(face.Text());
    out.Append('|');
    out.AppendInt(size);
    out.Append('|');
    out.Append(Hex32(u32(colour)).Text());
    out.Append('|');
    out.Append(Hex32(u32(x)).Text());
    out.Append('|');
    // ParseIntValue reads the sixteen digits back modulo 2^32, so the extra sign digits drop out
    // and a negative y survives the round trip.
    out.Append((String("#") + String::FromHex64(u64(i64(y)), true)).Text());
    return out;
}

bool FontValue::FromText(const char* text) {
    Strings pieces;
    pieces.Split(text, "|");
    pieces.RemoveEmpty();
    if (pieces.Count() < 6 || !(pieces[0] == "FONTv1")) return false;
    face = pieces[1];
    size = ParseIntValue(pieces[2].Text());
    colour = ParseIntValue(pieces[3].Text());
    x = ParseIntValue(pieces[4].Text());
    y = ParseIntValue(pieces[5].Text());
    return true;
}

AspectRatioValue AspectRatioValue::FromText(const char* text) {
    AspectRatioValue v;
    Strings pieces;
    pieces.Split(text, "|");
    if (pieces.Count() >= 1) v.ratio = ParseDouble(pieces[0].Text());
    if (pieces.Count() >= 2) {
        // Only the first letter counts, in either case, so "1.5|portrait" reads as portrait.
        char c = LowerAscii(pieces[1].Text()[0]);
        v.orientation = c == 'p' ? ASPECT_PORTRAIT : c == 'l' ? ASPECT_LANDSCAPE : ASPECT_ANY;
    }
    return v;
}

String AspectRatioValue::ToText() const {
    String out = String::FormatDouble(ratio, ".0.7");
    out.Append('|');
    out.Append(orientation == ASPECT_PORTRAIT ? 'P' : orientation == ASPECT_LANDSCAPE ? 'L' : 'A');
    return out;
}

double AspectRatioValue::GetRatio(int width, int height) const {
    double r = ratio;
    // Also catches NaN.
    if (!(r >= 1e-6)) r = 1.0;
    if (orientation != ASPECT_ANY) return r;
    // A square counts as landscape here. A ratio of 1.5 becomes about 0.667 for 600 x 900 and
    // stays 1.5 for 900 x 600; 0.8 on a square becomes 1.25.
    bool disagrees = (width < height && r >= 1.0) || (width >= height && r < 1.0);
    return disagrees ? 1.0 / r : r;
}

bool FindAspectFraction(double ratio, double& n, double& m) {
    // Going up by the sum n + m finds the lowest terms first: 1.5 matches 3/2 at s = 5, before 6/4
    // at 10. The tolerance is narrow: 1.77778 gives 16/9, 1.7778 finds nothing.
    for (int s = 2; s <= 500; s++) {
        int first = ratio >= 1.0 ? s / 2 : 1;
        int last = ratio >= 1.0 ? s - 1 : (s + 1) / 2;
        for (int a = first; a <= last; a++) {
            int b = s - a;
            if (b == 0) continue;
            if (std::fabs(ratio - double(a) / double(b)) < 1e-5) {
                n = a;
                m = b;
                return true;
            }
        }
    }
    n = ratio;
    m = 1.0;
    return false;
}

String AspectRatioToText(double ratio) {
    double n, m;
    if (FindAspectFraction(ratio, n, m)) return String::Format("%0:.2f:%1:.2f", n, m);
    return String::FormatDouble(ratio, ".0.4");
}

i32 TruncToInt(double v) {
    // NaN fails both comparisons below and would reach the cast, so it is caught first.
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return i32(v);
}
