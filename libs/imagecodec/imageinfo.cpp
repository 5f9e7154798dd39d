/*
 * Manages the heap memory behind an image description: palette entries, ICC profile bytes and the
 * Photoshop block. The setters copy what they are given and the destructors free those copies.
 * SetPixelFormat keeps the palette in step with the format, while row and buffer sizes are worked
 * out on demand from format, width and height.
 */
#include "imagecodec/imageinfo.h"

#include "image/memory.h"
#include "image/pixelformats.h"

ImagePalette::ImagePalette(const ImagePalette& other) {
    Init(other.count, other.bytesPerEntry, other.data);
}

ImagePalette::~ImagePalette() {
    MemFree(data);
}

bool ImagePalette::Init(u32 count_, u32 bytesPerEntry_, const void* source) {
    MemFree(data);
    // Cleared before the early returns, so an empty or failed Init leaves no dangling pointer for
    // the destructor to free a second time.
    data = nullptr;
    count = 0;
    bytesPerEntry = bytesPerEntry_;
    const size_t size = size_t(count_) * bytesPerEntry_;
    if (size == 0) return true;
    data = static_cast<u8*>(MemAlloc(size));
    if (!data) return false;
    // Set only once the memory exists, so the index check in SetPaletteEntryTriplet rejects every
    // index after a failed Init.
    count = count_;
    if (source)
        MemCopy(data, source, size);
    else
        MemSet(data, 0, size);
    return true;
}

void ImagePalette::SetPaletteEntryTriplet(u32 index, const u8* bytes) {
    if (index >= count || bytesPerEntry < 4) return;
    u8* entry = data + size_t(index) * bytesPerEntry;
    entry[0] = bytes[0];
    entry[1] = bytes[1];
    entry[2] = bytes[2];
    entry[3] = 0;
}

IccProfile::IccProfile(const void* bytes, u32 size_, const char* name_)
    : name(name_ && name_[0] ? name_ : "ICC Color Profile") {
    if (!bytes || !size_) return;
    data = static_cast<u8*>(MemAlloc(size_));
    if (!data) return;
    MemCopy(data, bytes, size_);
    size = size_;
}

IccProfile::~IccProfile() {
    MemFree(data);
}

BasicImageInfo::~BasicImageInfo() {
    delete palette;
    delete iccProfile;
    MemFree(photoshopData);
}

static bool IsPaletted(u32 format) {
    return format >= 2 && format <= 5;
}

void BasicImageInfo::SetPixelFormat(u32 format) {
    pixelFormat = format;
    delete palette;
    palette = nullptr;
    if (!IsPaletted(format)) return;
    palette = new ImagePalette;
    palette->Init(1u << PixelFormatInfo(format).bitsPerPixel, 4, nullptr);
}

u32 BasicImageInfo::GetBytesPerLine() const {
    // Rounds up to whole bytes: 10 pixels of 1 bit give (10 + 7) / 8 = 2. The product is taken in
    // 64 bits so a large width cannot wrap before the division.
    return u32((u64(PixelFormatInfo(pixelFormat).bitsPerPixel) * width + 7) / 8);
}

u64 BasicImageInfo::GetImageBufferSize() const {
    return u64(GetBytesPerLine()) * height;
}

bool BasicImageInfo::HasPalette() const {
    return IsPaletted(pixelFormat);
}

void BasicImageInfo::SetIccProfile(const void* data, u32 size, const char* name) {
    if (!data || !size) return;
    auto* profile = new IccProfile(data, size, name);
    // Checked before the old profile is deleted, so a failed allocation keeps the old one.
    if (!profile->IsValid()) {
        delete profile;
        return;
    }
    delete iccProfile;
    iccProfile = profile;
}

void BasicImageInfo::ClearIccProfile() {
    delete iccProfile;
    iccProfile = nullptr;
}

void BasicImageInfo::SetPhotoshopData(const void* data, u32 size) {
    if (!data || !size) return;
    u8* copy = static_cast<u8*>(MemAlloc(size));
    if (!copy) return;
    MemCopy(copy, data, size);
    MemFree(photoshopData);
    photoshopData = copy;
    photoshopSize = size;
}

ImageInfo::ImageInfo(const ImageInfo& other) {
    width = other.width;
    height = other.height;
    xDpi = other.xDpi;
    yDpi = other.yDpi;
    SetPixelFormat(other.pixelFormat);
    CopyExtras(other);
}

ImageInfo::~ImageInfo() {
    DeleteMetadata();
}

void ImageInfo::CopyExtras(const ImageInfo& other) {
    if (&other == this) return;
    alphaKind = other.alphaKind;
    // The setters ignore null input, so an extra that other lacks leaves the one already held here
    // in place.
    if (other.iccProfile) SetIccProfile(other.iccProfile->data, other.iccProfile->size, "ICC Profile");
    SetPhotoshopData(other.photoshopData, other.photoshopSize);
    SetMetadata(other.metadata);
}
