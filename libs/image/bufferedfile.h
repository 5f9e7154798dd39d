// BufferedFile: a read cache in front of another file, so that line and record readers do not
// issue one system read per small request. One 128 KiB window, placed ahead of or behind the
// position by the smoothed reading direction, serves reads of up to 96 KiB; larger reads go
// straight to the inner file so that whole-image reads are not copied twice. Writes go through.
#pragma once

#include "image/kelfile.h"

class BufferedFile : public KelFile {
public:
    static constexpr u32 kCapacity = 131072;
    static constexpr u32 kLargestCachedRead = kCapacity * 3 / 4;

    // Takes over inner, which must be at its start. In ModeCreate the file starts empty.
    BufferedFile(KelFile* inner, FileSys::FileMode mode);

    KelFile* Buffered(int) override { return this; }
    // Fewer bytes than asked for before the end mark the file failed.
    u32 Read(void* buffer, u32 count) override;
    u32 Write(const void* buffer, u32 count) override;
    i64 Tell() override { return position_; }
    i64 GetSize() override { return size_; }
    i64 Seek(i64 offset, int origin) override;

protected:
    ~BufferedFile() override = default;
    void DoClose() override;
    const u8* DoMap() override;
    void DoUnmap() override { inner_->Unmap(); }

private:
    bool Refill(i64 p);
    bool InWindow(i64 p) const { return p >= windowStart_ && p < windowStart_ + windowLength_; }
    void ReleaseBuffer();

    KelFile* inner_;
    i64 innerPosition_ = 0; // where the inner file is known to be
    i64 size_;
    u8* buffer_ = nullptr;
    // File bytes [windowStart_, windowStart_ + windowLength_) are buffer bytes [0, windowLength_).
    i64 windowStart_ = 0;
    i64 windowLength_ = 0;
    u32 capacity_ = 0;
    // Smoothed: near +1 after forward reads, near -1 after backward ones.
    float direction_ = 0.0f;
    i64 position_ = 0;
};
