/*
 * Runs the life cycle that the format-specific decoders and encoders plug into. A decoder is
 * attached, opened (header, size check, BeginRead, row buffer) and then asked row by row,
 * converting when the caller's format differs from the native one. An encoder takes over its file,
 * picks an output format, writes the header, converts and writes each row, and finishes in Close.
 * The state and the current row guard the order of calls: rows pass only in StateWorking and below
 * the image height.
 */
#include "imagecodec/formatcodec.h"

#include "image/kelfile.h"
#include "image/kelimage.h"
#include "image/memory.h"
#include "image/pixelformats.h"
#include "imagecodec/codeclog.h"
#include "imagecodec/codecutil.h"

namespace {

constexpr u32 kLargestSmallSide = 65500;

// Restores a file position however the scope is left.
class PositionKeeper {
public:
    explicit PositionKeeper(KelFile* file) : file_(file), position_(file ? file->Tell() : 0) {}
    ~PositionKeeper() {
        if (file_) file_->Seek(position_, 0);
    }

private:
    KelFile* file_;
    i64 position_;
};

} // namespace

// FormatBase ------------------------------------------------------------------------------------

FormatBase::~FormatBase() {
    delete info_;
}

bool FormatBase::SetReportErrors(bool on) {
    const bool previous = reportErrors_;
    reportErrors_ = on;
    return previous;
}

void FormatBase::CloseFile() {
    if (file_) file_->Close();
    file_ = nullptr;
}

bool FormatBase::Report(int code, const char* text) {
    // The return value is the same as with reporting on, so "return Report(kCodecError, ...)"
    // fails the caller in silent mode too.
    if (!reportErrors_) return code != kCodecError;
    return ReportCodecMessage(code, text);
}

// A retry goes on after the bytes already written: if 60 of 100 get through and the hook answers
// true, the next Write gets the last 40. A count of 0 succeeds without a write.
bool FormatBase::WriteAll(const void* bytes, u32 count) {
    if (!file_) return false;
    const u8* p = static_cast<const u8*>(bytes);
    while (count > 0) {
        const u32 written = file_->Write(p, count);
        p += written;
        count -= written;
        if (count == 0) break;
        CodecDiskFullHook hook = GetCodecDiskFullHook();
        if (!hook || !hook("File write error (disk full?)")) return false;
    }
    return true;
}

// FormatDecoder ---------------------------------------------------------------------------------

FormatDecoder::~FormatDecoder() {
    delete nativeLine_;
}

void FormatDecoder::Attach(KelFile* file) {
    file_ = file;
    currentRow_ = 0;
    state_ = StateAttached;
}

// The reporting flag and the position are restored by destructors, so both also come back when
// ReadHeader throws, which FindCodecForFile allows for.
bool FormatDecoder::TestFile() {
    if (!file_) return false;
    const bool previous = SetReportErrors(false);
    PositionKeeper keeper(file_);
    struct FlagKeeper {
        FormatDecoder* d;
        bool flag;
        ~FlagKeeper() { d->SetReportErrors(flag); }
    } flagKeeper{this, previous};
    return ReadHeader(0);
}

void FormatDecoder::SetImageInfo(u32 width, u32 height, u32 format, double xDpi, double yDpi) {
    if (!info_) info_ = new ImageInfo;
    info_->width = width;
    info_->height = height;
    info_->SetPixelFormat(format);
    info_->xDpi = xDpi;
    info_->yDpi = yDpi;
}

bool FormatDecoder::ReadImageSize(u32& width, u32& height) {
    if (!file_) return false;
    PositionKeeper keeper(file_);
    delete info_;
    info_ = new ImageInfo;
    bool ok = ReadHeader(1);
    // Multiplied in 64 bits, because 65536 x 65536 would wrap to 0 in 32.
    const u64 pixels = u64(info_->width) * info_->height;
    if (ok && (pixels == 0 || pixels > KelImage::kMaxPixels))
        ok = Report(kCodecError, "Image size is out of range");
    width = ok ? info_->width : 0;
    height = ok ? info_->height : 0;
    // What the header read set up is made again by Open.
    DoClose();
    return ok;
}

bool FormatDecoder::Open() {
    bool ok = file_ != nullptr;
    if (ok) {
        delete info_;
        info_ = new ImageInfo;
        currentRow_ = 0;
        ok = ReadHeader(3);
    }
    if (ok) {
        // Every consumer allocates width x height pixels from these numbers, so a hostile header
        // stops here.
        const u64 pixels = u64(info_->width) * info_->height;
        if (pixels == 0 || pixels > KelImage::kMaxPixels ||
            PixelFormatInfo(info_->pixelFormat).bitsPerPixel == 0)
            ok = Report(kCodecError, "Image size is out of range");
    }
    if (ok) ok = BeginRead();
    if (ok) {
        delete nativeLine_;
        // The row buffer takes its width and format from the description as it stands after
        // BeginRead.
        nativeLine_ = new ScanLine(*info_);
        if (!nativeLine_->HasData()) ok = Report(kCodecError, "Not enough memory to read the image");
    }
    if (!ok) {
        // Close turns any state but idle into closed, so idle has to be set first for the failure
        // to stay visible.
        state_ = StateIdle;
        Close();
        return false;
    }
    state_ = StateWorking;
    return true;
}

