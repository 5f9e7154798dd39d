/*
 * Hashes byte ranges to 32 bits and decodes base64 text through a lookup table built at compile
 * time.
 */
#include "image/hash.h"

#include <array>
#include <bit>
#include <cstring>

u32 HashBytes(const u8* p, size_t n) {
    u32 h = u32(n), sum = 0;
    size_t left = n;
    while (left) {
        u32 w;
        if (left >= 4) {
            // Building the word from single bytes gives the same hash on every host and needs no
            // alignment.
            w = u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24;
            p += 4;
            left -= 4;
        } else {
            w = *p++;
            left--;
        }
        const u32 t = (w - sum) ^ h;
        sum += w;
        // The rotation depends on the data. For the single byte 2, h starts at 1, t is 2 ^ 1 = 3,
        // and rotating by 22 gives 0x00C00000.
        h = std::rotl(t, int((t + 19) & 31));
    }
    return h;
}

u32 HashString(const char* s) {
    return HashBytes(reinterpret_cast<const u8*>(s), std::strlen(s));
}

namespace {

// Cannot clash with a letter's value, which is 0 to 63.
constexpr u8 kNotBase64 = 0xFF;

constexpr std::array<u8, 256> MakeBase64Table() {
    std::array<u8, 256> t{};
    for (auto& v : t) v = kNotBase64;
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (u8 i = 0; i < 64; i++) t[u8(alphabet[i])] = i;
    return t;
}

constexpr std::array<u8, 256> kBase64Value = MakeBase64Table();

} // namespace

size_t Base64Decode(const char* text, u8* out) {
    const u8* s = reinterpret_cast<const u8*>(text);
    u8* o = out;
    u32 bits = 0; // the letters of the current group, 6 bits each
    // After the loop this tells how many bytes are still owed. "TQ" leaves bits = 19 << 6 | 16 =
    // 1232, and 1232 >> 4 = 77 is 'M'.
    int letters = 0;
    for (;; s++) {
        // The terminating NUL is outside the alphabet too, so it ends the loop without a length
        // check.
        const u8 v = kBase64Value[*s];
        if (v == kNotBase64) break;
        bits = bits << 6 | v;
        if (++letters == 4) {
            o[0] = u8(bits >> 16);
            o[1] = u8(bits >> 8);
            o[2] = u8(bits);
            o += 3;
            bits = 0;
            letters = 0;
        }
    }
    // A partial group: two letters hold one whole byte, three hold two; one letter holds none.
    if (letters == 2) {
        *o++ = u8(bits >> 4);
    } else if (letters == 3) {
        *o++ = u8(bits >> 10);
        *o++ = u8(bits >> 2);
    }
    return size_t(o - out);
}
