// wxKelFile: a file on disk, opened by its byte path through the system calls (so a name that is
// not valid UTF-8 still opens). Map memory-maps the file read-only.
#pragma once

#include "image/kelfile.h"

class wxKelFile : public KelFile {
public:
    // Opens nothing for a null or empty path or an unknown mode; IsOpen tells whether it worked.
    // creator and type are Mac codes, kept for a created file; this platform has no use for them.
    wxKelFile(const char* path, FileSys::FileMode mode, int creator, int type);
    // Takes over a descriptor of a file just created for writing (see FileReplacement).
    wxKelFile(int fd, const char* path);

    bool IsOpen() const { return fd_ >= 0; }

    // Short only at the end of the file or on an error, which also marks the file failed.
    u32 Read(void* buffer, u32 count) override;
    u32 Write(const void* buffer, u32 count) override;
    i64 Tell() override;
    // -1 when the system refuses the position.
    i64 Seek(i64 offset, int origin) override;
    String GetPath() const override { return path_; }

protected:
    ~wxKelFile() override = default;
    void DoClose() override;
    const u8* DoMap() override;
    void DoUnmap() override;

private:
    u8* mapped_ = nullptr;
    size_t mappedLength_ = 0;
    String path_;
    int fd_ = -1;
    bool created_ = false;
    u32 macType_ = 0;
    u32 macCreator_ = 0;
};
