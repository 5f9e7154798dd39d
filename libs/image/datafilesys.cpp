/*
 * Keeps an index of named byte ranges, each lying either in the caller's blob or in a block
 * allocated here. Parse fills the index, the open methods look names up through Find, and
 * AddEntry, RemoveFile and RenameFile change it. A file opened for writing is a DataMemFile around
 * a memory file; closing it hands the bytes to AddEntry, so the owning file system must still
 * exist then. The owned flag decides what may be written and what is freed.
 */
#include "image/datafilesys.h"

#include "image/memfile.h"
#include "image/memory.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Records are packed, so their numbers are not aligned.
u32 Load32(const u8* p) {
    u32 v;
    std::memcpy(&v, p, 4);
    return v;
}

constexpr size_t kRecordNumbers = 12; // offset, size, owned flag

} // namespace

DataFileSys::DataFileSys(const void* blob, size_t length, bool copy) {
    if (blob && !Parse(static_cast<const u8*>(blob), length, copy)) {
        // Parse can fail after some blocks were copied. Those are freed here, and the list is
        // cleared so that the destructor does not free them again.
        for (Entry& e : entries_)
            if (e.owned) MemFree(const_cast<u8*>(e.data));
        entries_.clear();
    }
}

DataFileSys::~DataFileSys() {
    for (Entry& e : entries_)
        if (e.owned) MemFree(const_cast<u8*>(e.data));
    for (u8* block : retired_) MemFree(block);
}

bool DataFileSys::Parse(const u8* blob, size_t length, bool copy) {
    if (length < 4) return false;
    const u32 indexLength = Load32(blob);
    const size_t afterHeader = length - 4;
    if (indexLength > afterHeader) return false;
    const u8* index = blob + 4;
    size_t pos = 0;
    while (pos < indexLength) {
        const void* nul = std::memchr(index + pos, 0, indexLength - pos);
        if (!nul) return false;
        // Position just past the name's NUL. It is at most indexLength, so the subtraction below
        // cannot wrap.
        const size_t numbers = size_t(static_cast<const u8*>(nul) - index) + 1;
        if (indexLength - numbers < kRecordNumbers) return false;
        // Offsets count from the index start, so afterHeader is their limit: a 5-byte file named a
        // has index length 14 and offset 14, and 14 + 5 = 19 just fits a 23-byte blob.
        const u32 offset = Load32(index + numbers);
        const u32 size = Load32(index + numbers + 4);
        // The stored owned flag is not trusted: only what this object allocated is ever freed.
        if (u64(offset) + size > afterHeader) return false;
        entries_.push_back({String(reinterpret_cast<const char*>(index + pos)), index + offset, size, false});
        pos = numbers + kRecordNumbers;
    }
    if (copy) {
        // An entry becomes owned only once its block is filled, so after a failed allocation the
        // constructor frees just the finished copies and nothing inside the blob.
        for (Entry& e : entries_) {
            u8* block = static_cast<u8*>(MemAlloc(e.size));
            if (!block) return false;
            MemCopy(block, e.data, e.size);
            e.data = block;
            e.owned = true;
        }
    }
    return true;
}

// Returns the first match. The pointer goes into the vector, so adding or removing an entry can
// make it invalid.
DataFileSys::Entry* DataFileSys::Find(const char* name) {
    for (Entry& e : entries_)
        if (StrCompareNoCase(e.name.Text(), name) == 0) return &e;
    return nullptr;
}

// Leaves data null and size unchanged; the caller must refill the entry or erase it.
void DataFileSys::Retire(Entry& e) {
    if (e.owned) retired_.push_back(const_cast<u8*>(e.data));
    e.owned = false;
    e.data = nullptr;
}

KelFile* DataFileSys::CreateFile(const char* name, int, int) {
    const Entry* e = Find(name);
    if (e && !e->owned) return nullptr;
    return new DataMemFile(this, name, CreateEmptyMemFile(), FileSys::ModeCreate);
}

KelFile* DataFileSys::OpenRead(const char* name) {
    LogAccess(name);
    // Looked up only now: logging may have added an entry and moved the index.
    const Entry* e = Find(name);
    if (!e) return nullptr;
    if (!e->owned) return CreateReadOnlyMemFile(e->data, e->size);
    return CreateMemFile(const_cast<u8*>(e->data), e->size);
}

