#include "image/kelstring.h"

#include "image/memory.h"

#include <cstring>

namespace {

// The position of c in set, or -1; NUL is never a member.
inline i32 IndexIn(const char* set, char c) {
    if (!c || !set) return -1;
    const char* hit = std::strchr(set, c);
    return hit ? i32(hit - set) : -1;
}

} // namespace

String String::PopToken(const char* separators, const char* quotes, int flags) {
    if (!text) Reserve(0);
    if (!quotes) quotes = "";
    char* t = text;
    u32 depth = 0;
    u32 q = 0; // position in quotes of the character that opened the outermost stretch
    u32 i = 0;
    for (; t[i]; i++) {
        char c = t[i];
        bool inQuotes = depth > 0;
        if (IndexIn(separators, c) >= 0) {
            if ((flags & kCollapseDoubled) && t[i + 1] == c) {
                // Drop the second of the pair; the loop then steps past the kept one.
                std::memmove(t + i + 1, t + i + 2, std::strlen(t + i + 2) + 1);
                continue;
            }
            if (!inQuotes) break;
        } else if (!inQuotes) {
            i32 k = IndexIn(quotes, c);
            if (k >= 0) {
                depth = 1;
                q = u32(k);
            }
            continue;
        }
        // Partner pairs sit at 2k and 2k + 1. At odd depth the partner is tried first, so a quote that is
        // its own partner closes rather than nests.
        bool odd = depth & 1;
        if (c == quotes[q ^ (odd ? 1 : 0)])
            depth = odd ? depth - 1 : depth + 1;
        else if (c == quotes[q ^ (odd ? 0 : 1)])
            depth = odd ? depth + 1 : depth - 1;
    }
    if (!t[i]) return String();

    String result;
    if (flags & kPopFirst) {
        result = String(t, i);
        // The rest moves down over the token and its separator.
        std::memmove(t, t + i + 1, std::strlen(t + i + 1) + 1);
    } else {
        result = String(t + i + 1);
        t[i] = 0;
    }
    return result;
}

String String::Replace(const char* from, const char* to, bool caseSensitive) const {
    u32 fromLen = StrLen(from);
    if (fromLen == 0) return *this;
    u32 toLen = StrLen(to);
    const char* t = Text();
    u32 len = StrLen(t);

    // Count first so the result is built in one block.
    u64 hits = 0;
    for (u32 i = 0; i + fromLen <= len;) {
        if (TextEqual(t + i, from, fromLen, caseSensitive)) {
            hits++;
            i += fromLen;
        } else {
            i++;
        }
    }
    if (hits == 0) return *this;

    u64 outLen = u64(len) + hits * toLen - hits * fromLen;
    String r;
    r.Reserve(u32(outLen));
    char* out = r.PtrAt(0);
    u32 i = 0;
    while (i < len) {
        if (i + fromLen <= len && TextEqual(t + i, from, fromLen, caseSensitive)) {
            MemCopy(out, to, toLen);
            out += toLen;
            i += fromLen;
        } else {
            *out++ = t[i++];
        }
    }
    *out = 0;
    return r;
}
