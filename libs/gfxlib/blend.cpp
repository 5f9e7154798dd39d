// The blend arithmetic. Each mode's channel results are tabulated once from the formulas; each row loop
// is instantiated per mode, so no mode switch runs inside a loop, and uses SSE2 lanes where the
// arithmetic fits them. Every fast path gives exactly the formula's value.
#include "gfxlib/blend.h"

#include "image/memory.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

const char* const BlendModeNames[BlendModeCount] = {
    "Normal",  "Darken",     "Lighten",      "Add",        "Subtract",    "Multiply",
    "Screen",  "Exclusion",  "Difference",   "Negative",   "Color Dodge", "Color Burn",
    "Overlay", "Soft Light", "Medium Light", "Hard Light", "Gamma",
};

namespace {

inline i32 Clamp255(i32 v) {
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

// The formulas on signed 32-bit values; every intermediate stays far below 2^31.
i32 Formula(i32 a, i32 b, int mode) {
    switch (mode) {
    case BLEND_NORMAL:
        return b;
    case BLEND_DARKEN:
        return a < b ? a : b;
    case BLEND_LIGHTEN:
        return a > b ? a : b;
    case BLEND_ADD:
        return a + b;
    case BLEND_SUBTRACT:
        return a - b;
    case BLEND_MULTIPLY:
        return a * b / 255;
    case BLEND_SCREEN:
        return 255 - (255 - a) * (255 - b) / 255;
    case BLEND_EXCLUSION:
        return a + b - (2 * a * b) / 255;
    case BLEND_DIFFERENCE:
        return std::abs(a - b);
    case BLEND_NEGATIVE:
        return 255 - std::abs(255 - a - b);
    case BLEND_COLOR_DODGE:
        return b == 255 || a > 255 - b ? 255 : a * 255 / (255 - b);
    case BLEND_COLOR_BURN:
        return b == 0 || b < 255 - a ? 0 : 255 - (255 - a) * 255 / b;
    case BLEND_OVERLAY:
        return a < 128 ? (2 * a * b) / 255 : 255 - (2 * (255 - a) * (255 - b)) / 255;
    case BLEND_SOFT_LIGHT:
        return a * (a + 2 * b) / 255 - (2 * b * a * a) / 65025;
    case BLEND_MEDIUM_LIGHT:
        if (b <= 127) return (256 * a * b + (128 - b) * (((b + 128) * a * a) >> 8)) >> 15;
        return (b - 128) + (((65536 - (256 - a) * (256 - a)) * (b - 128) + (256 - b) * a * 512) >> 16);
    case BLEND_HARD_LIGHT:
        return b > 127 ? 255 - (2 * (255 - a) * (255 - b)) / 255 : (2 * a * b) / 255;
    case BLEND_GAMMA:
        return i32(std::pow(a / 255.0, std::exp((128 - b) * 0.02)) * 255.4);
    default:
        return 0;
    }
}

// Every channel result of one mode, indexed b * 256 + a. One lookup per channel beats the arithmetic
// of all but the plainest modes and spares Gamma a pow per channel.
struct ModeTable {
    u8 v[256 * 256];
    explicit ModeTable(int mode) {
        for (i32 b = 0; b < 256; ++b)
            for (i32 a = 0; a < 256; ++a) v[b << 8 | a] = u8(Clamp255(Formula(a, b, mode)));
    }
};

// Built on first use of the mode; a function-local static is initialised once even when threads race.
template <int M> const ModeTable& TableOf() {
    static const ModeTable t(M);
    return t;
}

template <int M> inline u32 Pixel(u32 a, u32 b, const u8* t) {
    if constexpr (M == BLEND_NORMAL) return b;
    return u32(t[(b >> 24) << 8 | a >> 24]) << 24 | u32(t[((b >> 8) & 0xFF00) | ((a >> 16) & 0xFF)]) << 16 |
           u32(t[(b & 0xFF00) | ((a >> 8) & 0xFF)]) << 8 | t[(b & 0xFF) << 8 | (a & 0xFF)];
}

template <int M> u32 ChannelOf(u32 a, u32 b) {
    return TableOf<M>().v[(b & 0xFF) << 8 | (a & 0xFF)];
}
template <int M> u32 PixelOf(u32 a, u32 b) {
    return Pixel<M>(a, b, TableOf<M>().v);
}

// Rows of mixes: out[i] = MixPixel(a[i], c[i], weight of i), with one weight for the whole row or one
// per pixel. With SSE2 four pixels go at once on 16-bit lanes; a * (256 - w) + c * w never exceeds
// 255 * 256, so the lanes give exactly the scalar result.
#if defined(__SSE2__)
inline __m128i Mix16(__m128i a, __m128i c, __m128i w) {
    const __m128i v = _mm_sub_epi16(_mm_set1_epi16(256), w);
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, v), _mm_mullo_epi16(c, w)), 8);
}

