// The pixel-format table and the converters between raw pixel values.
#pragma once

#include "image/types.h"

enum PixelFormatKind : u32 {
    PFK_NONE = 0,
    PFK_PALETTE = 1,
    PFK_GRAY = 2,
    PFK_ALPHAGRAY = 3,
    PFK_RGB = 4,
    PFK_BGR = 5,
    PFK_ARGB = 6,
    PFK_CMYK = 7,
};

struct KelPixelFormat {
    u32 bitsPerPixel;
    u32 bitsPerChannel;
    u32 channels;
    u32 colourChannels;
    u32 hasAlpha;
    u32 kind;
    const char* name;
    const char* shortName;
};

enum : u32 {
    PF_COUNT = 29,
    PF_GRAY8 = 10,
    PF_BGR24 = 19,
    PF_RGB24 = 20,
    PF_RGB32 = 21,
    PF_ARGB32 = 22,
    PF_CMYK32 = 23,
};

extern const KelPixelFormat KelPixelFormats[PF_COUNT];

// The row of an id, or the empty row 0 for ids outside the table.
const KelPixelFormat& PixelFormatInfo(u32 format);

// Cost of offering a format of kind `candidate` when kind `wanted` is asked for (kinds 1-7).
u32 PixelKindCost(u32 wanted, u32 candidate);

u32 PixelToARGB(u32 value, u32 format);
u32 ARGBToPixel(u32 argb, u32 format);
u64 ConvertPixel(u64 value, u32 from, u32 to);
bool SameFormatIgnoringAlpha(u32 a, u32 b);

// Converts `count` pixels of one row. `palette` (ARGB32 entries) is used for palette formats only.
void ConvertScanline(const u8* src, u8* dst, u32 srcFormat, u32 dstFormat, i32 count, const u32* palette);
