/*
 * Decodes PNG files through libpng into the row layouts that ScanLine carries. ReadHeader checks
 * the signature, reads the chunks, picks a pixel format together with the libpng transformations
 * that produce it, and fills the image information. Below level 3 it then releases the libpng
 * state, so rows can be read only after a level 3 call. An interlaced picture is decoded whole
 * into image_ during that call and ReadRow copies from it; any other stays in libpng and is pulled
 * row by row.
 */
#include <png.h>

#include <csetjmp>

#include "image/kelfile.h"
#include "image/kelimage.h"
#include "image/memory.h"
#include "imagecodec/codeclog.h"
#include "imagecodec/codecutil.h"
#include "imagecodec/pngcodec.h"

// libpng's errors jump back into the operation that called it (setjmp in each one below), so no
// function here keeps an object with a destructor alive across a library call.

namespace {

// Reading errors end the operation without a message of their own.
[[noreturn]] void ReadError(png_structp png, png_const_charp) {
    // The 1 makes setjmp return nonzero in the wrapper that made the library call, and the wrapper
    // then returns false.
    png_longjmp(png, 1);
}

// Without a handler of ours libpng would print its warnings.
void Silent(png_structp, png_const_charp) {}

void ReadFromFile(png_structp png, png_bytep data, png_size_t length) {
    KelFile* file = static_cast<KelFile*>(png_get_io_ptr(png));
    while (length > 0) {
        // Read takes a u32 count while libpng's length may be wider, so a request goes out in
        // parts of at most 1 GiB.
        const u32 part = length > 0x40000000 ? 0x40000000u : u32(length);
        const u32 got = file->Read(data, part);
        // png_error does not return: it ends in ReadError's jump, so a short read never advances
        // the loop.
        if (got != part) png_error(png, "Read Error");
        data += got;
        length -= got;
    }
}

} // namespace

PngDecoder::~PngDecoder() {
    Release();
}

void PngDecoder::Release() {
    // Works at any stage of a partly built decoder and can be repeated, because the info struct is
    // passed only when it exists and the pointers are cleared afterwards.
    if (png_) png_destroy_read_struct(&png_, pngInfo_ ? &pngInfo_ : nullptr, nullptr);
    png_ = nullptr;
    pngInfo_ = nullptr;
    MemFree(rows_);
    MemFree(image_);
    rows_ = nullptr;
    image_ = nullptr;
}

void PngDecoder::DoClose() {
    Release();
}

// Returns the pixel format number, or 0 for a type and depth that are refused. It needs the info
// from ReadInfo and must run before UpdateInfo, which is what applies the requested
// transformations to the row size.
u32 PngDecoder::SetUpTransformations() {
    const int type = png_get_color_type(png_, pngInfo_);
    const int depth = png_get_bit_depth(png_, pngInfo_);
    switch (type) {
    case PNG_COLOR_TYPE_GRAY:
        if (depth == 16) {
            // PNG stores 16-bit samples high byte first; the swap puts the low byte first.
            png_set_swap(png_);
            return 11;
        }
        // PNG keeps the leftmost pixel in the high bits of a byte; this reverses the pixel order
        // for depths 1, 2 and 4 and does nothing at 8.
        png_set_packswap(png_);
        return depth == 1 ? 7 : depth == 2 ? 8 : depth == 4 ? 9 : depth == 8 ? 10 : 0;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        if (depth != 8 && depth != 16) return 0;
        if (depth == 16) png_set_swap(png_);
        png_set_strip_alpha(png_);
        return depth == 16 ? 11 : 10;
    case PNG_COLOR_TYPE_PALETTE:
        // Expansion adds an alpha channel when the palette has transparency, so alpha is stripped
        // to keep three bytes per pixel either way.
        png_set_palette_to_rgb(png_);
        png_set_bgr(png_);
        png_set_strip_alpha(png_);
        return 20;
    case PNG_COLOR_TYPE_RGB:
        if (depth != 8 && depth != 16) return 0;
        if (depth == 16) {
            png_set_swap(png_);
            png_set_strip_alpha(png_);
        }
        png_set_bgr(png_);
        return depth == 16 ? 25 : 20;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        if (depth != 8 && depth != 16) return 0;
        if (depth == 16) png_set_swap(png_);
        png_set_bgr(png_);
        return depth == 16 ? 27 : 22;
    default:
        return 0;
    }
}

bool PngDecoder::ReadInfo() {
    if (setjmp(png_jmpbuf(png_))) return false;
    // ReadHeader has already consumed the 8 signature bytes, and libpng would otherwise look for
    // them at the current position.
    png_set_sig_bytes(png_, 8);
    png_set_read_fn(png_, file_, ReadFromFile);
    png_read_info(png_, pngInfo_);
    return true;
}

bool PngDecoder::UpdateInfo() {
    if (setjmp(png_jmpbuf(png_))) return false;
    png_read_update_info(png_, pngInfo_);
    return true;
}

bool PngDecoder::ReadWholeImage() {
    if (setjmp(png_jmpbuf(png_))) return false;
    png_read_image(png_, rows_);
    return true;
}

