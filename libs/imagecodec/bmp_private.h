// BMP on disk (all fields little-endian) and the decoder and encoder that work on it.
#pragma once

#include <vector>

#include "imagecodec/formatcodec.h"

namespace bmp {

constexpr u32 kFileHeaderSize = 14;
// The file header and the info-header size field.
constexpr u32 kPreambleSize = 18;
constexpr u32 kInfoHeaderSize = 40;
constexpr u32 kInfoHeaderWithMasksSize = 56;
constexpr u32 kOs2HeaderSize = 12;
// Version 4 and 5 headers: the 40-byte header, the four masks, then colour-space fields unused here.
constexpr u32 kV4HeaderSize = 108;
constexpr u32 kV5HeaderSize = 124;
// The 36 bytes after the size field of a 40- or 56-byte info header.
constexpr u32 kInfoFieldsSize = 36;

enum Compression : u32 { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

// Sides beyond this are refused before anything is sized by them, so row sizes stay far inside 32 bits.
constexpr u32 kMaxSide = 1u << 24;

inline u16 Le16(const u8* p) {
    return u16(p[0] | p[1] << 8);
}
inline u32 Le32(const u8* p) {
    return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24;
}
inline void PutLe16(u8* p, u32 v) {
    p[0] = u8(v);
    p[1] = u8(v >> 8);
}
inline void PutLe32(u8* p, u32 v) {
    for (int i = 0; i < 4; ++i) p[i] = u8(v >> (8 * i));
}

// Rows are padded to whole 32-bit words.
inline u64 PaddedRowSize(u64 width, u32 bitsPerPixel) {
    return (width * bitsPerPixel + 31) / 32 * 4;
}

// Rewrites 32-bit pixels with arbitrary bit-field masks, in place, as blue, green, red and alpha
// bytes. masks are in that order; a channel without a mask reads 0. False when red, green and blue
// have no bits or a mask is not one run of bits.
bool UnpackMaskedPixels(u8* row, u32 width, const u32 masks[4]);

} // namespace bmp

class BmpDecoder : public FormatDecoder {
public:
    bool ReadHeader(int level) override;
    bool ReadRow(u32 row, ScanLine& line) override;

protected:
    void DoClose() override;

private:
    bool ReadColourTable();
    bool DecodeRle8();

    u32 headerSize_ = 0;
    i32 width_ = 0;
    i32 height_ = 0;
    u32 planes_ = 0;
    u32 bitsPerPixel_ = 0;
    u32 compression_ = 0;
    u32 xPixelsPerMetre_ = 0;
    u32 yPixelsPerMetre_ = 0;
    u32 coloursUsed_ = 0;
    u32 redMask_ = 0, greenMask_ = 0, blueMask_ = 0, alphaMask_ = 0;
    u32 dataOffset_ = 0;
    bool bottomUp_ = true;
    bool grey_ = false;
    // Entries blue, green, red as read; 3 or 4 bytes each in the file.
    std::vector<u8> colourTable_;
    u32 colourCount_ = 0;
    // The whole RLE8 image, top row first, rows of rleStride_ bytes.
    std::vector<u8> rleImage_;
    u64 rleStride_ = 0;
};

class BmpEncoder : public FormatEncoder {
public:
    bool WritesBottomUp() override { return true; }
    u32 GetFormatCount() override;
    const u32* GetFormats() override;
    bool WriteHeader() override;
    bool WriteRow(const ScanLine& line) override;
    bool DoClose() override;

private:
    // Writes the rows gathered so far.
    bool FlushRows();

    // Whole padded rows, gathered into one write: a system call per row costs more than the copy.
    std::vector<u8> rowBuffer_;
    u64 stride_ = 0;
    u32 batchRows_ = 1, pendingRows_ = 0;
};
