#include <png.h>

#include <csetjmp>

#include "image/pixelformats.h"
#include "imagecodec/codeclog.h"
#include "imagecodec/codecoptions.h"
#include "imagecodec/pngcodec.h"

// As in the decoder, libpng's errors jump back into the operation that called it.

namespace {

const u32 kPngFormats[] = {10, 11, 19, 20, 22, 25, 27};

// Writing errors reach the user.
[[noreturn]] void WriteError(png_structp png, png_const_charp message) {
    ReportCodecMessage(kCodecError, message);
    png_longjmp(png, 1);
}

void Silent(png_structp, png_const_charp) {}

void WriteToFile(png_structp png, png_bytep data, png_size_t length) {
    auto* encoder = static_cast<PngEncoder*>(png_get_io_ptr(png));
    while (length > 0) {
        const u32 part = length > 0x40000000 ? 0x40000000u : u32(length);
        if (!encoder->WriteAll(data, part)) png_error(png, "File write error (disk full?)");
        data += part;
        length -= part;
    }
}

// Our file is flushed when it is closed.
void NoFlush(png_structp) {}

png_uint_32 PixelsPerMetre(double dpi) {
    const double v = dpi * 100.0 / 2.54 + 0.5;
    if (!(v >= 0)) return 0;
    return v >= double(PNG_UINT_31_MAX) ? PNG_UINT_31_MAX : png_uint_32(v);
}

} // namespace

PngEncoder::~PngEncoder() {
    Release();
}

void PngEncoder::Release() {
    if (png_) png_destroy_write_struct(&png_, pngInfo_ ? &pngInfo_ : nullptr);
    png_ = nullptr;
    pngInfo_ = nullptr;
}

bool PngEncoder::DoClose() {
    Release();
    return true;
}

u32 PngEncoder::GetFormatCount() {
    return u32(sizeof kPngFormats / sizeof kPngFormats[0]);
}

const u32* PngEncoder::GetFormats() {
    return kPngFormats;
}

bool PngEncoder::WriteInfo(int colourType, int bitDepth, bool bgr) {
    if (setjmp(png_jmpbuf(png_))) return false;
    png_set_write_fn(png_, this, WriteToFile, NoFlush);
    png_set_IHDR(png_, pngInfo_, info_->width, info_->height, bitDepth, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    const IccProfile* profile = info_->iccProfile;
    // libpng refuses a profile that does not suit the colour type; the picture matters more.
    if (profile && IccProfileSuitsPng(profile->data, profile->size, colourType == PNG_COLOR_TYPE_GRAY))
        png_set_iCCP(png_, pngInfo_, profile->name.Text(), PNG_COMPRESSION_TYPE_BASE, profile->data,
                     profile->size);
    png_set_pHYs(png_, pngInfo_, PixelsPerMetre(info_->xDpi), PixelsPerMetre(info_->yDpi),
                 PNG_RESOLUTION_METER);
    const i32 level = PngCompressionOption;
    png_set_compression_level(png_, level >= 0 && level <= 9 ? level : 1);
    // On photographs the average filter alone gives files the size of libpng's per-row choice
    // among all five in two thirds of the time.
    png_set_filter(png_, PNG_FILTER_TYPE_BASE, PNG_FILTER_AVG);
    png_write_info(png_, pngInfo_);
    if (bgr) png_set_bgr(png_);
    if (bitDepth == 16) png_set_swap(png_);
    return true;
}

bool PngEncoder::WriteHeader() {
    Release();
    int colourType;
    bool bgr = false;
    switch (info_->pixelFormat) {
    case 10:
    case 11:
        colourType = PNG_COLOR_TYPE_GRAY;
        break;
    case 19:
        colourType = PNG_COLOR_TYPE_RGB;
        break;
    case 20:
    case 25:
        colourType = PNG_COLOR_TYPE_RGB;
        bgr = true;
        break;
    case 22:
    case 27:
        colourType = PNG_COLOR_TYPE_RGB_ALPHA;
        bgr = true;
        break;
    default:
        return false;
    }
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, this, WriteError, Silent);
    if (!png_) return Report(kCodecError, "Not enough memory to write the image");
    pngInfo_ = png_create_info_struct(png_);
    if (!pngInfo_) {
        Release();
        return Report(kCodecError, "Not enough memory to write the image");
    }
    // A profile libpng still finds fault with is left out with a warning instead of failing.
    png_set_benign_errors(png_, 1);
    if (!WriteInfo(colourType, int(PixelFormatInfo(info_->pixelFormat).bitsPerChannel), bgr)) {
        Release();
        return false;
    }
    return true;
}

bool PngEncoder::WriteOneRow(const u8* row, bool last) {
    if (setjmp(png_jmpbuf(png_))) return false;
    png_write_row(png_, row);
    if (last) png_write_end(png_, pngInfo_);
    return true;
}

bool PngEncoder::WriteRow(const ScanLine& line) {
    if (!png_) return false;
    return WriteOneRow(line.GetData(), currentRow_ + 1 == info_->height);
}
