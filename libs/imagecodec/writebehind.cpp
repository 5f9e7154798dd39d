/*
 * Collects consecutive writes in one buffer and hands them to the owner's WriteAll when room runs
 * out, the position moves elsewhere, the size is asked for or writing stops. While bytes are
 * gathered the file itself still stands at start_, so the logical position is start_ + used_.
 * Start comes before any write, and a failed write is remembered until the next Start.
 */
#include "imagecodec/writebehind.h"

#include <algorithm>
#include <cstring>

#include "image/kelfile.h"
#include "imagecodec/formatcodec.h"

void WriteBehind::Start(FormatBase* owner, size_t capacity) {
    owner_ = owner;
    buffer_.resize(capacity ? capacity : 1);
    used_ = 0;
    failed_ = false;
    KelFile* file = owner ? owner->GetFile() : nullptr;
    fileSize_ = file ? file->GetSize() : 0;
}

bool WriteBehind::WriteThrough(const u8* bytes, u64 count) {
    while (count > 0) {
        const u32 chunk = u32(count < (u64(1) << 30) ? count : (u64(1) << 30));
        if (!owner_->WriteAll(bytes, chunk)) {
            failed_ = true;
            return false;
        }
        bytes += chunk;
        count -= chunk;
    }
    if (KelFile* file = owner_->GetFile()) fileSize_ = std::max(fileSize_, file->Tell());
    return true;
}

bool WriteBehind::Write(const void* bytes, u64 count) {
    if (!owner_) return false;
    const u8* p = static_cast<const u8*>(bytes);
    // With a capacity of 8 and 6 bytes gathered, a write of 3 flushes the 6 and gathers the 3; one
    // of 8 or more goes straight to the file, after the flush so that the order holds.
    if (count > buffer_.size() - used_) {
        if (!Flush()) return false;
        if (count >= buffer_.size()) return WriteThrough(p, count);
    }
    if (count == 0) return true;
    if (used_ == 0) {
        KelFile* file = owner_->GetFile();
        if (!file) return false;
        start_ = file->Tell();
    }
    std::memcpy(buffer_.data() + used_, p, size_t(count));
    used_ += size_t(count);
    return true;
}

bool WriteBehind::Flush() {
    if (!owner_ || used_ == 0) return true;
    const size_t n = used_;
    // Emptied before the write, so a block that fails is dropped and not retried; a later Flush
    // can then return true, which is why Stop also looks at failed_.
    used_ = 0;
    return WriteThrough(buffer_.data(), n);
}

i64 WriteBehind::Seek(i64 offset, int origin) {
    KelFile* file = owner_ ? owner_->GetFile() : nullptr;
    if (!file) return -1;
    if (used_ > 0) {
        // The library seeks to where its next strip goes, mostly the end of the file, which is
        // where the last one ended.
        const i64 end = start_ + i64(used_);
        // With start_ 100, used_ 20 and fileSize_ 100, a seek to the end gives 120 and needs no
        // write; with fileSize_ 500 it gives 500 and flushes.
        const i64 size = std::max(fileSize_, end);
        const i64 target = origin == 0 ? offset : origin == 1 ? end + offset : size + offset;
        if (target == end) return end;
        if (!Flush()) return -1;
    }
    return file->Seek(offset, origin);
}

i64 WriteBehind::Size() {
    KelFile* file = owner_ ? owner_->GetFile() : nullptr;
    if (!file || !Flush()) return -1;
    return file->GetSize();
}

bool WriteBehind::Stop() {
    const bool ok = Flush() && !failed_;
    owner_ = nullptr;
    buffer_.clear();
    buffer_.shrink_to_fit();
    return ok;
}
