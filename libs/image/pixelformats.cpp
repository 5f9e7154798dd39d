// The pixel-format table and the single-value converters between any two of its rows.
#include "image/pixelformats.h"

#include <algorithm>

// clang-format off
const KelPixelFormat KelPixelFormats[PF_COUNT] = {
    // bpp bpc ch colour alpha kind          name                      short name
    {0,  0,  0, 0, 0, PFK_NONE,      nullptr,                  nullptr},
    {0,  0,  0, 0, 0, PFK_NONE,      nullptr,                  nullptr},
    {1,  1,  1, 1, 0, PFK_PALETTE,   "2 colors paletted",      "2 colors"},
    {2,  2,  1, 1, 0, PFK_PALETTE,   "4 colors paletted",      "4 colors"},
    {4,  4,  1, 1, 0, PFK_PALETTE,   "16 colors paletted",     "16 colors"},
    {8,  8,  1, 1, 0, PFK_PALETTE,   "256 colors paletted",    "256 colors"},
    // The stray colour-channel count of this unused row is part of the table as it has always been.
    {0,  0,  0, 1, 0, PFK_NONE,      nullptr,                  nullptr},
    {1,  1,  1, 1, 0, PFK_GRAY,      "1 bit grayscale",        nullptr},
    {2,  2,  1, 1, 0, PFK_GRAY,      "2 bit grayscale",        nullptr},
    {4,  4,  1, 1, 0, PFK_GRAY,      "4 bit grayscale",        nullptr},
    {8,  8,  1, 1, 0, PFK_GRAY,      "8 bit grayscale",        nullptr},
    {16, 16, 1, 1, 0, PFK_GRAY,      "16 bit grayscale",       nullptr},
    {16, 8,  2, 1, 1, PFK_ALPHAGRAY, "8 bit alpha-grayscale",  nullptr},
    {32, 16, 2, 1, 1, PFK_ALPHAGRAY, "16 bit alpha-grayscale", nullptr},
    {16, 4,  3, 3, 0, PFK_RGB,       "12 bit RGB (444)",       nullptr},
    {16, 4,  4, 3, 1, PFK_ARGB,      "16 bit ARGB (4444)",     nullptr},
    {16, 5,  3, 3, 0, PFK_RGB,       "15 bit RGB (555)",       nullptr},
    {16, 5,  4, 3, 1, PFK_ARGB,      "16 bit ARGB (1555)",     nullptr},
    {16, 5,  3, 3, 0, PFK_RGB,       "16 bit RGB (565)",       nullptr},
    {24, 8,  3, 3, 0, PFK_BGR,       "24 bit BGR",             "24 bit RGB"},
    {24, 8,  3, 3, 0, PFK_RGB,       "24 bit RGB",             nullptr},
    {32, 8,  3, 3, 0, PFK_RGB,       "32 bit RGB",             "24 bit RGB"},
    {32, 8,  4, 3, 1, PFK_ARGB,      "32 bit ARGB",            nullptr},
    {32, 8,  4, 4, 0, PFK_CMYK,      "32 bit CMYK",            "CMYK"},
    {48, 16, 3, 3, 0, PFK_BGR,       "48 bit BGR",             "48 bit RGB"},
    {48, 16, 3, 3, 0, PFK_RGB,       "48 bit RGB",             nullptr},
    {64, 16, 3, 3, 0, PFK_RGB,       "64 bit RGB",             "48 bit RGB"},
    {64, 16, 4, 3, 1, PFK_ARGB,      "64 bit ARGB",            nullptr},
    {64, 16, 4, 4, 0, PFK_CMYK,      "64 bit CMYK",            nullptr},
};

// Rows: the wanted kind, columns: the candidate's kind (both 1-7).
static const u8 kKindCost[7][7] = {
    {9, 3, 4, 0, 0, 1, 5},
    {9, 0, 1, 2, 2, 3, 5},
    {9, 2, 0, 3, 3, 1, 5},
    {9, 4, 5, 0, 0, 1, 3},
    {9, 4, 5, 0, 0, 2, 3},
    {9, 5, 4, 1, 2, 0, 3},
    {9, 4, 5, 1, 3, 2, 0},
};
// clang-format on

const KelPixelFormat& PixelFormatInfo(u32 format) {
    return format < PF_COUNT ? KelPixelFormats[format] : KelPixelFormats[0];
}

// Lower is better. Column 1 is 9 in every row, so a palette candidate costs most even when a
// palette is wanted. Wanting kind 2 and being offered kind 4 reads row 1, column 3, which is 2.
u32 PixelKindCost(u32 wanted, u32 candidate) {
    // Format choice adds bit-width penalties below 1 << 16, so an unknown kind must outweigh every real one.
    if (wanted < 1 || wanted > 7 || candidate < 1 || candidate > 7) return 999;
    return kKindCost[wanted - 1][candidate - 1];
}

