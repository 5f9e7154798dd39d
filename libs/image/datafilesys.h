// DataFileSys: a set of files inside one memory blob, such as the texture store compiled into the
// program. Entry names use the backslash between folders and compare without regard to ASCII case.
//
// The stored blob, all numbers 32-bit in host byte order:
//   N (the byte length of the index), the index, then the files' bytes.
//   An index record: the NUL-terminated name, the offset of the file's first byte counted from the
//   first index byte, the file's size, and an owned flag (0 in a stored blob).
#pragma once

#include "image/filesys.h"
#include "image/kelfile.h"

#include <vector>

class MemFile;

class DataFileSys : public FileSys {
public:
    // Opens a blob of length bytes. A null blob, or one whose index does not fit its length, gives
    // an empty file system. With copy the entries' bytes are copied and the blob may go away;
    // without it the blob must outlive this object, and its entries cannot be written.
    DataFileSys(const void* blob, size_t length, bool copy);
    ~DataFileSys() override;

    u32 GetCapabilities() override { return 0; }
    // Refused (null) for the name of an entry this file system does not own: those bytes belong to
    // the blob. Otherwise the entry is added when the file is closed.
    KelFile* CreateFile(const char* name, int creator, int type) override;
    // Entries this file system does not own open read-only.
    KelFile* OpenRead(const char* name) override;
    // A missing entry is created; an entry this file system does not own is refused.
    KelFile* OpenReadWrite(const char* name) override;
    bool FileExists(const char* name) override;
    bool DirExists(const char* path) override;
    // The pattern's folder part selects the entries; its name part does not filter them. flags bit
    // 0: deeper folders too; bit 1: list each folder once instead of names; bit 2: names with
    // their folder.
    int ListFiles(const char* pattern, Strings* list, int flags) override;
    // True whether or not an entry matched.
    bool RemoveFile(const char* name) override;
    // True when at least one entry got the new name.
    bool RenameFile(const char* oldName, const char* newName) override;
    bool MakeDir(const char*) override { return true; }

    // Stores a copy of the bytes under the name; false when the copy cannot be allocated. Bytes
    // written in place (the same data location) only change the size.
    bool AddEntry(const char* name, const u8* data, u32 size);

    u32 EntryCount() const { return u32(entries_.size()); }

private:
    struct Entry {
        String name;
        const u8* data;
        u32 size;
        bool owned; // allocated by this file system
    };

    bool Parse(const u8* blob, size_t length, bool copy);
    Entry* Find(const char* name);
    // Blocks of removed or replaced entries stay alive until this object goes, since files opened
    // for reading may still point into them.
    void Retire(Entry& e);

    std::vector<Entry> entries_;
    std::vector<u8*> retired_;
};

// An entry of a DataFileSys being written: its bytes go to the owner when it is closed.
class DataMemFile : public KelFile {
public:
    DataMemFile(DataFileSys* owner, const char* name, MemFile* inner, FileSys::FileMode mode);

    KelFile* Buffered(int) override { return this; }
    u32 Read(void* buffer, u32 count) override;
    u32 Write(const void* buffer, u32 count) override;
    i64 Tell() override;
    i64 Seek(i64 offset, int origin) override;
    String GetPath() const override { return name_; }

protected:
    ~DataMemFile() override = default;
    void DoClose() override;
    const u8* DoMap() override;
    void DoUnmap() override;

private:
    MemFile* inner_;
    DataFileSys* owner_;
    String name_;
};

// See DataFileSys; the caller deletes the result.
DataFileSys* CreateDataFileSys(const void* blob, size_t length, bool copy);
