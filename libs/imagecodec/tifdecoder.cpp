/*
 * Turns a TIFF file into rows of the image formats, either line by line through the TIFF library
 * or from a whole raster that its RGBA interface decodes in advance. ReadHeader opens the
 * library's handle, reads the tags and lets ChooseLayout pick the path; its level argument decides
 * how far it goes, and metadata and pixel buffers are prepared only from level 3 on. ReadRow
 * relies on what that leaves behind: tiff_, raster_ or scanline_, and the sample counts. Release
 * drops handle and buffers, so rows need a full ReadHeader first.
 */
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "image/kelfile.h"
#include "image/kelimage.h"
#include "image/pixelformats.h"
#include "imagecodec/codeclog.h"
#include "imagecodec/codecutil.h"
#include "imagecodec/exiv2_private.h"
#include "imagecodec/metadata.h"
#include "imagecodec/tif_private.h"

namespace {

const char kUnknownType[] = "Unknown image type";

// The number 1 stored in two bytes begins with 01 on a little-endian machine and with 00 on a
// big-endian one.
bool HostIsBigEndian() {
    const u16 probe = 1;
    u8 first;
    std::memcpy(&first, &probe, 1);
    return first == 0;
}

} // namespace

TifDecoder::~TifDecoder() {
    Release();
}

// Runs from ReadHeader, DoClose and the destructor, possibly one after another, hence the null
// test and the reset. clear() alone keeps a vector's capacity, so shrink_to_fit asks for the
// memory of a large raster back.
void TifDecoder::Release() {
    if (tiff_) TIFFClose(tiff_);
    tiff_ = nullptr;
    raster_.clear();
    raster_.shrink_to_fit();
    scanline_.clear();
    scanline_.shrink_to_fit();
}

void TifDecoder::DoClose() {
    Release();
}

// Compressed strips decode from their start, so going back to an earlier row would mean decoding
// the strip again.
bool TifDecoder::CanReadRowsInAnyOrder() {
    return compression_ == COMPRESSION_NONE || useRgba_;
}

bool TifDecoder::ChooseLayout(u16 samples, u16 extraCount, bool hasExtraTag, u16 photometric, u16 bits,
                              u16 planar, u32& format) {
    format = 0;
    // Colour samples are what remains without the extra ones: 4 samples with 1 extra give 3
    // colours plus alpha. Without the tag, 4 RGB samples count as 4 colours, and the fourth is
    // then taken as alpha.
    const i32 c = i32(samples) - i32(extraCount);
    const bool alpha = extraCount == 1 || (c == 4 && !hasExtraTag);
    if (c == 1 && (photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK)) {
        if (bits == 1)
            format = 7;
        else if (bits == 4)
            format = 9;
        else if (bits == 8)
            format = extraCount == 1 ? 12u : u32(PF_GRAY8);
        else if (bits == 16)
            format = extraCount == 1 ? 13 : 11;
        else if (bits == 32 && extraCount == 0)
            format = 11;
        // One-sample pixels with extra samples below 8 bits have no defined conversion.
        if (bits < 8 && extraCount != 0) format = 0;
    } else if (c == 4 && photometric == PHOTOMETRIC_SEPARATED) {
        if (bits == 8)
            format = PF_CMYK32;
        else if (bits == 16)
            format = 28;
    } else if ((c == 3 || c == 4) && photometric == PHOTOMETRIC_RGB) {
        if (bits == 8)
            format = alpha ? PF_ARGB32 : PF_BGR24;
        else if (bits == 16)
            format = alpha ? 27 : 24;
    }
    // Palette pictures match no case above and keep format 0. With 8 bits per sample they can
    // still go through the RGBA interface, while a 4-bit palette is refused below.
    const bool rgbaCapable = bits == 8 || (bits == 16 && photometric == PHOTOMETRIC_RGB);
    // Tiles cannot be read as scan lines; separate planes only through the RGBA interface.
    const bool needsRgba = format == 0 || planar == PLANARCONFIG_SEPARATE || TIFFIsTiled(tiff_);
    if (needsRgba && rgbaCapable) {
        char message[1024];
        if (TIFFRGBAImageOK(tiff_, message)) {
            useRgba_ = true;
            format = PF_BGR24;
            return true;
        }
    }
    if (format == 0) return false;
    // A layout in separate planes or tiles that the RGBA interface cannot take would be garbage.
    if (needsRgba && (samples > 1 || TIFFIsTiled(tiff_))) return false;
    return true;
}

