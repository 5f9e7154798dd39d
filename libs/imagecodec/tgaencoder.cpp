/*
 * Writes uncompressed TGA files: the 18-byte header, then each row's bytes exactly as the ScanLine
 * holds them. No ID field or colour map is written, so the pixels follow the header directly.
 * WriteHeader must come first, and rows must arrive from the top down.
 */
#include "image/pixelformats.h"
#include "imagecodec/codeclog.h"
#include "imagecodec/tga_private.h"

using namespace tga;

namespace {

const u32 kTgaFormats[] = {PF_GRAY8, PF_RGB24, PF_RGB32, PF_ARGB32};
const char kWriteError[] = "File write error";

} // namespace

u32 TgaEncoder::GetFormatCount() {
    return sizeof kTgaFormats / sizeof kTgaFormats[0];
}

const u32* TgaEncoder::GetFormats() {
    return kTgaFormats;
}

bool TgaEncoder::WriteHeader() {
    u8 h[kHeaderSize] = {};
    const u32 format = info_->pixelFormat;
    h[2] = format == PF_GRAY8 ? kGrey : kTrueColour;
    // Sizes go low byte first: a width of 300, 0x012C, is stored as 0x2C, 0x01.
    h[12] = u8(info_->width);
    h[13] = u8(info_->width >> 8);
    h[14] = u8(info_->height);
    h[15] = u8(info_->height >> 8);
    h[16] = u8(PixelFormatInfo(format).bitsPerPixel);
    // Rows go top row first; ARGB also declares its 8 alpha bits.
    h[17] = format == PF_ARGB32 ? 0x28 : 0x20;
    if (!WriteAll(h, kHeaderSize)) return Report(kCodecError, kWriteError);
    return true;
}

bool TgaEncoder::WriteRow(const ScanLine& line) {
    if (!WriteAll(line.GetData(), u32(line.GetByteCount()))) return Report(kCodecError, kWriteError);
    return true;
}
