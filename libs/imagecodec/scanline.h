// ScanLine: one row of pixels in one pixel format, the unit that decoders and encoders trade in.
#pragma once

#include "image/types.h"

class BasicImageInfo;
class ImagePalette;

class ScanLine {
public:
    // With null data a block of the line's size is allocated and owned; a palette is copied only
    // when the format is paletted.
    ScanLine(u32 width, u32 format, void* data = nullptr, const ImagePalette* palette = nullptr);
    // Width, format and (when paletted) palette of the description; data allocated.
    explicit ScanLine(const BasicImageInfo& info);
    // A copy of other's pixels, converted to format when it is not 0 and differs.
    ScanLine(const ScanLine& other, u32 format);
    ScanLine& operator=(const ScanLine&) = delete;
    ~ScanLine();

    // Points the line at outside data, which it does not own.
    void SetData(void* data);
    // Converts the pixels into a new owned block (palette indices expanded through the palette);
    // false when the block cannot be allocated, the line then unchanged.
    bool ConvertTo(u32 format);

    u32 GetWidth() const { return width_; }
    u32 GetFormat() const { return format_; }
    u8* GetData() const { return data_; }
    const ImagePalette* GetPalette() const { return palette_; }
    // (width x bits per pixel + 7) / 8.
    u64 GetByteCount() const;
    // False when the line's own block could not be allocated.
    bool HasData() const { return data_ != nullptr; }

private:
    void FreeOwned();

    u32 width_;
    u32 format_;
    u8* data_ = nullptr;
    bool ownsData_ = false;
    ImagePalette* palette_ = nullptr;
};
