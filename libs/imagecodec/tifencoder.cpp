#include <cstring>

#include "image/diskfilesys.h"
#include "image/kelfile.h"
#include "image/pixelformats.h"
#include "imagecodec/codeclog.h"
#include "imagecodec/codecoptions.h"
#include "imagecodec/metadata.h"
#include "imagecodec/tif_private.h"
#include "imagecodec/tifmetadata.h"

namespace {

const u32 kTifFormats[] = {PF_GRAY8, PF_BGR24, PF_ARGB32, PF_CMYK32, 11, 24, 27, 28};

struct Layout {
    u32 format;
    u16 bits, photometric, samples;
};

const Layout kLayouts[] = {
    {PF_GRAY8, 8, PHOTOMETRIC_MINISBLACK, 1},
    {PF_BGR24, 8, PHOTOMETRIC_RGB, 3},
    {PF_ARGB32, 8, PHOTOMETRIC_RGB, 4},
    {11, 16, PHOTOMETRIC_MINISBLACK, 1},
    {24, 16, PHOTOMETRIC_RGB, 3},
    {27, 16, PHOTOMETRIC_RGB, 4},
    {PF_CMYK32, 8, PHOTOMETRIC_SEPARATED, 4},
    {28, 16, PHOTOMETRIC_SEPARATED, 4},
};

// Files whose pixels alone reach this are compressed even when no compression was asked for.
constexpr u64 kLargestUncompressed = 0x7FFF0000;
// The library's writes go to the file about this many bytes at a time.
constexpr size_t kGatheredBytes = size_t(1) << 20;
const char kWriteError[] = "File write error";

} // namespace

TifEncoder::~TifEncoder() {
    if (tiff_) TIFFClose(tiff_);
}

u32 TifEncoder::GetFormatCount() {
    return sizeof kTifFormats / sizeof kTifFormats[0];
}

const u32* TifEncoder::GetFormats() {
    return kTifFormats;
}

