// PNG through libpng with our own read and write callbacks. Besides the pixels a PNG carries the
// resolution (pHYs) and the ICC profile (iCCP) both ways.
#pragma once

#include "imagecodec/formatcodec.h"

struct png_struct_def;
struct png_info_def;

class PngCodec : public FormatCodec {
public:
    const char* GetName() override { return "PNG - Portable Network Graphics"; }
    FormatDecoder* CreateDecoder() override;
    FormatEncoder* CreateEncoder() override;
    const char* GetExtensions() override { return "png;ping"; }
    u32 GetMacFileType() override { return MacTypeCode("PNGf"); }
};

FormatCodec* CreatePngCodec();

class PngDecoder : public FormatDecoder {
public:
    ~PngDecoder() override;
    bool ReadHeader(int level) override;
    bool ReadRow(u32 row, ScanLine& line) override;

protected:
    void DoClose() override;

private:
    // Chooses the transformations and the pixel format; 0 for a combination this codec refuses.
    u32 SetUpTransformations();
    bool ReadInfo();
    bool UpdateInfo();
    bool ReadWholeImage();
    bool ReadOneRow(u8* row);
    void Release();

    png_struct_def* png_ = nullptr;
    png_info_def* pngInfo_ = nullptr;
    bool interlaced_ = false;
    u8* image_ = nullptr; // interlaced files only: every row, decoded at once
    u8** rows_ = nullptr;
    size_t rowBytes_ = 0;
};

class PngEncoder : public FormatEncoder {
public:
    ~PngEncoder() override;
    u32 GetFormatCount() override;
    const u32* GetFormats() override;
    bool WriteHeader() override;
    bool WriteRow(const ScanLine& line) override;

protected:
    bool DoClose() override;

private:
    bool WriteInfo(int colourType, int bitDepth, bool bgr);
    bool WriteOneRow(const u8* row, bool last);
    void Release();

    png_struct_def* png_ = nullptr;
    png_info_def* pngInfo_ = nullptr;
};

// Whether an ICC profile fits an image of the given colour type: a sound header whose colour
// space is grey for grey images and RGB for colour images.
bool IccProfileSuitsPng(const u8* profile, u32 size, bool grey);
