/*
 * Reads and writes go through one shared position, which Seek clamps to the size and Truncate
 * makes the new size, so a write starts inside or right at the end of the data and leaves no gap.
 * A write that ends past the size first calls GrowTo, which moves the data to a new block only
 * when the capacity is too small.
 */
#include "image/memfile.h"

#include "image/memory.h"

#include <algorithm>
#include <cstdint>

MemFile::MemFile(void* data, i64 size, FileSys::FileMode mode)
    : KelFile(mode), data_(static_cast<u8*>(data)), capacity_(size), size_(size) {}

u32 MemFile::Read(void* buffer, u32 count) {
    const i64 n = std::min<i64>(count, size_ - position_);
    if (n <= 0) return 0;
    MemCopy(buffer, data_ + position_, size_t(n));
    position_ += n;
    return u32(n);
}

u32 MemFile::Write(const void* buffer, u32 count) {
    if (mode_ == FileSys::ModeRead || count == 0) return 0;
    const i64 end = position_ + i64(count);
    // GrowTo may replace data_, so the copy below must come after it. On failure position, size
    // and contents stay as they were.
    if (end > size_ && !GrowTo(end)) {
        SetFailed();
        return 0;
    }
    MemCopy(data_ + position_, buffer, count);
    position_ = end;
    return count;
}

bool MemFile::GrowTo(i64 n) {
    if (n > capacity_) {
        // For n = 5000 this gives 8192.
        i64 capacity = 4096;
        while (capacity < n) capacity *= 2;
        u8* block = static_cast<u8*>(MemAlloc(size_t(capacity)));
        if (!block) return false;
        MemCopy(block, data_, size_t(size_));
        // The first growth leaves the caller's block alone; later ones free the block made here.
        if (owned_) MemFree(data_);
        data_ = block;
        capacity_ = capacity;
        owned_ = true;
    }
    size_ = n;
    return true;
}

bool MemFile::Truncate() {
    if (mode_ == FileSys::ModeRead) return false;
    size_ = position_;
    return true;
}

i64 MemFile::Seek(i64 offset, int origin) {
    i64 p = position_;
    if (origin == 0)
        p = offset;
    else if (origin == 1)
        p = position_ + offset;
    else if (origin == 2)
        p = size_ + offset;
    position_ = std::clamp<i64>(p, 0, size_);
    return position_;
}

void MemFile::DoClose() {
    if (owned_) MemFree(data_);
    data_ = nullptr;
    KelFile::DoClose();
}

MemFile* CreateMemFile(void* data, i64 size) {
    return new MemFile(data, size, FileSys::ModeReadWrite);
}

MemFile* CreateReadOnlyMemFile(const void* data, i64 size) {
    // Never written through: Write and Truncate refuse in ModeRead.
    return new MemFile(const_cast<void*>(data), size, FileSys::ModeRead);
}

MemFile* CreateEmptyMemFile() {
    return new MemFile(nullptr, 0, FileSys::ModeCreate);
}
