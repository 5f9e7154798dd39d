// The TIFF decoder and encoder, and what both share: the client procedures through which the TIFF
// library reaches the attached KelFile, and the walk of a Photoshop image-resource block.
#pragma once

#include <tiffio.h>

#include <vector>

#include "imagecodec/formatcodec.h"
#include "imagecodec/writebehind.h"

namespace tif {

// Opens the attached file of the decoder or encoder in the library; null on failure (the library
// has reported why).
TIFF* OpenClient(FormatBase* owner, const char* mode);

// Sets the horizontal and vertical resolution in a ResolutionInfo resource (0x03ED) of a Photoshop
// image-resource block. The walk stops at anything that is not a whole resource inside the block.
void PatchPhotoshopResolution(u8* block, u32 size, double xDpi, double yDpi);

} // namespace tif

class TifDecoder : public FormatDecoder {
public:
    ~TifDecoder() override;
    bool CanReadRowsInAnyOrder() override;
    bool ReadHeader(int level) override;
    bool ReadRow(u32 row, ScanLine& line) override;

protected:
    void DoClose() override;

private:
    bool ChooseLayout(u16 samples, u16 extraCount, bool hasExtraTag, u16 photometric, u16 bits, u16 planar,
                      u32& format);
    void ReadMetadata();
    void Release();

    TIFF* tiff_ = nullptr;
    std::vector<u32> raster_; // the whole image through the RGBA interface, bottom row first
    bool useRgba_ = false;
    u16 photometric_ = 0;
    u16 compression_ = 1;
    u16 bitsPerSample_ = 1;
    u16 samplesPerPixel_ = 1;
    u16 extraSamples_ = 0;
    // Scan lines that must be picked apart or converted are read here first.
    std::vector<u8> scanline_;
    bool floatGrey_ = false;
};

class TifEncoder : public FormatEncoder {
public:
    ~TifEncoder() override;
    u32 GetFormatCount() override;
    const u32* GetFormats() override;
    bool WriteHeader() override;
    bool WriteRow(const ScanLine& line) override;
    // The library's writes after the header, gathered; null before the header or after the end.
    WriteBehind* Behind() { return behind_.Active() ? &behind_ : nullptr; }

protected:
    bool DoClose() override;

private:
    TIFF* tiff_ = nullptr;
    std::vector<u8> row_;
    WriteBehind behind_;
};