KelFile* DataFileSys::OpenReadWrite(const char* name) {
    LogAccess(name);
    const Entry* e = Find(name);
    if (!e) return CreateFile(name, 0, 0);
    if (!e->owned) return nullptr;
    return new DataMemFile(this, name, CreateMemFile(const_cast<u8*>(e->data), e->size),
                           FileSys::ModeReadWrite);
}

bool DataFileSys::FileExists(const char* name) {
    return Find(name) != nullptr;
}

bool DataFileSys::DirExists(const char* path) {
    String folder(path);
    if (folder.CharFromEnd(1) != '\\') folder.Append('\\');
    for (const Entry& e : entries_)
        if (e.name.DirPart().EqualsNoCase(folder.Text())) return true;
    return false;
}

int DataFileSys::ListFiles(const char* pattern, Strings* list, int flags) {
    const String folder = String(pattern).DirPart();
    const u32 folderLength = folder.Length();
    // Duplicate folders are looked for only from this position on, so what the caller already had
    // in the list does not suppress a folder.
    const i32 firstNew = i32(list->Count());
    int appended = 0;
    for (const Entry& e : entries_) {
        const String dir = e.name.DirPart();
        const bool selected =
            dir.EqualsNoCase(folder.Text()) || ((flags & 1) && dir.Length() >= folderLength &&
                                                TextEqual(dir.Text(), folder.Text(), folderLength, false));
        if (!selected) continue;
        if (flags & 2) {
            if (list->Find(dir.Text(), firstNew, false) >= 0) continue;
            list->Add(dir.Text());
        } else if (flags & 4) {
            list->Add(e.name.Text());
        } else {
            list->Add(e.name.NamePart().Text());
        }
        appended++;
    }
    return appended;
}

bool DataFileSys::RemoveFile(const char* name) {
    std::erase_if(entries_, [&](Entry& e) {
        if (StrCompareNoCase(e.name.Text(), name) != 0) return false;
        // The block must be recorded before the entry is erased, since Entry itself frees nothing.
        Retire(e);
        return true;
    });
    return true;
}

bool DataFileSys::RenameFile(const char* oldName, const char* newName) {
    if (!newName) return false;
    bool renamed = false;
    for (Entry& e : entries_) {
        if (StrCompareNoCase(e.name.Text(), oldName) != 0) continue;
        e.name = newName;
        renamed = true;
    }
    return renamed;
}

bool DataFileSys::AddEntry(const char* name, const u8* data, u32 size) {
    Entry* e = Find(name);
    // Written in place: the block already holds the bytes. A block this object does not own is
    // never taken over, and a larger size would run past the block.
    if (e && e->owned && e->data == data && size <= e->size) {
        // The limit tested is the current size, not the block's: an entry shrunk in place from 100
        // to 40 bytes and then grown to 60 is copied to a new block.
        e->size = size;
        return true;
    }
    // Allocated and filled before the old block is retired, so a failure leaves an existing entry
    // untouched.
    u8* block = static_cast<u8*>(MemAlloc(size));
    if (!block) return false;
    MemCopy(block, data, size);
    if (!e) {
        entries_.push_back({String(name), block, size, true});
        return true;
    }
    Retire(*e);
    e->data = block;
    e->size = size;
    e->owned = true;
    return true;
}

DataFileSys* CreateDataFileSys(const void* blob, size_t length, bool copy) {
    return new DataFileSys(blob, length, copy);
}

DataMemFile::DataMemFile(DataFileSys* owner, const char* name, MemFile* inner, FileSys::FileMode mode)
    : KelFile(mode), inner_(inner), owner_(owner), name_(name) {}

u32 DataMemFile::Read(void* buffer, u32 count) {
    return inner_->Read(buffer, count);
}

u32 DataMemFile::Write(const void* buffer, u32 count) {
    return inner_->Write(buffer, count);
}

i64 DataMemFile::Tell() {
    return inner_->Tell();
}

i64 DataMemFile::Seek(i64 offset, int origin) {
    return inner_->Seek(offset, origin);
}

const u8* DataMemFile::DoMap() {
    return inner_->Map();
}

void DataMemFile::DoUnmap() {
    inner_->Unmap();
}

void DataMemFile::DoClose() {
    const i64 size = inner_->GetSize();
    // The bytes belong to the inner file, so they must be stored before it is closed.
    const u8* bytes = inner_->Map();
    // An entry's size is 32-bit; a larger file cannot be stored and is dropped.
    if (size <= i64(UINT32_MAX)) owner_->AddEntry(name_.Text(), bytes, u32(size));
    inner_->Close();
    KelFile::DoClose();
}
