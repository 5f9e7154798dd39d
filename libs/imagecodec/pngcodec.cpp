/*
 * Hands out new PNG decoders and encoders, and vets ICC profiles by their header bytes.
 */
#include "imagecodec/pngcodec.h"

FormatDecoder* PngCodec::CreateDecoder() {
    return new PngDecoder;
}

FormatEncoder* PngCodec::CreateEncoder() {
    return new PngEncoder;
}

FormatCodec* CreatePngCodec() {
    return new PngCodec;
}

bool IccProfileSuitsPng(const u8* profile, u32 size, bool grey) {
    if (!profile || size < 132) return false;
    // The profile stores its own size big-endian: 00 00 02 0C reads as 524, and a truncated or
    // padded profile is refused.
    const u32 declared = u32(profile[0]) << 24 | u32(profile[1]) << 16 | u32(profile[2]) << 8 | profile[3];
    if (declared != size) return false;
    if (profile[36] != 'a' || profile[37] != 'c' || profile[38] != 's' || profile[39] != 'p') return false;
    const u8* space = profile + 16;
    if (grey) return space[0] == 'G' && space[1] == 'R' && space[2] == 'A' && space[3] == 'Y';
    return space[0] == 'R' && space[1] == 'G' && space[2] == 'B' && space[3] == ' ';
}