namespace {

constexpr u32 Grey(u32 g, u32 a = 255) {
    // The multiplication copies g into the red, green and blue bytes, so g must not exceed 255:
    // 0x55 gives 0xFF555555.
    return a << 24 | g * 0x010101u;
}

constexpr u32 Pack(u32 a, u32 r, u32 g, u32 b) {
    // Nothing is masked here; a value above 255 would spill into the channel above it.
    return a << 24 | r << 16 | g << 8 | b;
}

// Channels widened to 16 bits; the common ground of ConvertPixel.
struct Wide {
    // Each value is 0 to 65535, kept in 32 bits so that the weighted grey sum in Encode cannot
    // overflow.
    u32 r, g, b, a;
};

// Turns an ink x plus black k into light, stopping at 0. The test comes before the subtraction
// because unsigned values would wrap: with full 255, 100 and 50 give 105, while 200 and 100 give
// 0.
u32 SubClamp(u32 full, u32 x, u32 k) {
    return x + k >= full ? 0 : full - x - k;
}

// Spreads a raw value over the 16-bit range, so that the largest value of a channel becomes 65535.
// Palette formats are read as grey ramps because no palette is passed in. On false the colour
// channels of w are unset and must not be used.
bool Decode(u64 v, u32 from, Wide& w) {
    // Formats without alpha count as opaque; cases that carry alpha overwrite this.
    w.a = 0xFFFF;
    const u32 lo = u32(v);
    auto grey = [&](u32 g) { w.r = w.g = w.b = g; };
    auto word = [&](int i) { return u32(v >> (16 * i)) & 0xFFFF; };
    switch (from) {
    case 2:
    case 7:
        grey((lo & 1) * 65535);
        break;
    case 3:
    case 8:
        // The factor is 65535 divided by the channel's maximum: 65535 / 3 = 21845 here, 65535 / 15
        // = 4369 for four bits and 65535 / 255 = 257 for eight.
        grey((lo & 3) * 21845);
        break;
    case 4:
    case 9:
        grey((lo & 15) * 4369);
        break;
    case 5:
    case 10:
        grey((lo & 255) * 257);
        break;
    case 11:
        grey(lo & 0xFFFF);
        break;
    case 12:
        grey((lo & 255) * 257);
        w.a = ((lo >> 8) & 255) * 257;
        break;
    case 13:
        grey(lo & 0xFFFF);
        w.a = lo >> 16;
        break;
    case 14:
    case 15:
        w.b = (lo & 15) * 4369;
        w.g = ((lo >> 4) & 15) * 4369;
        w.r = ((lo >> 8) & 15) * 4369;
        if (from == 15) w.a = ((lo >> 12) & 15) * 4369;
        break;
    case 16:
    case 17:
        // 33825 is 0x8421, which repeats the five bits four times over 20 bits; the shift keeps
        // the top 16. So 31 gives 1048575 >> 4 = 65535, and 16 gives 33825.
        w.b = ((lo & 31) * 33825) >> 4;
        w.g = (((lo >> 5) & 31) * 33825) >> 4;
        w.r = (((lo >> 10) & 31) * 33825) >> 4;
        // A single alpha bit means fully opaque or fully transparent.
        if (from == 17) w.a = (lo >> 15) & 1 ? 0xFFFF : 0;
        break;
    case 18:
        w.b = ((lo & 31) * 33825) >> 4;
        // Six bits repeated four times fill 24 bits: 63 * 266305 = 16777215, and >> 8 leaves
        // 65535.
        w.g = (((lo >> 5) & 63) * 266305) >> 8;
        w.r = (((lo >> 11) & 31) * 33825) >> 4;
        break;
    case 19:
        w.r = (lo & 255) * 257;
        w.g = ((lo >> 8) & 255) * 257;
        w.b = ((lo >> 16) & 255) * 257;
        break;
    case 20:
    case 21:
    case 22:
    case 23: {
        // These formats have eight bits per channel, so going through PixelToARGB loses nothing in
        // 20 to 22. It also supplies alpha 255 for 20 and 21 and has already turned the inks of 23
        // into RGB.
        const u32 argb = PixelToARGB(lo, from);
        w.b = (argb & 255) * 257;
        w.g = ((argb >> 8) & 255) * 257;
        w.r = ((argb >> 16) & 255) * 257;
        w.a = (argb >> 24) * 257;
        break;
    }
    case 24:
        w.r = word(0);
        w.g = word(1);
        w.b = word(2);
        break;
    case 25:
    case 26:
    case 27:
        w.b = word(0);
        w.g = word(1);
        w.r = word(2);
        // In 25 and 26 the top word is ignored and alpha stays opaque.
        if (from == 27) w.a = word(3);
        break;
    case 28:
        // Words 0 to 2 hold the inks that reduce red, green and blue; word 3 holds black, which
        // reduces all three.
        w.r = SubClamp(65535, word(0), word(3));
        w.g = SubClamp(65535, word(1), word(3));
        w.b = SubClamp(65535, word(2), word(3));
        break;
    default:
        return false;
    }
    return true;
}

// The reverse of Decode. Channels are narrowed by dropping low bits without rounding, so a value
// that Decode widened from the same layout comes back unchanged. Alpha is lost where the target
// has none, and an unknown target gives 0.
u64 Encode(const Wide& w, u32 to) {
    // Grey weights out of 64; the sum stays below 1 << 22.
    const u32 s = 16 * w.b + 27 * w.g + 21 * w.r;
    auto words = [](u64 w0, u64 w1, u64 w2, u64 w3) { return w0 | w1 << 16 | w2 << 32 | w3 << 48; };
    switch (to) {
    case 2:
    case 7:
        // The sum has 22 bits, so a shift of 22 minus the wanted depth leaves that many bits.
        // White is 64 * 65535 = 4194240, which gives 1 here and 255 with >> 14.
        return s >> 21;
    case 3:
    case 8:
        return s >> 20;
    // 18 rather than 19: four bits of a sum below 1 << 22, so that white stays 15.
    case 4:
    case 9:
        return s >> 18;
    case 5:
    case 10:
        return s >> 14;
    case 11:
        return s >> 6;
    case 12:
        return (s >> 14) | (w.a >> 8) << 8;
    case 13:
        return u64(s >> 6) | u64(w.a) << 16;
    case 14:
        return (w.b >> 12) | (w.g >> 12) << 4 | (w.r >> 12) << 8;
    case 15:
        return (w.b >> 12) | (w.g >> 12) << 4 | (w.r >> 12) << 8 | (w.a >> 12) << 12;
    case 16:
        return (w.b >> 11) | (w.g >> 11) << 5 | (w.r >> 11) << 10;
    case 17:
        // Alpha of 32768 or more sets the bit.
        return (w.b >> 11) | (w.g >> 11) << 5 | (w.r >> 11) << 10 | (w.a >> 15) << 15;
    case 18:
        return (w.b >> 11) | (w.g >> 10) << 5 | (w.r >> 11) << 11;
    case 19:
        return (w.r >> 8) | (w.g >> 8) << 8 | (w.b >> 8) << 16;
    case 20:
    case 21:
        return (w.b >> 8) | (w.g >> 8) << 8 | (w.r >> 8) << 16;
    case 22:
        return Pack(w.a >> 8, w.r >> 8, w.g >> 8, w.b >> 8);
    case 23:
        return ARGBToPixel(Pack(0xFF, w.r >> 8, w.g >> 8, w.b >> 8), 23);
    case 24:
        return words(w.r, w.g, w.b, 0);
    case 25:
    case 26:
        return words(w.b, w.g, w.r, 0);
    case 27:
        return words(w.b, w.g, w.r, w.a);
    case 28: {
        // The brightest channel sets black, and the inks hold only the difference from it. For
        // 40000, 30000, 20000 the inks are 0, 10000, 20000 and black is 25535; Decode gives back
        // exactly the same colour.
        const u32 m = std::max({w.r, w.g, w.b});
        return words(m - w.r, m - w.g, m - w.b, 65535 - m);
    }
    default:
        return 0;
    }
}

} // namespace

