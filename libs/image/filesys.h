// File systems: the one place where files are created and opened by path. wxKelFileSys is the disk,
// DataFileSys a set of files inside one memory blob (see datafilesys.h).
#pragma once

#include "image/kelstring.h"
#include "image/types.h"

class KelFile;

// A point in local time. month counts from 0.
struct FileTime {
    i32 day = 0;
    i32 month = 0;
    i32 year = 0;
    i32 hour = 0;
    i32 minute = 0;
    i32 second = 0;
    i32 millisecond = 0;
};

class FileSys {
public:
    enum FileMode : int {
        ModeCreate = 0, // a new, empty file for writing; an existing one is overwritten
        ModeRead = 1,
        ModeReadWrite = 2,
    };

    // Copy progress cells hold at most this; all bits set in the total cell asks a copy to stop.
    static constexpr u32 kCopyCancel = 0xffffffffu;

    FileSys() = default;
    FileSys(const FileSys&) = delete;
    FileSys& operator=(const FileSys&) = delete;
    virtual ~FileSys();

    virtual u32 GetCapabilities() = 0;
    // creator and type are the Mac codes a disk file would get on close.
    virtual KelFile* CreateFile(const char* path, int creator, int type) = 0;
    virtual KelFile* OpenRead(const char* path) = 0;
    virtual KelFile* OpenReadWrite(const char* path) = 0;
    virtual bool FileExists(const char* path) = 0;
    virtual bool DirExists(const char* path) = 0;
    // Appends names to list and returns how many were appended.
    virtual int ListFiles(const char* pattern, Strings* list, int flags) = 0;
    virtual bool RemoveFile(const char* path) = 0;
    virtual bool RenameFile(const char* oldPath, const char* newPath) = 0;
    virtual bool MakeDir(const char* path) = 0;

    // Copies from the source's position to its end into a new file at path and leaves the source
    // where it was. buffer (chunkSize bytes) may be null. done and total, when given, receive the
    // progress; kCopyCancel written into total by the caller stops the copy, which then fails.
    virtual bool CopyFromFile(KelFile* source, const char* path, u32 chunkSize, void* buffer, u32* done,
                              u32* total);
    virtual bool CopyFile(const char* sourcePath, const char* path, u32 chunkSize, void* buffer, u32* done,
                          u32* total);
    // flags bit 0: NUL-terminated strings instead of lines; bit 1: a final empty line when the file
    // ends with a line end. Returns the count read, -1 when the file cannot be opened.
    virtual int ReadLines(const char* path, Strings* list, int flags);
    // flags bit 0: append to the file; bit 1: no line end after the last line. lineEnd as for
    // KelFile::WriteText.
    virtual bool WriteLines(const char* path, const Strings& list, int flags, int lineEnd);
    virtual bool GetFileTimes(const char* path, FileTime* modified, FileTime* created, FileTime* accessed);
    virtual bool GetFileSize(const char* path, i64* size);

    // The access log records each path read through this file system once, in the order of first
    // access, CR after each.
    virtual void StartAccessLog(const char* path);
    virtual void SetAccessLogPath(const char* path);
    virtual void LogAccess(const char* path);

private:
    String accessLogPath_;
    // Reading the log opens a file, and opening a file for reading logs it.
    bool loggingAccess_ = false;
};

// The disk; the caller deletes it.
FileSys* CreateDiskFileSys();
