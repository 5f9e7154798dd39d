// wxKelFileSys: the disk as a file system. Paths are bytes, passed to the system unchanged.
#pragma once

#include "image/diskfile.h"
#include "image/filesys.h"

class wxKelFileSys : public FileSys {
public:
    u32 GetCapabilities() override { return 3; }
    KelFile* CreateFile(const char* path, int creator, int type) override;
    KelFile* OpenRead(const char* path) override;
    KelFile* OpenReadWrite(const char* path) override;
    bool FileExists(const char* path) override;
    bool DirExists(const char* path) override;
    // A disk folder is not listed: nothing is appended.
    int ListFiles(const char* pattern, Strings* list, int flags) override;
    bool RemoveFile(const char* path) override;
    // Overwrites an existing target.
    bool RenameFile(const char* oldPath, const char* newPath) override;
    bool MakeDir(const char* path) override;
    // This system records no creation time where the file system does not: then the time of the
    // last status change stands in.
    bool GetFileTimes(const char* path, FileTime* modified, FileTime* created, FileTime* accessed) override;

    // Null when the file cannot be opened. Every attempt to open for reading is logged.
    wxKelFile* OpenDiskFile(const char* path, FileSys::FileMode mode, int creator, int type);
};