// Reduces to eight bits per channel. The argument holds 32 bits, so the 48 and 64 bit formats 24
// to 28 are not handled and give 0, as unknown ids do; ConvertPixel takes those.
u32 PixelToARGB(u32 v, u32 format) {
    switch (format) {
    case 2:
    case 7:
        return v & 1 ? 0xFFFFFFFFu : 0xFF000000u;
    case 3:
    case 8:
        return Grey((v & 3) * 0x55);
    case 4:
    case 9:
        return Grey((v & 15) * 0x11);
    case 5:
    case 10:
        return Grey(v & 255);
    case 11:
        // Only the high byte of a 16-bit grey is kept.
        return Grey((v >> 8) & 255);
    case 12:
        return Grey(v & 255, (v >> 8) & 255);
    case 13:
        return Grey((v >> 8) & 255, v >> 24);
    case 14:
    case 15: {
        const u32 a = format == 15 ? ((v >> 12) & 15) * 17 : 255;
        return Pack(a, ((v >> 8) & 15) * 17, ((v >> 4) & 15) * 17, (v & 15) * 17);
    }
    case 16:
    case 17: {
        const u32 a = format == 17 && !(v & 0x8000) ? 0 : 255;
        // Multiplying by 33 repeats the five bits, and the shift keeps the top eight of ten: 31
        // gives 1023 >> 2 = 255, 16 gives 528 >> 2 = 132.
        return Pack(a, (((v >> 10) & 31) * 33) >> 2, (((v >> 5) & 31) * 33) >> 2, ((v & 31) * 33) >> 2);
    }
    case 18:
        return Pack(255, (((v >> 11) & 31) * 33) >> 2, (((v >> 5) & 63) * 65) >> 4, ((v & 31) * 33) >> 2);
    case 19:
        // Format 19 has red in its low byte, so red and blue trade places: 0x0000FF becomes
        // 0xFFFF0000.
        return 0xFF000000u | (v & 255) << 16 | (v & 0xFF00) | ((v >> 16) & 255);
    case 20:
    case 21:
        // The top byte is overwritten, so whatever it held does not matter.
        return v | 0xFF000000u;
    case 22:
        return v;
    case 23: {
        const u32 k = v >> 24;
        return Pack(255, SubClamp(255, v & 255, k), SubClamp(255, (v >> 8) & 255, k),
                    SubClamp(255, (v >> 16) & 255, k));
    }
    default:
        return 0;
    }
}

