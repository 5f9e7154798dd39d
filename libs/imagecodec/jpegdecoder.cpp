#include "imagecodec/jpegdecoder.h"

#include "imagecodec/codeclog.h"
#include "imagecodec/codecutil.h"
#include "imagecodec/jpeg_private.h"
#include "imagecodec/metadata.h"

#include "image/kelfile.h"
#include "image/kelimage.h"
#include "image/pixelformats.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// Large enough that a 20-megapixel file is read in a few hundred calls.
constexpr size_t kSourceBufferSize = 65536;

// Progressive and multi-scan files keep every coefficient of the image in memory; this bounds what
// a hostile header can make the library ask for.
constexpr long kMaxLibraryMemory = 1500L * 1024 * 1024;

struct JpegSource {
    jpeg_source_mgr pub;
    KelFile* file = nullptr;
    JOCTET* buffer = nullptr;
    // The buffer holds the end marker made up at the end of the file, not bytes of the file.
    bool fake = false;
};

void InitSource(j_decompress_ptr) {}

// At the end of the file the library gets an end-of-image marker, so a truncated file finishes its
// own way (the missing part decodes flat) instead of failing.
boolean FillInputBuffer(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<JpegSource*>(cinfo->src);
    u32 n = src->file->Read(src->buffer, u32(kSourceBufferSize));
    src->fake = n == 0;
    if (n == 0) {
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        n = 2;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = n;
    return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) {
    if (count <= 0) return;
    auto* src = reinterpret_cast<JpegSource*>(cinfo->src);
    while (size_t(count) > src->pub.bytes_in_buffer) {
        count -= long(src->pub.bytes_in_buffer);
        FillInputBuffer(cinfo);
    }
    src->pub.next_input_byte += count;
    src->pub.bytes_in_buffer -= size_t(count);
}

// Leaves the file just after the data the library consumed.
void TermSource(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<JpegSource*>(cinfo->src);
    if (src->pub.bytes_in_buffer > 0 && !src->fake) src->file->Seek(-i64(src->pub.bytes_in_buffer), 1);
    src->pub.bytes_in_buffer = 0;
}

} // namespace

struct JpegReadState {
    jpeg_decompress_struct cinfo;
    JpegErrorManager err;
    JpegSource source;
    bool created = false;
    bool started = false;
    // A library error during the rows leaves its state undefined: nothing more is read.
    bool failed = false;
    bool finished = false;
    u32 components = 0;
    // Colour rows come from the library as 32-bit blue, green, red and 0xFF.
    bool fourBytes = false;
    // The library's row for colour spaces it cannot give in the line's byte order.
    std::vector<JSAMPLE> otherRow;
};

JpgDecoder::JpgDecoder() = default;

JpgDecoder::~JpgDecoder() {
    Release();
}

void JpgDecoder::Release() {
    if (!state_) return;
    if (state_->created) jpeg_destroy_decompress(&state_->cinfo);
    std::free(state_->source.buffer);
    delete state_;
    state_ = nullptr;
}

void JpgDecoder::DoClose() {
    Release();
}

bool JpgDecoder::ReadHeader(int level) {
    if (!file_) return false;
    if (level == 0) {
        u8 head[3] = {};
        u32 n = file_->Read(head, 3);
        if (n < 3) return Report(kCodecError, "File truncated");
        if (head[0] != 0xFF || head[1] != 0xD8 || head[2] != 0xFF)
            return Report(kCodecError, "Unknown header");
        return true;
    }
    Release();
    state_ = new (std::nothrow) JpegReadState;
    if (!state_) return Report(kCodecError, "Not enough memory to read the image");
    state_->source.buffer = static_cast<JOCTET*>(std::malloc(kSourceBufferSize));
    if (!state_->source.buffer) {
        Release();
        return Report(kCodecError, "Not enough memory to read the image");
    }
    bool ok = false;
    try {
        ok = ReadLibraryHeader(level < 3);
    } catch (const JpegLibraryError& e) {
        Report(kCodecError, e.what());
        ok = false;
    }
    if (!ok) Release();
    return ok;
}