// Four pixels with the 16-bit weights of the first two in wlo and of the last two in whi.
inline void Mix4(const u32* a, const u32* c, u32* out, __m128i wlo, __m128i whi) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
    const __m128i vc = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c));
    const __m128i lo = Mix16(_mm_unpacklo_epi8(va, zero), _mm_unpacklo_epi8(vc, zero), wlo);
    const __m128i hi = Mix16(_mm_unpackhi_epi8(va, zero), _mm_unpackhi_epi8(vc, zero), whi);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(lo, hi));
}
#endif

void MixRow(const u32* a, const u32* c, u32* out, u32 n, u32 w) {
    u32 i = 0;
#if defined(__SSE2__)
    const __m128i vw = _mm_set1_epi16(i16(w));
    for (; i + 4 <= n; i += 4) Mix4(a + i, c + i, out + i, vw, vw);
#endif
    for (; i < n; ++i) out[i] = MixPixel(a[i], c[i], w);
}

void MixRowMask(const u32* a, const u32* c, u32* out, u32 n, const u8* mask) {
    u32 i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= n; i += 4) {
        u32 m4;
        std::memcpy(&m4, mask + i, 4);
        __m128i w = _mm_unpacklo_epi8(_mm_cvtsi32_si128(i32(m4)), zero); // m0 m1 m2 m3 as 16 bits
        w = _mm_unpacklo_epi16(w, w);                                    // m0 m0 m1 m1 m2 m2 m3 m3
        Mix4(a + i, c + i, out + i, _mm_unpacklo_epi32(w, w), _mm_unpackhi_epi32(w, w));
    }
#endif
    for (; i < n; ++i) out[i] = MixPixel(a[i], c[i], mask[i]);
}

#if defined(__SSE2__)
// The modes whose arithmetic fits byte lanes, sixteen channels at once.
template <int M>
constexpr bool kByteLaneMode =
    M == BLEND_DARKEN || M == BLEND_LIGHTEN || M == BLEND_ADD || M == BLEND_SUBTRACT || M == BLEND_DIFFERENCE;
// And those whose products fit 16-bit lanes, eight channels at once.
template <int M>
constexpr bool kWordLaneMode = M == BLEND_MULTIPLY || M == BLEND_SCREEN || M == BLEND_EXCLUSION ||
                               M == BLEND_NEGATIVE || M == BLEND_OVERLAY || M == BLEND_HARD_LIGHT;
template <int M> constexpr bool kVectorMode = kByteLaneMode<M> || kWordLaneMode<M>;

// x / 255 for x up to 255 * 255, exactly, as (x + 1 + (x >> 8)) >> 8.
inline __m128i Div255(__m128i x) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}

// (2 x a x b) / 255, whose product outgrows 16 bits: with a x b = 255 q + r it is 2 q, plus 1 when
// r >= 128.
inline __m128i TwiceProduct(__m128i a, __m128i b) {
    const __m128i p = _mm_mullo_epi16(a, b);
    const __m128i q = Div255(p);
    const __m128i r = _mm_sub_epi16(p, _mm_mullo_epi16(q, _mm_set1_epi16(255)));
    return _mm_sub_epi16(_mm_add_epi16(q, q), _mm_cmpgt_epi16(r, _mm_set1_epi16(127)));
}