bool TifEncoder::WriteHeader() {
    const char* mode = TiffByteOrderOption == 'l' ? "wl" : TiffByteOrderOption == 'b' ? "wb" : "w";
    tiff_ = tif::OpenClient(this, mode);
    if (!tiff_) return false;

    const u32 format = info_->pixelFormat;
    const Layout* layout = nullptr;
    for (const Layout& l : kLayouts)
        if (l.format == format) layout = &l;
    if (!layout) return false;
    const KelPixelFormat& pf = PixelFormatInfo(format);
    const u64 rowBytes = (u64(info_->width) * pf.bitsPerPixel + 7) / 8;

    if (info_->HasMetadata()) {
        omMetadata* metadata = info_->GetMetadata();
        metadata->SetImageProperties(*info_);
        if (const MetadataContainer* c = metadata->GetContainer())
            PrepareTiffMetadata(tiff_, c->exif, c->iptc);
    }
    TIFFSetField(tiff_, TIFFTAG_IMAGEWIDTH, info_->width);
    TIFFSetField(tiff_, TIFFTAG_IMAGELENGTH, info_->height);
    if (info_->iccProfile && info_->iccProfile->IsValid())
        TIFFSetField(tiff_, TIFFTAG_ICCPROFILE, info_->iccProfile->size, info_->iccProfile->data);
    if (info_->photoshopData && info_->photoshopSize > 0) {
        std::vector<u8> block(info_->photoshopData, info_->photoshopData + info_->photoshopSize);
        tif::PatchPhotoshopResolution(block.data(), u32(block.size()), info_->xDpi, info_->yDpi);
        TIFFSetField(tiff_, TIFFTAG_PHOTOSHOP, u32(block.size()), block.data());
    }
    TIFFSetField(tiff_, TIFFTAG_BITSPERSAMPLE, layout->bits);
    TIFFSetField(tiff_, TIFFTAG_PHOTOMETRIC, layout->photometric);
    TIFFSetField(tiff_, TIFFTAG_SAMPLESPERPIXEL, layout->samples);

    u16 compression = COMPRESSION_NONE;
    const bool eightBit = pf.bitsPerChannel == 8;
    switch (TiffCompressionOption) {
    case 1:
        compression = COMPRESSION_LZW;
        break;
    case 2:
        compression = COMPRESSION_ADOBE_DEFLATE;
        break;
    case 3:
        if (pf.hasAlpha)
            compression = COMPRESSION_ADOBE_DEFLATE;
        else if (eightBit)
            compression = COMPRESSION_JPEG;
        break;
    }
    if (compression == COMPRESSION_NONE && rowBytes * info_->height > kLargestUncompressed)
        compression = COMPRESSION_ADOBE_DEFLATE;
    TIFFSetField(tiff_, TIFFTAG_COMPRESSION, compression);
    if (compression == COMPRESSION_JPEG) TIFFSetField(tiff_, TIFFTAG_JPEGQUALITY, int(TiffJpegQualityOption));
    // Differences between neighbours compress far better than the samples themselves, and cost
    // less to code than they save.
    const bool predicted = (compression == COMPRESSION_LZW || compression == COMPRESSION_ADOBE_DEFLATE) &&
                           (pf.bitsPerChannel == 8 || pf.bitsPerChannel == 16);
    if (predicted) TIFFSetField(tiff_, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);

    TIFFSetField(tiff_, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    u64 rowsPerStrip = rowBytes > 0 ? 8192 / rowBytes : 1;
    if (rowsPerStrip < 1) rowsPerStrip = 1;
    // JPEG strips hold whole 8-row blocks.
    if (compression == COMPRESSION_JPEG) rowsPerStrip = (rowsPerStrip + 7) / 8 * 8;
    TIFFSetField(tiff_, TIFFTAG_ROWSPERSTRIP, u32(rowsPerStrip));
    TIFFSetField(tiff_, TIFFTAG_XRESOLUTION, float(info_->xDpi));
    TIFFSetField(tiff_, TIFFTAG_YRESOLUTION, float(info_->yDpi));
    TIFFSetField(tiff_, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff_, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    if (pf.hasAlpha && info_->alphaKind <= 2) {
        const u16 kind = u16(info_->alphaKind);
        TIFFSetField(tiff_, TIFFTAG_EXTRASAMPLES, 1, &kind);
    }
    // The library swaps 16-bit samples for the file's byte order and takes the differences in
    // place, and the caller's line is not ours to change; ARGB rows are reordered anyway.
    if (predicted || format == PF_ARGB32 || format == 27 ||
        (pf.bitsPerChannel == 16 && TIFFIsByteSwapped(tiff_)))
        row_.assign(size_t(rowBytes), 0);
    // The directory is written once, when the file is closed: a checkpoint here would make the
    // library swap its own copy of the extra-sample types in a big-endian file, and the rewritten
    // directory would carry 512 for an unassociated alpha.
    // The header is out (a refusal of it is reported as such); strips of a row or two are gathered.
    behind_.Start(this, kGatheredBytes);
    return true;
}

bool TifEncoder::WriteRow(const ScanLine& line) {
    if (!tiff_) return false;
    const u32 format = info_->pixelFormat;
    void* data = line.GetData();
    if (!row_.empty()) {
        // Back to red, green, blue, alpha.
        std::memcpy(row_.data(), line.GetData(), row_.size());
        const u32 width = info_->width;
        if (format == PF_ARGB32) {
            u8* p = row_.data();
            for (u32 x = 0; x < width; ++x) std::swap(p[4 * x], p[4 * x + 2]);
        } else if (format == 27) {
            u16* w = reinterpret_cast<u16*>(row_.data());
            for (u32 x = 0; x < width; ++x) std::swap(w[4 * x], w[4 * x + 2]);
        }
        data = row_.data();
    }
    return TIFFWriteScanline(tiff_, data, currentRow_, 0) == 1;
}

bool TifEncoder::DoClose() {
    if (!tiff_) return false;
    // Closing flushes the last strip and the directory; a failed write shows in the file.
    TIFFClose(tiff_);
    tiff_ = nullptr;
    // What the library left gathered goes out before the file is finished or reopened.
    if (!behind_.Stop()) return Report(kCodecError, kWriteError);
    if (!info_->HasMetadata() || !file_ || file_->Failed()) return true;
    const MetadataContainer* container = info_->GetMetadata()->GetContainer();
    if (!container) return true;
    // The metadata goes into the finished file, reopened by its path; the reopened file is the
    // one the framework closes.
    const String path = file_->GetPath();
    CloseFile();
    wxKelFileSys disk;
    file_ = disk.OpenReadWrite(path.Text());
    if (!file_) return true;
    try {
        FinishTiffMetadata(file_, container->exif, container->iptc);
    } catch (...) {
        // The file keeps what was written before: metadata never fails a save.
    }
    return true;
}
