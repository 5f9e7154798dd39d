/*
 * Compresses rows to JPEG with libjpeg and sends the bytes to the attached file through a small
 * custom destination. WriteHeader builds the state and starts the compressor, WriteRow feeds it
 * one row at a time, and the last row finishes the stream. DoClose reports success only for a
 * finished stream and then adds metadata by rewriting the closed file. Library errors surface as
 * C++ exceptions; WriteHeader and WriteRow turn them into a report and drop the state, so later
 * rows are refused.
 */
#include "imagecodec/jpegencoder.h"

#include "imagecodec/codeclog.h"
#include "imagecodec/codecoptions.h"
#include "imagecodec/exiv2_private.h"
#include "imagecodec/jpeg_private.h"
#include "imagecodec/metadata.h"

#include "image/kelfile.h"
#include "image/pixelformats.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr size_t kDestBufferSize = 4096;

// pub must stay the first member: libjpeg only keeps a pointer to it, and the callbacks cast that
// pointer back to the whole struct to reach owner and buffer.
struct JpegDestination {
    jpeg_destination_mgr pub;
    FormatBase* owner = nullptr;
    JOCTET* buffer = nullptr;
};

void InitDestination(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<JpegDestination*>(cinfo->dest);
    // Pool memory belongs to libjpeg and goes when the image is finished or destroyed, so nothing
    // here frees it, even after an exception.
    dest->buffer = static_cast<JOCTET*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, kDestBufferSize));
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = kDestBufferSize;
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<JpegDestination*>(cinfo->dest);
    // libjpeg calls this when the buffer is full and wants all of it written; free_in_buffer may
    // be stale at that moment, so the full size is used instead of a computed one.
    if (!dest->owner->WriteAll(dest->buffer, u32(kDestBufferSize))) ERREXIT(cinfo, JERR_FILE_WRITE);
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = kDestBufferSize;
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<JpegDestination*>(cinfo->dest);
    const size_t used = kDestBufferSize - dest->pub.free_in_buffer;
    if (used > 0 && !dest->owner->WriteAll(dest->buffer, u32(used))) ERREXIT(cinfo, JERR_FILE_WRITE);
}

// Rounds to the nearest whole number and clamps to the 16-bit JFIF field: 299.6 gives 300, 70000
// gives 65535 and a negative value gives 0.
u16 DensityOf(double dpi) {
    const double d = dpi + 0.5;
    return d <= 0 ? 0 : d >= 65535 ? 65535 : u16(d);
}

std::string Today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

} // namespace

struct JpegWriteState {
    jpeg_compress_struct cinfo;
    JpegErrorManager err;
    JpegDestination dest;
    // Set once jpeg_create_compress has returned; Release must not destroy a cinfo that was never
    // set up.
    bool created = false;
    bool finished = false;
    std::vector<JSAMPLE> cmykRow;
};

JpgEncoder::JpgEncoder() = default;

JpgEncoder::~JpgEncoder() {
    Release();
}

void JpgEncoder::Release() {
    if (!state_) return;
    if (state_->created) jpeg_destroy_compress(&state_->cinfo);
    delete state_;
    state_ = nullptr;
}

const u32* JpgEncoder::GetFormats() {
    static const u32 formats[] = {PF_GRAY8, PF_BGR24, PF_CMYK32};
    return formats;
}

bool JpgEncoder::WriteHeader() {
    Release();
    if (!info_ || !file_) return false;
    if (info_->pixelFormat != PF_GRAY8 && info_->pixelFormat != PF_BGR24 && info_->pixelFormat != PF_CMYK32)
        return false;
    state_ = new (std::nothrow) JpegWriteState;
    if (!state_) return Report(kCodecError, "Not enough memory to write the image");
    bool ok = false;
    try {
        ok = StartLibrary();
    } catch (const JpegLibraryError& e) {
        Report(kCodecError, e.what());
    } catch (const std::bad_alloc&) {
        Report(kCodecError, "Not enough memory to write the image");
    }
    if (!ok) Release();
    return ok;
}