inline __m128i Select(__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// Channels widened to 16 bits, 0 .. 255 each; results may leave that range only upwards, where packing
// clamps them as the formulas do.
template <int M> inline __m128i WordLanes(__m128i a, __m128i b) {
    const __m128i full = _mm_set1_epi16(255);
    if constexpr (M == BLEND_MULTIPLY) return Div255(_mm_mullo_epi16(a, b));
    if constexpr (M == BLEND_SCREEN)
        return _mm_sub_epi16(full, Div255(_mm_mullo_epi16(_mm_sub_epi16(full, a), _mm_sub_epi16(full, b))));
    if constexpr (M == BLEND_EXCLUSION) return _mm_sub_epi16(_mm_add_epi16(a, b), TwiceProduct(a, b));
    if constexpr (M == BLEND_NEGATIVE) {
        const __m128i d = _mm_sub_epi16(_mm_add_epi16(a, b), full);
        return _mm_sub_epi16(full, _mm_max_epi16(d, _mm_sub_epi16(_mm_setzero_si128(), d)));
    }
    const __m128i low = TwiceProduct(a, b);
    const __m128i high = _mm_sub_epi16(full, TwiceProduct(_mm_sub_epi16(full, a), _mm_sub_epi16(full, b)));
    if constexpr (M == BLEND_OVERLAY) return Select(_mm_cmpgt_epi16(a, _mm_set1_epi16(127)), high, low);
    return Select(_mm_cmpgt_epi16(b, _mm_set1_epi16(127)), high, low); // Hard Light
}

template <int M> inline __m128i Vector(__m128i a, __m128i b) {
    if constexpr (M == BLEND_DARKEN) return _mm_min_epu8(a, b);
    if constexpr (M == BLEND_LIGHTEN) return _mm_max_epu8(a, b);
    if constexpr (M == BLEND_ADD) return _mm_adds_epu8(a, b);
    if constexpr (M == BLEND_SUBTRACT) return _mm_subs_epu8(a, b);
    if constexpr (M == BLEND_DIFFERENCE) return _mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a));
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = WordLanes<M>(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
    const __m128i hi = WordLanes<M>(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
    return _mm_packus_epi16(lo, hi);
}
#else
template <int M> constexpr bool kVectorMode = false;
#endif

// The blend of n pixels into c (which may be a or b): by lanes where the mode allows, the rest
// channel by channel through the mode table, bytes in memory order.
template <int M> inline void BlendRun(const u32* a, const u32* b, u32* c, u32 n, const u8* t) {
    u32 i = 0;
#if defined(__SSE2__)
    if constexpr (kVectorMode<M>) {
        for (; i + 4 <= n; i += 4) {
            const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
            const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(c + i), Vector<M>(va, vb));
        }
    }
#endif
    const u8* ab = reinterpret_cast<const u8*>(a);
    const u8* bb = reinterpret_cast<const u8*>(b);
    u8* cb = reinterpret_cast<u8*>(c);
    for (u32 j = 4 * i; j < 4 * n; ++j) cb[j] = t[u32(bb[j]) << 8 | ab[j]];
}

template <int M> void LineOf(const u32* a, const u32* b, u32* out, u32 n) {
    if constexpr (M == BLEND_NORMAL) {
        if (out != b) MemMove(out, b, size_t(n) * 4);
        return;
    }
    BlendRun<M>(a, b, out, n, TableOf<M>().v);
}

// The blended modes are blended a stretch of pixels at a time into this many on the stack, then mixed.
constexpr u32 kChunk = 256;

template <int M> void LineOpacityOf(const u32* a, const u32* b, u32* out, u32 n, u32 w) {
    if constexpr (M == BLEND_NORMAL) return MixRow(a, b, out, n, w);
    const u8* t = TableOf<M>().v;
    u32 c[kChunk];
    for (u32 s = 0; s < n; s += kChunk) {
        const u32 k = n - s < kChunk ? n - s : kChunk;
        BlendRun<M>(a + s, b + s, c, k, t);
        MixRow(a + s, c, out + s, k, w);
    }
}

