// The blend arithmetic. Each mode's channel results are tabulated once from the formulas, and each row
// loop is instantiated per mode, so no mode switch runs inside a loop.
#include "gfxlib/blend.h"

#include "image/memory.h"

#include <cmath>
#include <cstdlib>
#include <utility>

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

template <int M> void LineOf(const u32* a, const u32* b, u32* out, u32 n) {
    const u8* t = TableOf<M>().v;
    for (u32 i = 0; i < n; ++i) out[i] = Pixel<M>(a[i], b[i], t);
}

template <int M> void LineOpacityOf(const u32* a, const u32* b, u32* out, u32 n, u32 w) {
    const u8* t = TableOf<M>().v;
    for (u32 i = 0; i < n; ++i) out[i] = MixPixel(a[i], Pixel<M>(a[i], b[i], t), w);
}

// No test of the mask: a weight of 0 mixes to a exactly, and a branch on painted masks costs more than
// it saves. Normal mixes b straight in.
template <int M> void LineMaskOf(const u32* a, const u32* b, u32* out, u32 n, const u8* mask) {
    const u8* t = TableOf<M>().v;
    for (u32 i = 0; i < n; ++i) out[i] = MixPixel(a[i], Pixel<M>(a[i], b[i], t), mask[i]);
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
