// What a decoder reports and an encoder receives beside the pixels: size, resolution, pixel format,
// palette and the extras that travel with an image (metadata, ICC profile, Photoshop block).
#pragma once

#include "image/kelstring.h"
#include "image/types.h"

class omMetadata;

class ImagePalette {
public:
    ImagePalette() = default;
    ImagePalette(const ImagePalette& other);
    ImagePalette& operator=(const ImagePalette&) = delete;
    ~ImagePalette();

    // Allocates count entries and copies them from data when it is given, else zeroes them.
    bool Init(u32 count, u32 bytesPerEntry, const void* data);
    u32 GetPaletteSize() const { return count * bytesPerEntry; }
    // Stores the three bytes and a 0 as the fourth; the codecs' entries are 4 bytes each, in the
    // order of an ARGB32 word in memory (blue, green, red, then the unused byte).
    void SetPaletteEntryTriplet(u32 index, const u8* bytes);
    // The entries as ARGB32 words, for the pixel conversion; null unless entries are 4 bytes.
    const u32* Words() const { return bytesPerEntry == 4 ? reinterpret_cast<const u32*>(data) : nullptr; }

    u32 count = 0;
    u32 bytesPerEntry = 0;
    u8* data = nullptr;
};

class IccProfile {
public:
    IccProfile(const void* bytes, u32 size, const char* name);
    IccProfile(const IccProfile&) = delete;
    IccProfile& operator=(const IccProfile&) = delete;
    ~IccProfile();

    bool IsValid() const { return data != nullptr; }

    u8* data = nullptr;
    u32 size = 0;
    String name;
};

class BasicImageInfo {
public:
    BasicImageInfo() = default;
    BasicImageInfo(const BasicImageInfo&) = delete;
    BasicImageInfo& operator=(const BasicImageInfo&) = delete;
    virtual ~BasicImageInfo();

    // Stores the format and replaces the palette: a zeroed one of 2^bits entries for the paletted
    // formats 2 to 5, none otherwise.
    void SetPixelFormat(u32 format);
    u32 GetBytesPerLine() const;
    u64 GetImageBufferSize() const;
    bool HasPalette() const;
    // Both keep copies and ignore null data or size 0.
    void SetIccProfile(const void* data, u32 size, const char* name);
    void SetPhotoshopData(const void* data, u32 size);
    void ClearIccProfile();

    u32 width = 0;
    u32 height = 0;
    double xDpi = 0; // 0 = not given
    double yDpi = 0;
    u32 pixelFormat = 0;
    ImagePalette* palette = nullptr;
    // The TIFF extra-sample type of the alpha: 0 unspecified, 1 associated, 2 unassociated.
    u32 alphaKind = 0;
    IccProfile* iccProfile = nullptr;
    u8* photoshopData = nullptr;
    u32 photoshopSize = 0;
};

class ImageInfo : public BasicImageInfo {
public:
    ImageInfo() = default;
    // Size, resolution and pixel format (with a fresh palette), then the extras.
    ImageInfo(const ImageInfo& other);
    ~ImageInfo() override;

    // Replaces the metadata by a clone of the given one; null leaves it as it is.
    void SetMetadata(const omMetadata* m);
    // Metadata is attached and holds Exif or IPTC data.
    bool HasMetadata() const;
    // Alpha kind, ICC profile (renamed "ICC Profile"), Photoshop block and a clone of the metadata.
    void CopyExtras(const ImageInfo& other);
    omMetadata* GetMetadata() const { return metadata; }

    omMetadata* metadata = nullptr;

private:
    void DeleteMetadata();
};