bool JpgDecoder::ReadLibraryHeader(bool sizeOnly) {
    JpegReadState& s = *state_;
    s.cinfo.err = InitJpegErrors(&s.err, this);
    jpeg_create_decompress(&s.cinfo);
    s.created = true;
    s.cinfo.mem->max_memory_to_use = kMaxLibraryMemory;

    JpegSource& src = s.source;
    src.file = file_;
    src.pub.init_source = InitSource;
    src.pub.fill_input_buffer = FillInputBuffer;
    src.pub.skip_input_data = SkipInputData;
    src.pub.resync_to_restart = jpeg_resync_to_restart;
    src.pub.term_source = TermSource;
    src.pub.bytes_in_buffer = 0;
    src.pub.next_input_byte = nullptr;
    s.cinfo.src = &src.pub;

    jpeg_save_markers(&s.cinfo, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&s.cinfo, TRUE);
    if (s.cinfo.num_components < 1 || s.cinfo.num_components > 4)
        return Report(kCodecError, "Unknown image type");
    // Checked before the library sizes its buffers from the header.
    const u64 pixels = u64(s.cinfo.image_width) * s.cinfo.image_height;
    if (pixels > KelImage::kMaxPixels) return Report(kCodecError, "Image is too large to be read");
    // Every 8 x 8 block of the fullest component costs at least one bit (a progressive file's first
    // scan), so a file cannot hold more than 512 pixels a byte; a header claiming more lies, and
    // would otherwise become a huge grey picture.
    if (pixels / 512 > u64(file_->GetSize())) return Report(kCodecError, "File truncated");
    if (sizeOnly) {
        const u32 n = u32(s.cinfo.num_components);
        SetImageInfo(s.cinfo.image_width, s.cinfo.image_height,
                     n == 1   ? u32(PF_GRAY8)
                     : n == 4 ? u32(PF_CMYK32)
                              : u32(PF_RGB24),
                     96, 96);
        return true;
    }

    switch (s.cinfo.num_components) {
    case 1:
        s.cinfo.out_color_space = JCS_GRAYSCALE;
        break;
    case 4:
        s.cinfo.out_color_space = JCS_CMYK;
        break;
    default:
        // The library writes blue, green, red itself: the byte order of RGB24, or of the 32-bit
        // formats with the fourth byte set to 0xFF when those are wanted.
        if (s.cinfo.jpeg_color_space == JCS_YCbCr || s.cinfo.jpeg_color_space == JCS_RGB) {
            s.fourBytes = preferredRowFormat_ == PF_ARGB32 || preferredRowFormat_ == PF_RGB32;
            s.cinfo.out_color_space = s.fourBytes ? JCS_EXT_BGRX : JCS_EXT_BGR;
        }
        break;
    }
    jpeg_start_decompress(&s.cinfo);
    s.started = true;
    s.components = u32(s.cinfo.output_components);
    if (s.fourBytes)
        s.otherRow.resize(size_t(s.cinfo.output_width) * 4);
    else if (s.components != 1 && s.components != 4 && s.cinfo.out_color_space != JCS_EXT_BGR)
        s.otherRow.resize(size_t(s.cinfo.output_width) * s.components);
    if (s.fourBytes) s.components = 3;

    u32 format = s.components == 1 ? PF_GRAY8 : s.components == 4 ? PF_CMYK32 : PF_RGB24;
    SetImageInfo(s.cinfo.output_width, s.cinfo.output_height, format, 96, 96);

    std::unique_ptr<omMetadata> metadata(CreateMetadata());
    if (metadata->Read(file_)) info_->SetMetadata(metadata.get());
    SetResolution();

    JOCTET* icc = nullptr;
    unsigned int iccSize = 0;
    if (jpeg_read_icc_profile(&s.cinfo, &icc, &iccSize) && icc) {
        info_->SetIccProfile(icc, iccSize, "ICC Profile");
    }
    std::free(icc);
    return true;
}