// No test of the mask: a weight of 0 mixes to a exactly. Normal mixes b straight in.
template <int M> void LineMaskOf(const u32* a, const u32* b, u32* out, u32 n, const u8* mask) {
    if constexpr (M == BLEND_NORMAL) return MixRowMask(a, b, out, n, mask);
    const u8* t = TableOf<M>().v;
    u32 c[kChunk];
    for (u32 s = 0; s < n; s += kChunk) {
        const u32 k = n - s < kChunk ? n - s : kChunk;
        BlendRun<M>(a + s, b + s, c, k, t);
        MixRowMask(a + s, c, out + s, k, mask + s);
    }
}

// One entry per mode of every operation, filled from the templates above.
struct ModeOps {
    u32 (*channel)(u32, u32);
    u32 (*pixel)(u32, u32);
    void (*line)(const u32*, const u32*, u32*, u32);
    void (*lineOpacity)(const u32*, const u32*, u32*, u32, u32);
    void (*lineMask)(const u32*, const u32*, u32*, u32, const u8*);
};

template <int... M> constexpr auto MakeOps(std::integer_sequence<int, M...>) {
    struct Table {
        ModeOps ops[sizeof...(M)];
    };
    return Table{{{ChannelOf<M>, PixelOf<M>, LineOf<M>, LineOpacityOf<M>, LineMaskOf<M>}...}};
}

constexpr auto kOps = MakeOps(std::make_integer_sequence<int, BlendModeCount>());

inline const ModeOps* OpsOf(int mode) {
    return mode >= 0 && mode < BlendModeCount ? &kOps.ops[mode] : nullptr;
}

inline u32 ClampOpacity(i64 opacity) {
    return opacity < 0 ? 0 : opacity > 256 ? 256 : u32(opacity);
}

void CopyUnlessSame(const u32* a, u32* out, u32 n) {
    if (out != a) MemMove(out, a, size_t(n) * 4);
}

} // namespace

u32 BlendChannel(u32 a, u32 b, int mode) {
    const ModeOps* ops = OpsOf(mode);
    return ops ? ops->channel(a, b) : 0;
}

u32 BlendPixel(u32 a, u32 b, int mode) {
    const ModeOps* ops = OpsOf(mode);
    return ops ? ops->pixel(a, b) : 0;
}

u32 BlendPixelOpacity(u32 a, u32 b, int mode, u32 opacity) {
    return MixPixel(a, BlendPixel(a, b, mode), ClampOpacity(opacity));
}

u32 BlendChannelOpacity(u32 a, u32 b, int mode, u32 opacity) {
    const u32 w = ClampOpacity(opacity);
    return (a * (256 - w) + BlendChannel(a, b, mode) * w) >> 8;
}

void BlendLine(const u32* a, const u32* b, u32* out, u32 n, int mode) {
    if (const ModeOps* ops = OpsOf(mode))
        ops->line(a, b, out, n);
    else
        MemSet(out, 0, size_t(n) * 4);
}

void BlendLineOpacity(const u32* a, const u32* b, u32* out, u32 n, int mode, int opacity) {
    const u32 w = ClampOpacity(opacity);
    if (w == 256) return BlendLine(a, b, out, n, mode);
    if (w == 0) return CopyUnlessSame(a, out, n);
    if (const ModeOps* ops = OpsOf(mode)) return ops->lineOpacity(a, b, out, n, w);
    // An unknown mode blends to 0, which the opacity then mixes in.
    for (u32 i = 0; i < n; ++i) out[i] = MixPixel(a[i], 0, w);
}

void BlendLineMask(const u32* a, const u32* b, u32* out, u32 n, int mode, const u8* mask) {
    if (const ModeOps* ops = OpsOf(mode)) return ops->lineMask(a, b, out, n, mask);
    for (u32 i = 0; i < n; ++i) out[i] = mask[i] ? MixPixel(a[i], 0, mask[i]) : a[i];
}