bool FormatDecoder::ReadScanLine(ScanLine& line) {
    if (state_ != StateWorking || !info_ || !nativeLine_ || currentRow_ >= info_->height) return false;
    if (line.GetWidth() < info_->width || !line.GetData()) return false;
    bool ok;
    // The decoder writes straight into the caller's line when no conversion is needed; otherwise
    // the row goes through nativeLine_.
    if (line.GetFormat() == nativeLine_->GetFormat() || ReadsRowsAs(line.GetFormat())) {
        ok = ReadNextLine(line);
    } else {
        ok = ReadNextLine(*nativeLine_);
        if (ok) {
            const u32 width = info_->width;
            const u8* src = nativeLine_->GetData();
            u8* dst = line.GetData();
            // These two formats differ only in the order of the three bytes, so a swap replaces
            // the general conversion.
            if (line.GetFormat() == PF_BGR24 && nativeLine_->GetFormat() == PF_RGB24) {
                for (u32 x = 0; x < width; ++x, src += 3, dst += 3) {
                    dst[0] = src[2];
                    dst[1] = src[1];
                    dst[2] = src[0];
                }
            } else {
                const ImagePalette* palette = info_->HasPalette() ? info_->palette : nullptr;
                ConvertScanline(src, dst, nativeLine_->GetFormat(), line.GetFormat(), i32(width),
                                palette ? palette->Words() : nullptr);
            }
        }
    }
    // A row that could not be decoded holds no stale or half-written pixels.
    if (!ok)
        MemSet(line.GetData(), 0,
               size_t((u64(info_->width) * PixelFormatInfo(line.GetFormat()).bitsPerPixel + 7) / 8));
    // A failed row is counted too, so the caller can go on with the next one instead of meeting
    // the same row again.
    ++currentRow_;
    return ok;
}

// Does not close the file, which stays the caller's. DoClose may run more than once, for example
// after ReadImageSize and again here, so a codec's clean-up has to tolerate repeated calls.
void FormatDecoder::Close() {
    delete info_;
    info_ = nullptr;
    delete nativeLine_;
    nativeLine_ = nullptr;
    if (state_ != StateIdle) state_ = StateClosed;
    DoClose();
}

// FormatEncoder ---------------------------------------------------------------------------------

FormatEncoder::~FormatEncoder() {
    // An encoder deleted before Close still owns its file.
    CloseFile();
}

bool FormatEncoder::Open(KelFile* file, const ImageInfo& info) {
    file_ = file;
    delete info_;
    info_ = nullptr;
    // Set before the checks, so each refusal below leaves an encoder that accepts no rows.
    state_ = StateIdle;
    if (!file_) return false;
    // A side of exactly 65500 still passes; 65501 is refused.
    if (!AllowsLargeImages() && (info.width > kLargestSmallSide || info.height > kLargestSmallSide)) {
        Report(kCodecError, "Image is too large for image format");
        CloseFile();
        return false;
    }
    if (info.width == 0 || info.height == 0) {
        Report(kCodecError, "Image has no pixels");
        CloseFile();
        return false;
    }
    info_ = new ImageInfo(info);
    currentRow_ = 0;
    // Must precede WriteHeader, so that the header describes the format in which WriteRow will get
    // its rows.
    ChooseOutputFormat();
    if (!WriteHeader()) {
        // Nothing may write rows into a half-made file.
        CloseFile();
        return false;
    }
    state_ = StateWorking;
    return true;
}

void FormatEncoder::ChooseOutputFormat() {
    if (!info_) return;
    info_->SetPixelFormat(FindNearestPixelFormat(GetFormats(), GetFormatCount(), info_->pixelFormat));
}

bool FormatEncoder::WriteScanLine(const ScanLine& line) {
    if (state_ != StateWorking || !info_ || currentRow_ >= info_->height) return false;
    bool ok;
    if (line.GetWidth() < info_->width || !line.GetData()) {
        ok = false;
    } else if (line.GetFormat() != info_->pixelFormat) {
        // The copy converts the row; its data and format are checked because it may have come out
        // empty or in another format.
        ScanLine copy(line, info_->pixelFormat);
        ok = copy.HasData() && copy.GetFormat() == info_->pixelFormat && WriteRow(copy);
    } else {
        ok = WriteRow(line);
    }
    ++currentRow_;
    if (!ok) {
        // The idle state makes Close skip DoClose, so a broken file is closed without being
        // finished.
        state_ = StateIdle;
        Close();
    }
    return ok;
}

// A repeated call returns true after a success and false after a failure, since a failure ends in
// the idle state.
bool FormatEncoder::Close() {
    if (state_ == StateClosed) return true;
    bool ok = false;
    if (state_ != StateIdle) {
        state_ = StateClosed;
        // With 9 of 10 rows written the result is already false, yet DoClose still runs.
        ok = info_ && currentRow_ >= info_->height && !(file_ && file_->Failed());
        // The codec may close the file itself to finish it by path.
        if (!DoClose()) ok = false;
        // Checked again because DoClose may write more data; file_ is null if the codec closed the
        // file itself.
        if (file_ && file_->Failed()) ok = false;
        if (!ok) state_ = StateIdle;
    }
    CloseFile();
    // After a failure the description stays until the destructor or another Open deletes it.
    if (state_ != StateIdle) {
        delete info_;
        info_ = nullptr;
    }
    return ok;
}

// FormatCodec -----------------------------------------------------------------------------------

FormatCodec::~FormatCodec() = default;