bool PngDecoder::ReadOneRow(u8* row) {
    if (setjmp(png_jmpbuf(png_))) return false;
    png_read_row(png_, row, nullptr);
    return true;
}

bool PngDecoder::ReadHeader(int level) {
    Release();
    u8 signature[8];
    if (file_->Read(signature, 8) != 8) return Report(kCodecError, "File truncated");
    if (png_sig_cmp(signature, 0, 8) != 0) return Report(kCodecError, "Unknown header");
    if (level == 0) return true;

    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, ReadError, Silent);
    if (!png_) return Report(kCodecError, "Not enough memory to read the image");
    pngInfo_ = png_create_info_struct(png_);
    if (!pngInfo_) {
        Release();
        return Report(kCodecError, "Not enough memory to read the image");
    }
    if (!ReadInfo()) {
        Release();
        return false;
    }
    bool ok = true;
    const u32 format = SetUpTransformations();
    if (format == 0) ok = Report(kCodecError, "Unknown image type");
    const u32 width = png_get_image_width(png_, pngInfo_);
    const u32 height = png_get_image_height(png_, pngInfo_);
    if (ok && (width == 0 || height == 0 || u64(width) * height > KelImage::kMaxPixels))
        ok = Report(kCodecError, "Image size is out of range");
    // Deflate expands at most 1032 times, so the rows (each with its filter byte) cannot come from a
    // file that small: it lies about its size or lost its data.
    const u64 bitsPerPixel = u64(png_get_channels(png_, pngInfo_)) * png_get_bit_depth(png_, pngInfo_);
    // The channels and depth are still those of the file here, since UpdateInfo has not run. For
    // 1000 x 1000 RGB at 8 bits a row takes 3000 + 1 bytes, and 3001000 / 1032 = 2907, so a file
    // below 2907 bytes is refused.
    if (ok && ((u64(width) * bitsPerPixel + 7) / 8 + 1) * height / 1032 > u64(file_->GetSize()))
        ok = Report(kCodecError, "File truncated");
    if (!ok) {
        Release();
        return false;
    }

    // 96 remains when the file has no pHYs chunk. A stored 2835 gives 72.009, which rounds to 72.
    double x = 96, y = 96;
    png_uint_32 xPerUnit = 0, yPerUnit = 0;
    int unit = 0;
    if (png_get_pHYs(png_, pngInfo_, &xPerUnit, &yPerUnit, &unit)) {
        // Whatever the unit says, the numbers are taken as pixels per metre.
        x = double(u32(float(xPerUnit) * 2.54f / 100.0f + 0.5f));
        y = double(u32(float(yPerUnit) * 2.54f / 100.0f + 0.5f));
    }
    ImageCodec::CalcOptimalDpi(x, y);
    // Has to come before the profile and the row size check, as both go through info_.
    SetImageInfo(width, height, format, x, y);

    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 profileSize = 0;
    if (png_get_iCCP(png_, pngInfo_, &name, &compression, &profile, &profileSize))
        info_->SetIccProfile(profile, profileSize, name);

    if (level < 3) {
        Release();
        return true;
    }

    interlaced_ = png_get_interlace_type(png_, pngInfo_) != PNG_INTERLACE_NONE;
    // Must precede UpdateInfo; png_read_image then runs all the passes over the same rows.
    if (interlaced_) png_set_interlace_handling(png_);
    if (!UpdateInfo()) {
        Release();
        return false;
    }
    rowBytes_ = png_get_rowbytes(png_, pngInfo_);
    // The transformations must have produced exactly the rows of the chosen format.
    if (rowBytes_ != info_->GetBytesPerLine()) {
        Release();
        return Report(kCodecError, "Unknown image type");
    }
    if (!interlaced_) return true;

    image_ = static_cast<u8*>(MemAlloc(rowBytes_ * height));
    rows_ = static_cast<png_bytep*>(MemAlloc(sizeof(png_bytep) * height));
    if (!image_ || !rows_) {
        Release();
        return Report(kCodecError, "Not enough memory to read the image");
    }
    for (u32 r = 0; r < height; ++r) rows_[r] = image_ + size_t(r) * rowBytes_;
    // Rows the library cannot deliver read as zeros.
    MemSet(image_, 0, rowBytes_ * height);
    // An error here fails the whole header call, while a picture without interlacing shows its
    // damage only at the row where ReadRow meets it.
    if (!ReadWholeImage()) {
        Release();
        return false;
    }
    return true;
}

// Without interlacing, row serves only for the range check: libpng delivers its next row whatever
// the number, so callers must ask for 0, 1, 2 and so on. The line must hold rowBytes_ bytes in the
// format that ReadHeader chose.
bool PngDecoder::ReadRow(u32 row, ScanLine& line) {
    if (!png_ || !info_ || row >= info_->height) return false;
    if (interlaced_) {
        if (!image_) return false;
        MemCopy(line.GetData(), image_ + size_t(row) * rowBytes_, rowBytes_);
        return true;
    }
    return ReadOneRow(line.GetData());
}
