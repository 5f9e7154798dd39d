/*
 * Holds one row of pixels, either in a block of its own or in outside memory, and converts it
 * between pixel formats. ownsData_ records which of the two applies, and every change of block
 * passes through FreeOwned so that only own blocks are freed. The palette is always a private
 * copy, deleted with the line or when a conversion leaves the paletted formats.
 */
#include "imagecodec/scanline.h"

#include "image/memory.h"
#include "image/pixelformats.h"
#include "imagecodec/imageinfo.h"

static bool IsPaletted(u32 format) {
    return format >= 2 && format <= 5;
}

// Rounds up to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2.
static u64 LineBytes(u32 width, u32 format) {
    return (u64(width) * PixelFormatInfo(format).bitsPerPixel + 7) / 8;
}

ScanLine::ScanLine(u32 width, u32 format, void* data, const ImagePalette* palette)
    : width_(width), format_(format) {
    if (data) {
        data_ = static_cast<u8*>(data);
    } else {
        const u64 n = LineBytes(width, format);
        // An empty line still asks for one byte, so a null result means failure alone.
        data_ = static_cast<u8*>(MemAlloc(size_t(n ? n : 1)));
        ownsData_ = data_ != nullptr;
    }
    if (palette && IsPaletted(format)) palette_ = new ImagePalette(*palette);
}

ScanLine::ScanLine(const BasicImageInfo& info)
    : ScanLine(info.width, info.pixelFormat, nullptr, info.HasPalette() ? info.palette : nullptr) {}

ScanLine::ScanLine(const ScanLine& other, u32 format)
    : ScanLine(other.width_, other.format_, nullptr, other.palette_) {
    if (!data_) return;
    if (other.data_) MemCopy(data_, other.data_, size_t(GetByteCount()));
    if (format && format != format_) ConvertTo(format);
}

ScanLine::~ScanLine() {
    FreeOwned();
    delete palette_;
}

void ScanLine::FreeOwned() {
    if (ownsData_) MemFree(data_);
    ownsData_ = false;
    data_ = nullptr;
}

void ScanLine::SetData(void* data) {
    // Width, format and palette stay, so the outside block must hold GetByteCount() bytes in the
    // current format.
    FreeOwned();
    data_ = static_cast<u8*>(data);
}

u64 ScanLine::GetByteCount() const {
    return LineBytes(width_, format_);
}

bool ScanLine::ConvertTo(u32 format) {
    if (format == format_) return true;
    const u64 n = LineBytes(width_, format);
    u8* block = static_cast<u8*>(MemAlloc(size_t(n ? n : 1)));
    if (!block) return false;
    // Sub-byte formats leave bits of the last byte unwritten.
    if (n) block[n - 1] = 0;
    if (data_)
        ConvertScanline(data_, block, format_, format, i32(width_), palette_ ? palette_->Words() : nullptr);
    // The old pixels may go only now, after the conversion has read them.
    FreeOwned();
    data_ = block;
    ownsData_ = true;
    format_ = format;
    if (!IsPaletted(format)) {
        delete palette_;
        palette_ = nullptr;
    }
    return true;
}
