// The codec layer: a FormatCodec per file format creates a FormatDecoder and, where the format can
// be written, a FormatEncoder. Both work on an attached KelFile one ScanLine at a time and describe
// the image in an ImageInfo. One decoder or encoder is used by one thread at a time.
#pragma once

#include "image/types.h"
#include "imagecodec/imageinfo.h"
#include "imagecodec/scanline.h"

class KelFile;

class FormatBase {
public:
    enum State : u32 {
        StateAttached = 1,
        StateWorking = 2,
        StateClosed = 3,
        StateIdle = 4, // after construction, and after a failure: then the object is only deleted
    };

    FormatBase() = default;
    FormatBase(const FormatBase&) = delete;
    FormatBase& operator=(const FormatBase&) = delete;
    virtual ~FormatBase();

    // Returns the previous setting; with reporting off, Report stays silent.
    bool SetReportErrors(bool on);
    // Closes the attached file (KelFile::Close) and forgets it.
    void CloseFile();
    // code -2 is an error, 1 a warning. Returns false for errors, true otherwise.
    bool Report(int code, const char* text);
    // Writes the whole block to the attached file; a short write fails unless the disk-full hook
    // asks for a retry.
    bool WriteAll(const void* bytes, u32 count);

    u32 GetState() const { return state_; }
    KelFile* GetFile() const { return file_; }
    ImageInfo* GetImageInfo() const { return info_; }
    u32 GetCurrentRow() const { return currentRow_; }

protected:
    u32 state_ = StateIdle;
    KelFile* file_ = nullptr;
    bool reportErrors_ = true;
    ImageInfo* info_ = nullptr;
    u32 currentRow_ = 0;
};

class FormatDecoder : public FormatBase {
public:
    ~FormatDecoder() override;

    // The file stays the caller's; state 1, row 0.
    void Attach(KelFile* file);

    // Whether rows can be read in any order.
    virtual bool CanReadRowsInAnyOrder() { return false; }
    // Level 0 only tests whether the file is of this format and stores nothing; level 3 reads
    // everything and fills the description.
    virtual bool ReadHeader(int level) = 0;
    virtual bool BeginRead() { return true; }
    // Reads image row `row` (0 = top) into a line in the decoder's native format.
    virtual bool ReadRow(u32 row, ScanLine& line) = 0;
    virtual bool ReadNextLine(ScanLine& line) { return ReadRow(currentRow_, line); }

    // Silent format test at the file's position; the position is restored.
    bool TestFile();
    // Reads only as much of the header as gives the picture's size, allocating nothing of that size,
    // so a caller can refuse a picture before it is decoded. The file position is kept; Open may
    // follow. False, reported, when the header is refused.
    bool ReadImageSize(u32& width, u32& height);
    // Reads the header and prepares the rows; on failure the decoder is closed (state 4).
    bool Open();
    // The next row, converted to the line's format; false past the last row or on failure.
    bool ReadScanLine(ScanLine& line);
    // Before Open: the format the rows will be asked in, so a decoder whose library can deliver it
    // directly skips the conversion. Rows may still be asked in any format.
    void PreferRowFormat(u32 format) { preferredRowFormat_ = format; }
    void Close();

    // Creates the description when there is none yet.
    void SetImageInfo(u32 width, u32 height, u32 format, double xDpi, double yDpi);
    u32 GetNativeFormat() const { return info_ ? info_->pixelFormat : 0; }

protected:
    // The codec's own clean-up (library objects, buffers). Derived destructors must release the
    // same, since a decoder may be deleted without Close.
    virtual void DoClose() {}
    // True when ReadRow fills a line of this format (other than the native one) itself.
    virtual bool ReadsRowsAs(u32) const { return false; }

    u32 preferredRowFormat_ = 0;

private:
    ScanLine* nativeLine_ = nullptr;
};

class FormatEncoder : public FormatBase {
public:
    ~FormatEncoder() override;

    // True when the rows must come from the bottom row up.
    virtual bool WritesBottomUp() { return false; }
    virtual u32 GetFormatCount() = 0;
    // The pixel formats written, in order of preference.
    virtual const u32* GetFormats() = 0;
    // False for formats whose sides stop at 65500 pixels.
    virtual bool AllowsLargeImages() { return true; }
    // Writes what precedes the rows.
    virtual bool WriteHeader() = 0;
    // Writes the current row, already in the description's pixel format.
    virtual bool WriteRow(const ScanLine& line) = 0;

    // Takes the file over: from here on the encoder closes it, also when it refuses. The
    // description is copied and its pixel format replaced by the nearest one this encoder writes.
    bool Open(KelFile* file, const ImageInfo& info);
    // One row in any pixel format, in the order WritesBottomUp asks for. A failure closes the
    // encoder at once.
    bool WriteScanLine(const ScanLine& line);
    // Finishes and closes the file. True when the whole file was written.
    bool Close();
    void ChooseOutputFormat();

protected:
    // Finishes the file (libraries, metadata) after the last row; called once by Close, never
    // after a failure. Derived destructors must release the library objects, since a failed
    // encoder is deleted without it.
    virtual bool DoClose() { return true; }
};

class FormatCodec {
public:
    FormatCodec() = default;
    FormatCodec(const FormatCodec&) = delete;
    FormatCodec& operator=(const FormatCodec&) = delete;
    virtual ~FormatCodec();

    // A codec answering true is skipped by the search by content and by the dialog filters.
    virtual bool IsHidden() { return false; }
    virtual const char* GetName() = 0;
    // New objects, or null when the format cannot be read or written.
    virtual FormatDecoder* CreateDecoder() = 0;
    virtual FormatEncoder* CreateEncoder() = 0;
    // Lower case, separated by ";".
    virtual const char* GetExtensions() = 0;
    // The four characters of the Mac type, first character in the highest byte.
    virtual u32 GetMacFileType() = 0;
};

using CodecFactory = FormatCodec* (*)();

// Four characters as a Mac type code.
constexpr u32 MacTypeCode(const char (&c)[5]) {
    return u32(u8(c[0])) << 24 | u32(u8(c[1])) << 16 | u32(u8(c[2])) << 8 | u32(u8(c[3]));
}