bool TifDecoder::ReadHeader(int level) {
    u8 head[4];
    // Level 0 needs only these four bytes. The magic number is read in the order the first two
    // name, so MM 00 2A and II 2A 00 both give 42; BigTIFF carries 43 and is refused.
    if (file_->Read(head, 4) != 4) return Report(kCodecError, "File truncated");
    const bool ii = head[0] == 'I' && head[1] == 'I';
    const bool mm = head[0] == 'M' && head[1] == 'M';
    const u32 magic = mm ? u32(head[2]) << 8 | head[3] : u32(head[3]) << 8 | head[2];
    if ((!ii && !mm) || magic != 42) return Report(kCodecError, "Unknown header");
    if (level == 0) return true;

    // What an earlier call left goes first; useRgba_ is reset here because ChooseLayout sets it
    // but does not clear it.
    Release();
    useRgba_ = false;
    floatGrey_ = false;
    if (file_->Seek(0, 0) != 0) return false;
    tiff_ = tif::OpenClient(this, "r");
    // The library has usually said why; this is for the files it refuses without a word.
    if (!tiff_) return Report(kCodecError, "The file holds no readable image directory");

    u32 psSize = 0;
    void* psData = nullptr;
    const bool hasPhotoshop = TIFFGetField(tiff_, TIFFTAG_PHOTOSHOP, &psSize, &psData) == 1;

    u32 width = 0, height = 0;
    u16 planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(tiff_, TIFFTAG_COMPRESSION, &compression_);
    TIFFGetField(tiff_, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff_, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tiff_, TIFFTAG_PLANARCONFIG, &planar);

    double xDpi = 96, yDpi = 96;
    u16 unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tiff_, TIFFTAG_RESOLUTIONUNIT, &unit);
    float xr = 0, yr = 0;
    if ((unit == RESUNIT_INCH || unit == RESUNIT_CENTIMETER) &&
        TIFFGetField(tiff_, TIFFTAG_XRESOLUTION, &xr) && TIFFGetField(tiff_, TIFFTAG_YRESOLUTION, &yr)) {
        // Per-centimetre values become per-inch ones: 100 per centimetre gives 254 dpi. With
        // another unit, or with either tag absent, 96 dpi stays.
        const double scale = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
        xDpi = std::isfinite(xr) ? xr * scale : 0;
        yDpi = std::isfinite(yr) ? yr * scale : 0;
        ImageCodec::CalcOptimalDpi(xDpi, yDpi);
    }

    u16 extraCount = 0;
    u16* extraTypes = nullptr;
    TIFFGetFieldDefaulted(tiff_, TIFFTAG_SAMPLESPERPIXEL, &samplesPerPixel_);
    const bool hasExtraTag = TIFFGetField(tiff_, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes) == 1;
    u32 alphaKind = 0;
    // Only the first extra sample counts: 0 is unspecified, 1 premultiplied and 2 unassociated
    // alpha, and larger values are treated as 0.
    if (hasExtraTag && extraCount > 0 && extraTypes) alphaKind = extraTypes[0] <= 2 ? extraTypes[0] : 0;
    if (!hasExtraTag) extraCount = 0;
    extraSamples_ = extraCount;
    photometric_ = PHOTOMETRIC_MINISWHITE;
    if (!TIFFGetField(tiff_, TIFFTAG_PHOTOMETRIC, &photometric_)) photometric_ = PHOTOMETRIC_MINISWHITE;
    TIFFGetFieldDefaulted(tiff_, TIFFTAG_BITSPERSAMPLE, &bitsPerSample_);
    // The product is taken in 64 bits, since 65536 by 65536 would wrap to 0 in 32 and pass the
    // limit.
    if (width == 0 || height == 0 || u64(width) * height > KelImage::kMaxPixels || samplesPerPixel_ == 0 ||
        extraCount > samplesPerPixel_)
        return Report(kCodecError, kUnknownType);

    u32 format = 0;
    if (!ChooseLayout(samplesPerPixel_, extraCount, hasExtraTag, photometric_, bitsPerSample_, planar,
                      format))
        return Report(kCodecError, kUnknownType);

    SetImageInfo(width, height, format, xDpi, yDpi);
    info_->alphaKind = alphaKind;
    if (hasPhotoshop) info_->SetPhotoshopData(psData, psSize);
    u32 iccSize = 0;
    void* iccData = nullptr;
    if (TIFFGetField(tiff_, TIFFTAG_ICCPROFILE, &iccSize, &iccData) == 1 && iccData && iccSize > 0) {
        info_->SetIccProfile(iccData, iccSize, "ICC Profile");
        if (!info_->iccProfile || !info_->iccProfile->IsValid())
            return Report(kCodecError, "Not enough memory to read the image");
    }
    // Uncompressed strips hold every byte of the picture; a file too short for them is cut.
    if (compression_ == COMPRESSION_NONE && u64(TIFFScanlineSize64(tiff_)) * height > u64(file_->GetSize()))
        return Report(kCodecError, "File truncated");
    if (level < 3) return true;

    ReadMetadata();

    if (useRgba_) {
        try {
            raster_.assign(size_t(width) * height, 0);
        } catch (const std::bad_alloc&) {
            return Report(kCodecError, "Not enough memory to read the image");
        }
        // With a last argument of 0 the library carries on after a decoding error where it can, so
        // a damaged strip need not cost the whole picture.
        if (!TIFFReadRGBAImage(tiff_, width, height, raster_.data(), 0)) {
            raster_.clear();
            return false;
        }
        return true;
    }
    // The library writes a whole scan line of the file; the line holds only the chosen format.
    const tmsize_t fileLine = TIFFScanlineSize(tiff_);
    const u64 lineBytes = (u64(width) * PixelFormatInfo(format).bitsPerPixel + 7) / 8;
    floatGrey_ = bitsPerSample_ == 32;
    if (fileLine <= 0) return Report(kCodecError, kUnknownType);
    // TIFFReadScanline writes fileLine bytes and would run past a shorter output row. Grey with
    // two extra samples, 8 bits and 100 pixels wide, has 300 bytes in the file but 100 in the row.
    // An empty scanline_ tells ReadRow to decode straight into the row.
    if (u64(fileLine) > lineBytes || floatGrey_) {
        try {
            scanline_.assign(size_t(fileLine), 0);
        } catch (const std::bad_alloc&) {
            return Report(kCodecError, "Not enough memory to read the image");
        }
    }
    return true;
}

