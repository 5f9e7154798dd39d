// KelFile: the byte stream every reader and writer of the program goes through. Files come from a
// file system or the memory-file factories and are never deleted directly: Close ends any mapping,
// closes the underlying resource and deletes the object. One thread uses a file at a time.
#pragma once

#include "image/filesys.h"
#include "image/kelstring.h"
#include "image/types.h"

class KelFile {
public:
    explicit KelFile(FileSys::FileMode mode) : mode_(mode) {}
    KelFile(const KelFile&) = delete;
    KelFile& operator=(const KelFile&) = delete;

    // A file that reads through a cache; the cache size is fixed, so bufferSize is not used. The
    // result owns this file: close only the result.
    virtual KelFile* Buffered(int bufferSize);
    // Reads up to count bytes at the position and advances it; 0 at the end.
    virtual u32 Read(void* buffer, u32 count) = 0;
    virtual u32 Write(const void* buffer, u32 count) = 0;
    virtual i64 Tell() = 0;
    virtual i64 GetSize();
    // Cuts the file at the position.
    virtual bool Truncate();
    // origin 0 from the start, 1 from the position, 2 from the end; returns the new position.
    virtual i64 Seek(i64 offset, int origin) = 0;

protected:
    virtual ~KelFile();
    // Closes the underlying resource and deletes the object.
    virtual void DoClose();
    virtual const u8* DoMap() = 0;
    virtual void DoUnmap() = 0;

public:
    virtual String GetPath() const;

    // The whole contents, or null. Every call counts, also one that returns null.
    const u8* Map();
    // False when nothing was mapped.
    bool Unmap();
    void Close();

    FileSys::FileMode Mode() const { return mode_; }
    u32 MapCount() const { return mapCount_; }
    // Set once a read or write of this file failed: the system reported an error, or the file
    // delivered fewer bytes than its size promised.
    bool Failed() const { return failed_; }

    bool Eof() { return Tell() == GetSize(); }
    String GetPathOf() const { return GetPath(); }
    i64 GetRemaining() { return GetSize() - Tell(); }
    bool SeekCheck(i64 offset, int origin);

    // Host byte order. A value that cannot be read whole is 0 and marks the file failed.
    u32 ReadU32();
    double ReadDouble();
    u32 WriteByte(u8 value);
    u32 WriteU32(u32 value);
    u32 WriteDouble(double value);
    // With its terminating NUL.
    u32 WriteString(const char* text);
    // Line ends.
    static constexpr int kEndNone = 0, kEndNul = 1, kEndCr = 2, kEndLf = 3, kEndCrLf = 4;
    // The text without its NUL, then the line end; any other lineEnd writes none. Returns all bytes
    // written.
    u32 WriteText(const char* text, int lineEnd);

    // One line without its end. CR, LF, CR LF, LF CR and NUL each end a line.
    String ReadLine();
    // One NUL-terminated string; the position is left after the NUL.
    String ReadString();
    // ReadLines flags.
    static constexpr int kLinesNulStrings = 1; // NUL-terminated strings instead of lines
    static constexpr int kLinesFinalEmpty = 2; // a text that ends with a line end gives a final ""
    // Appends up to maxCount items (all when negative); returns the number appended.
    int ReadLines(Strings* list, int maxCount, int flags);

protected:
    void SetFailed() { failed_ = true; }

    FileSys::FileMode mode_;

private:
    // Reads up to a terminator; pairs says whether CR and LF end a line and take their partner.
    String ReadTerminated(bool pairs);

    u32 mapCount_ = 0;
    bool failed_ = false;
};