bool JpgEncoder::StartLibrary() {
    JpegWriteState& s = *state_;
    s.cinfo.err = InitJpegErrors(&s.err, this);
    jpeg_create_compress(&s.cinfo);
    s.created = true;

    s.dest.owner = this;
    s.dest.pub.init_destination = InitDestination;
    s.dest.pub.empty_output_buffer = EmptyOutputBuffer;
    s.dest.pub.term_destination = TermDestination;
    s.cinfo.dest = &s.dest.pub;

    s.cinfo.image_width = info_->width;
    s.cinfo.image_height = info_->height;
    switch (info_->pixelFormat) {
    case PF_BGR24:
        s.cinfo.input_components = 3;
        s.cinfo.in_color_space = JCS_RGB;
        break;
    case PF_CMYK32:
        s.cinfo.input_components = 4;
        s.cinfo.in_color_space = JCS_CMYK;
        s.cmykRow.resize(size_t(info_->width) * 4);
        break;
    default:
        s.cinfo.input_components = 1;
        s.cinfo.in_color_space = JCS_GRAYSCALE;
        break;
    }
    // The defaults depend on in_color_space, so it is set first; they also overwrite density and
    // quality, so those follow.
    jpeg_set_defaults(&s.cinfo);
    s.cinfo.density_unit = 1;
    s.cinfo.X_density = DensityOf(info_->xDpi);
    s.cinfo.Y_density = DensityOf(info_->yDpi);
    jpeg_set_quality(&s.cinfo, JpegQualityOption, TRUE);
    jpeg_start_compress(&s.cinfo, TRUE);
    // The profile's markers may only go between jpeg_start_compress and the first row.
    if (info_->iccProfile && info_->iccProfile->data && info_->iccProfile->size > 0)
        jpeg_write_icc_profile(&s.cinfo, info_->iccProfile->data, info_->iccProfile->size);
    return true;
}

bool JpgEncoder::WriteRow(const ScanLine& line) {
    if (!state_ || state_->finished) return false;
    try {
        return WriteLibraryRow(line);
    } catch (const JpegLibraryError& e) {
        Report(kCodecError, e.what());
    }
    Release();
    return false;
}

bool JpgEncoder::WriteLibraryRow(const ScanLine& line) {
    jpeg_compress_struct& c = state_->cinfo;
    JSAMPROW row = line.GetData();
    if (c.in_color_space == JCS_CMYK) {
        // The inverted copy leaves the caller's row untouched; an ink value of 30 is stored as
        // 225.
        const u8* src = line.GetData();
        JSAMPLE* dst = state_->cmykRow.data();
        // Written as Adobe files store it: ink inverted.
        for (size_t i = 0, n = size_t(c.image_width) * 4; i < n; i++) dst[i] = JSAMPLE(~src[i]);
        row = dst;
    }
    if (jpeg_write_scanlines(&c, &row, 1) != 1) return false;
    // Finishing here flushes the last bytes through TermDestination while WriteRow can still catch
    // an error; DoClose only checks the flag.
    if (c.next_scanline == c.image_height) {
        jpeg_finish_compress(&c);
        state_->finished = true;
    }
    return true;
}

bool JpgEncoder::DoClose() {
    const bool complete = state_ && state_->finished && file_ && !file_->Failed();
    Release();
    if (!complete) return false;
    // The path is copied before the file closes; the metadata step reopens the file by name and
    // needs every byte already written out.
    String path = file_->GetPath();
    CloseFile();
    if (!path.IsEmpty()) WriteMetadata(path.Text());
    return true;
}

void JpgEncoder::WriteMetadata(const char* path) {
    const omMetadata* source = info_->GetMetadata();
    const MetadataContainer* c = source ? source->GetContainer() : nullptr;
    // CMYK files carry no JFIF header, so something must mark them; an IPTC date does.
    const bool needDate = info_->pixelFormat == PF_CMYK32 && !(source && source->HasIptc());
    const bool hasAny = c && (!c->exif.empty() || !c->iptc.empty() || !c->comment.empty());
    // A grey or RGB file without metadata stops here untouched; a CMYK file with only Exif goes on
    // with a clone and gains today's date.
    if (!hasAny && !needDate) return;
    try {
        std::unique_ptr<omMetadata> m(hasAny ? CloneMetadata(source) : CreateMetadata());
        if (needDate) m->GetContainer()->iptc["Iptc.Application2.DigitizationDate"] = Today();
        m->SetImageProperties(*info_);
        m->Write(path);
    } catch (const std::exception& e) {
        Report(kCodecWarning, (std::string("The metadata could not be written: ") + e.what()).c_str());
    } catch (...) {
        Report(kCodecWarning, "The metadata could not be written");
    }
}
