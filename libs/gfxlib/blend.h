// Blend modes: how an effect pixel b is laid over a base pixel a, channel by channel on 8-bit values,
// alone, mixed by an opacity, or mixed by a per-pixel mask. The alpha channel is blended like the others.
#pragma once

#include "image/types.h"

// An index into BlendModeNames; numbers outside 0 .. BlendModeCount - 1 give 0 in every channel.
using BlendMode = int;

enum : int {
    BLEND_NORMAL = 0,
    BLEND_DARKEN,
    BLEND_LIGHTEN,
    BLEND_ADD,
    BLEND_SUBTRACT,
    BLEND_MULTIPLY,
    BLEND_SCREEN,
    BLEND_EXCLUSION,
    BLEND_DIFFERENCE,
    BLEND_NEGATIVE,
    BLEND_COLOR_DODGE,
    BLEND_COLOR_BURN,
    BLEND_OVERLAY,
    BLEND_SOFT_LIGHT,
    BLEND_MEDIUM_LIGHT,
    BLEND_HARD_LIGHT,
    BLEND_GAMMA,
};

constexpr int BlendModeCount = 17;

// The names in mode order; the parameter language and the engine's blend list refer to them by index.
extern const char* const BlendModeNames[BlendModeCount];

// One 8-bit channel (a and b in 0 .. 255).
u32 BlendChannel(u32 a, u32 b, int mode);
// ARGB32 words, all four channels.
u32 BlendPixel(u32 a, u32 b, int mode);
// The blend, then per channel (a * (256 - opacity) + blend * opacity) >> 8; opacity 0 .. 256.
u32 BlendPixelOpacity(u32 a, u32 b, int mode, u32 opacity);
u32 BlendChannelOpacity(u32 a, u32 b, int mode, u32 opacity);

// out may be a or b.
void BlendLine(const u32* a, const u32* b, u32* out, u32 n, int mode);
// Opacity 256 is the plain blend, 0 leaves a.
void BlendLineOpacity(const u32* a, const u32* b, u32* out, u32 n, int mode, int opacity);
// Mask 0 leaves a; in Normal mode the mask weight mixes a and b directly, so 255 is not quite b.
void BlendLineMask(const u32* a, const u32* b, u32* out, u32 n, int mode, const u8* mask);

// The mix of two ARGB32 words with weight w (0 keeps x, 256 gives y), two channels per multiply.
inline u32 MixPixel(u32 x, u32 y, u32 w) {
    const u32 v = 256 - w;
    const u32 rb = (((x & 0xFF00FFu) * v + (y & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
    const u32 ag = (((x >> 8) & 0xFF00FFu) * v + ((y >> 8) & 0xFF00FFu) * w) & 0xFF00FF00u;
    return rb | ag;
}