void JpgDecoder::SetResolution() {
    const jpeg_decompress_struct& c = state_->cinfo;
    double x = 96, y = 96;
    const omMetadata* m = info_->GetMetadata();
    u16 unit = 0;
    if (c.density_unit == 1) {
        x = c.X_density;
        y = c.Y_density;
    } else if (c.density_unit == 2) {
        x = c.X_density * 2.54;
        y = c.Y_density * 2.54;
    } else if (m && m->GetShort(296, &unit)) {
        const double scale = unit == 3 ? 2.54 : 1.0;
        float v = 0;
        if (m->GetFloat(282, &v)) x = v * scale;
        if (m->GetFloat(283, &v)) y = v * scale;
    } else {
        // A bare aspect ratio (the common 1:1) is no resolution.
        if (c.X_density > 1) x = c.X_density;
        if (c.Y_density > 1) y = c.Y_density;
    }
    ImageCodec::CalcOptimalDpi(x, y);
    info_->xDpi = x;
    info_->yDpi = y;
}

bool JpgDecoder::ReadsRowsAs(u32 format) const {
    return state_ && state_->fourBytes && (format == PF_ARGB32 || format == PF_RGB32);
}

bool JpgDecoder::ReadRow(u32, ScanLine& line) {
    bool ok = false;
    if (state_ && state_->started && !state_->failed) {
        try {
            ok = DecodeRow(line);
        } catch (const JpegLibraryError& e) {
            state_->failed = true;
            Report(kCodecError, e.what());
        }
    }
    // A row that could not be decoded is zeroed, never left as whatever the buffer held.
    if (!ok && line.GetData()) std::memset(line.GetData(), 0, size_t(line.GetByteCount()));
    return ok;
}

bool JpgDecoder::DecodeRow(ScanLine& line) {
    jpeg_decompress_struct& c = state_->cinfo;
    if (c.output_scanline >= c.output_height || line.GetWidth() < c.output_width) return false;
    u8* dst = line.GetData();
    const u32 width = c.output_width;
    if (state_->fourBytes) {
        const bool direct = line.GetFormat() == PF_ARGB32 || line.GetFormat() == PF_RGB32;
        JSAMPROW row = direct ? dst : state_->otherRow.data();
        if (jpeg_read_scanlines(&c, &row, 1) != 1) return false;
        if (!direct)
            for (u32 x = 0; x < width; x++) {
                dst[3 * x + 0] = row[4 * x + 0];
                dst[3 * x + 1] = row[4 * x + 1];
                dst[3 * x + 2] = row[4 * x + 2];
            }
    } else if (state_->components == 3 && c.out_color_space == JCS_EXT_BGR) {
        JSAMPROW row = dst;
        if (jpeg_read_scanlines(&c, &row, 1) != 1) return false;
    } else if (state_->components == 1) {
        JSAMPROW row = dst;
        if (jpeg_read_scanlines(&c, &row, 1) != 1) return false;
    } else if (state_->components == 4) {
        JSAMPROW row = dst;
        if (jpeg_read_scanlines(&c, &row, 1) != 1) return false;
        // Adobe files store ink inverted.
        for (size_t i = 0, n = size_t(width) * 4; i < n; i++) dst[i] = u8(~dst[i]);
    } else {
        // Colour spaces the library cannot turn into BGR (two components, or three that are
        // neither YCbCr nor RGB) are taken as they come, channel order swapped, extras dropped.
        JSAMPROW row = state_->otherRow.data();
        if (jpeg_read_scanlines(&c, &row, 1) != 1) return false;
        const u32 n = state_->components;
        for (u32 x = 0; x < width; x++) {
            const JSAMPLE* s = row + size_t(x) * n;
            dst[3 * x + 0] = n > 2 ? s[2] : 0;
            dst[3 * x + 1] = n > 1 ? s[1] : 0;
            dst[3 * x + 2] = s[0];
        }
    }
    if (c.output_scanline == c.output_height && !state_->finished) {
        state_->finished = true;
        // Lets the source hand back what it read ahead; a damaged tail changes no row any more.
        try {
            jpeg_finish_decompress(&c);
        } catch (const JpegLibraryError&) {
        }
    }
    return true;
}