void TifDecoder::ReadMetadata() {
    std::unique_ptr<omMetadata> metadata(CreateMetadata());
    if (!metadata) return;
    const bool read = metadata->Read(file_);
    bool iptcDecoded = false;
    MetadataContainer* container = metadata->GetContainer();
    u32 count = 0;
    void* words = nullptr;
    // The metadata library's own IPTC read is kept when it found any.
    if (container && container->iptc.empty() &&
        TIFFGetField(tiff_, TIFFTAG_RICHTIFFIPTC, &count, &words) == 1 && words && count > 0) {
        // Older libraries hand the value over as 32-bit words in host order, newer ones as bytes.
        const TIFFField* field = TIFFFieldWithTag(tiff_, TIFFTAG_RICHTIFFIPTC);
        const int width = field ? TIFFDataWidth(TIFFFieldDataType(field)) : 4;
        std::vector<u8> block(size_t(count) * (width == 4 ? 4 : 1));
        std::memcpy(block.data(), words, block.size());
        const bool fileBigEndian = TIFFIsBigEndian(tiff_) != 0;
        // IPTC is a byte stream, but read as words it was swapped by the library if file and host
        // differ in order. Bytes 1 2 3 4 of a big-endian file arrive as 4 3 2 1 on a little-endian
        // host and are put back here.
        if (width == 4 && fileBigEndian != HostIsBigEndian()) {
            for (size_t i = 0; i + 3 < block.size(); i += 4) {
                std::swap(block[i], block[i + 3]);
                std::swap(block[i + 1], block[i + 2]);
            }
        }
        try {
            // decode returns 0 on success, and a block without entries does not count as found. An
            // exception from the parser costs only the IPTC data, not the picture.
            iptcDecoded = Exiv2::IptcParser::decode(container->iptc, block.data(), u32(block.size())) == 0 &&
                          !container->iptc.empty();
        } catch (...) {
            iptcDecoded = false;
        }
    }
    if (iptcDecoded || read) info_->SetMetadata(metadata.get());
}

