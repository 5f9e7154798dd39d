// MemFile: a file over a memory block. It works on the caller's block until a write grows the file
// past it, and from then on on its own copy, whose capacity doubles from 4096 so that appending
// record after record costs amortised constant time.
#pragma once

#include "image/kelfile.h"

class MemFile : public KelFile {
public:
    // The block is not owned. In ModeRead the block is never written: writes and Truncate are
    // refused.
    MemFile(void* data, i64 size, FileSys::FileMode mode);

    KelFile* Buffered(int) override { return this; }
    u32 Read(void* buffer, u32 count) override;
    u32 Write(const void* buffer, u32 count) override;
    i64 Tell() override { return position_; }
    i64 GetSize() override { return size_; }
    bool Truncate() override;
    // The result is clamped to 0 .. size; an unknown origin leaves the position.
    i64 Seek(i64 offset, int origin) override;

    i64 Capacity() const { return capacity_; }
    bool OwnsBlock() const { return owned_; }

protected:
    ~MemFile() override = default;
    void DoClose() override;
    const u8* DoMap() override { return data_; }
    void DoUnmap() override {}

private:
    bool GrowTo(i64 n);

    u8* data_;
    i64 capacity_;
    i64 size_;
    i64 position_ = 0;
    bool owned_ = false;
};

// Wraps an existing block for reading and writing (ModeReadWrite) without copying it.
MemFile* CreateMemFile(void* data, i64 size);
// Wraps a block that must not change (ModeRead).
MemFile* CreateReadOnlyMemFile(const void* data, i64 size);
// No block, size 0, ModeCreate.
MemFile* CreateEmptyMemFile();