// Takes the same targets as PixelToARGB and returns 0 for others. White gives s = 64 * 255 =
// 16320, a 14-bit sum, so the grey cases shift by 14 minus the depth.
u32 ARGBToPixel(u32 argb, u32 format) {
    const u32 a = argb >> 24, r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
    // Grey weights out of 64.
    const u32 s = 21 * r + 27 * g + 16 * b;
    switch (format) {
    case 2:
    case 7:
        // Pure green has s = 6885 and grey 107, so it becomes 0.
        return (s >> 6) >= 128 ? 1 : 0;
    case 3:
    case 8:
        return s >> 12;
    case 4:
    case 9:
        return s >> 10;
    case 5:
    case 10:
        return s >> 6;
    // Weights out of 257, so that white gives 65535.
    case 11:
        return 84 * r + 108 * g + 65 * b;
    case 12:
        return (s >> 6) | a << 8;
    case 13:
        // a * 257 widens alpha so that 255 becomes 65535.
        return (84 * r + 108 * g + 65 * b) | (a * 257) << 16;
    case 14:
        return (b >> 4) | (g >> 4) << 4 | (r >> 4) << 8;
    case 15:
        return (b >> 4) | (g >> 4) << 4 | (r >> 4) << 8 | (a >> 4) << 12;
    case 16:
        return (b >> 3) | (g >> 3) << 5 | (r >> 3) << 10;
    case 17:
        return (b >> 3) | (g >> 3) << 5 | (r >> 3) << 10 | (a >> 7) << 15;
    case 18:
        return (b >> 3) | (g >> 2) << 5 | (r >> 3) << 11;
    case 19:
        return r | g << 8 | b << 16;
    case 20:
    case 21:
    case 22:
        // Returned whole, so for 20 and 21 the top byte still carries the alpha, where Encode
        // leaves it zero.
        return argb;
    case 23: {
        // The 8-bit form of the split in Encode: 200, 100, 50 gives inks 0, 100, 150 and black 55,
        // and PixelToARGB turns that back into 200, 100, 50.
        const u32 m = std::max({r, g, b});
        return (m - r) | (m - g) << 8 | (m - b) << 16 | (255 - m) << 24;
    }
    default:
        return 0;
    }
}

// Works through 16-bit channels rather than ARGB32 so that deep formats keep their precision.
// Equal formats return the value untouched, unused bits included.
u64 ConvertPixel(u64 value, u32 from, u32 to) {
    if (from == to) return value;
    Wide w;
    if (!Decode(value, from, w)) return 0;
    return Encode(w, to);
}

bool SameFormatIgnoringAlpha(u32 a, u32 b) {
    if (a == b) return true;
    // Sorting the ids makes the argument order irrelevant. Each pair has the same colour layout
    // and differs only in whether the top bits are alpha.
    const u32 lo = std::min(a, b), hi = std::max(a, b);
    return (lo == 21 && hi == 22) || (lo == 14 && hi == 15) || (lo == 16 && hi == 17) ||
           (lo == 26 && hi == 27);
}