bool TifDecoder::ReadRow(u32 row, ScanLine& line) {
    if (!info_ || row >= info_->height) return false;
    const u32 width = info_->width;
    u8* out = line.GetData();
    if (useRgba_) {
        if (raster_.empty()) return false;
        // The raster's first row is the bottom of the picture: with height 10, row 0 comes from
        // raster row 9.
        const u32* in = &raster_[size_t(info_->height - 1 - row) * width];
        for (u32 x = 0; x < width; ++x, out += 3) {
            out[0] = u8(TIFFGetR(in[x]));
            out[1] = u8(TIFFGetG(in[x]));
            out[2] = u8(TIFFGetB(in[x]));
        }
        return true;
    }
    if (!tiff_) return false;
    u8* target = scanline_.empty() ? out : scanline_.data();
    if (TIFFReadScanline(tiff_, target, row, 0) < 0) return false;

    const u32 format = info_->pixelFormat;
    const KelPixelFormat& pf = PixelFormatInfo(format);
    // Packed pixels were decoded into the row itself, as ChooseLayout admits them only without
    // extra samples. Min-is-white is passed along here, and the inversion further down leaves
    // these formats out.
    if (pf.bitsPerPixel < 8) {
        ReverseSubBytePixels(out, u32((u64(width) * pf.bitsPerPixel + 7) / 8), pf.bitsPerPixel,
                             photometric_ == PHOTOMETRIC_MINISWHITE);
    } else if (!scanline_.empty()) {
        // Each pixel advances by all samples of the file but copies only those of the format:
        // 16-bit RGB with two extra samples moves on by 5 and keeps 3, that is 6 bytes.
        const u32 keep = pf.channels;
        const u32 stride = samplesPerPixel_;
        if (floatGrey_) {
            const float* in = reinterpret_cast<const float*>(scanline_.data());
            u16* o = reinterpret_cast<u16*>(out);
            for (u32 x = 0; x < width; ++x) {
                const float v = in[x];
                // NaN and anything below 0 become 0.
                o[x] = v >= 65535.0f ? 65535 : v > 0 ? u16(v) : 0;
            }
        } else if (bitsPerSample_ == 16) {
            const u16* in = reinterpret_cast<const u16*>(scanline_.data());
            u16* o = reinterpret_cast<u16*>(out);
            for (u32 x = 0; x < width; ++x, in += stride, o += keep) std::memcpy(o, in, keep * 2);
        } else {
            const u8* in = scanline_.data();
            for (u32 x = 0; x < width; ++x, in += stride, out += keep) std::memcpy(out, in, keep);
            // The loop has moved out to the end of the row, and the steps below index from its
            // start.
            out = line.GetData();
        }
    }
    if (photometric_ == PHOTOMETRIC_MINISWHITE && pf.bitsPerPixel >= 8 && !floatGrey_) {
        // White is zero in the file: the grey samples are turned round, an alpha sample is not.
        const u32 step = pf.channels;
        if (pf.bitsPerChannel == 16) {
            u16* w = reinterpret_cast<u16*>(out);
            for (u32 x = 0; x < width; ++x) w[x * step] = u16(~w[x * step]);
        } else {
            for (u32 x = 0; x < width; ++x) out[x * step] = u8(~out[x * step]);
        }
    }
    // The file stores red first, these two formats blue first, so samples 0 and 2 change places.
    // PF_BGR24 rows keep red first, on the raster path too.
    if (format == PF_ARGB32) {
        for (u32 x = 0; x < width; ++x) std::swap(out[4 * x], out[4 * x + 2]);
    } else if (format == 27) {
        u16* w = reinterpret_cast<u16*>(out);
        for (u32 x = 0; x < width; ++x) std::swap(w[4 * x], w[4 * x + 2]);
    }
    return true;
}
