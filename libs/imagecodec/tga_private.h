// TGA on disk (an 18-byte little-endian header, the ID field, the colour map, the pixels) and the
// decoder and encoder that work on it.
#pragma once

#include <vector>

#include "imagecodec/formatcodec.h"

namespace tga {

constexpr u32 kHeaderSize = 18;

struct Header {
    u8 idLength = 0;
    u8 colourMapType = 0;
    u8 imageType = 0;
    u16 firstEntry = 0;
    u16 mapLength = 0;
    u8 mapEntryBits = 0;
    u16 width = 0;
    u16 height = 0;
    u8 bitsPerPixel = 0;
    u8 descriptor = 0;

    // The low three bits of the type give the kind and the bit worth 8 marks run-length packing:
    // type 10 is 8 + 2, packed true colour.
    u32 Kind() const { return imageType & 7; }
    bool RunLength() const { return (imageType & 8) != 0; }
    // Rounds up, so 15 bits occupy 2 bytes.
    u32 BytesPerPixel() const { return (bitsPerPixel + 7u) / 8; }
    u32 AlphaBits() const { return descriptor & 15; }
    bool RightToLeft() const { return (descriptor & 0x10) != 0; }
    bool TopDown() const { return (descriptor & 0x20) != 0; }
};

enum Kind : u32 { kColourMapped = 1, kTrueColour = 2, kGrey = 3 };

inline u16 Le16(const u8* p) {
    return u16(p[0] | p[1] << 8);
}

// Expects kHeaderSize readable bytes. Bytes 8 to 11, the image origin, are passed over because
// nothing here uses them.
inline Header ParseHeader(const u8* h) {
    Header r;
    r.idLength = h[0];
    r.colourMapType = h[1];
    r.imageType = h[2];
    r.firstEntry = Le16(h + 3);
    r.mapLength = Le16(h + 5);
    r.mapEntryBits = h[7];
    r.width = Le16(h + 12);
    r.height = Le16(h + 14);
    r.bitsPerPixel = h[16];
    r.descriptor = h[17];
    return r;
}

} // namespace tga

class TgaDecoder : public FormatDecoder {
public:
    bool ReadHeader(int level) override;
    bool ReadRow(u32 row, ScanLine& line) override;

protected:
    void DoClose() override;

private:
    bool ReadColourMap();
    bool DecodePixels();

    // Filled by ReadHeader; ReadColourMap and DecodePixels take their layout from it, so it must
    // be set before either runs.
    tga::Header header_;
    // 256 places of blue, green, red, fourth byte.
    u8 colourMap_[256 * 4] = {};
    std::vector<u8> image_; // top row first
    // Bytes per row of image_ in the output format, not in the file: a colour-mapped row of 100
    // one-byte indices becomes 300 bytes when the output has 24 bits per pixel.
    u32 stride_ = 0;
};

class TgaEncoder : public FormatEncoder {
public:
    u32 GetFormatCount() override;
    const u32* GetFormats() override;
    bool AllowsLargeImages() override { return false; }
    bool WriteHeader() override;
    bool WriteRow(const ScanLine& line) override;
};
