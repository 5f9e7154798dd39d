/*
 * Serves reads from a single window of the inner file and tracks two positions: position_, which
 * the caller sees, and innerPosition_, where the inner file really stands. Seek moves only the
 * first; the inner file is moved just before it is read or written, and only when the two differ.
 * Read copies from the window, refills it for small requests and bypasses it for large ones, while
 * Write goes straight through and trims the window.
 */
#include "image/bufferedfile.h"

#include "image/memory.h"

#include <algorithm>
#include <cmath>

BufferedFile::BufferedFile(KelFile* inner, FileSys::FileMode mode)
    : KelFile(mode), inner_(inner), size_(mode == FileSys::ModeCreate ? 0 : inner->GetSize()) {}

i64 BufferedFile::Seek(i64 offset, int origin) {
    i64 p = 0;
    if (origin == 0)
        p = offset;
    else if (origin == 1)
        p = position_ + offset;
    else if (origin == 2)
        p = size_ + offset;
    // The position is held within 0 .. size_, so seeking cannot leave a gap behind the end; an
    // unknown origin goes to 0.
    position_ = std::clamp<i64>(p, 0, size_);
    return position_;
}

u32 BufferedFile::Read(void* buffer, u32 count) {
    u8* out = static_cast<u8*>(buffer);
    i64 rest = std::min<i64>(count, size_ - position_);
    if (rest <= 0) return 0;
    const i64 start = position_;
    u32 total = 0;
    while (rest > 0) {
        const i64 windowEnd = windowStart_ + windowLength_;
        if (InWindow(position_)) {
            const i64 n = std::min(rest, windowEnd - position_);
            MemCopy(out + total, buffer_ + (position_ - windowStart_), size_t(n));
            position_ += n;
            total += u32(n);
            rest -= n;
            continue;
        }
        if (windowLength_ > 0 && position_ < windowStart_ && position_ + rest > windowStart_ &&
            position_ + rest <= windowEnd) {
            // The tail is cached: take it before a refill for the head moves the window.
            const i64 head = windowStart_ - position_;
            MemCopy(out + total + head, buffer_, size_t(rest - head));
            const u32 headRead = Read(out + total, u32(head));
            if (headRead < head) {
                // The tail never reached the caller in order; report only what lies before the gap.
                total += headRead;
            } else {
                total += u32(rest);
            }
            // The nested Read has already moved position_ over the head, so it is set from the
            // saved start and not advanced.
            position_ = start + total;
            return total;
        }
        if (!buffer_) {
            buffer_ = static_cast<u8*>(MemAlloc(kCapacity));
            if (!buffer_) break;
            capacity_ = kCapacity;
        }
        // Up to 98304 bytes go through the window. The result of Refill is not needed, since even
        // a partial window helps if it covers the position.
        if (rest <= i64(capacity_) * 3 / 4) {
            Refill(position_);
            // A short refill that does not reach the position would be retried for ever.
            if (!InWindow(position_)) {
                SetFailed();
                break;
            }
            continue;
        }
        // A large read leaves the window as it is, and its bytes remain valid for later reads.
        if (innerPosition_ != position_) innerPosition_ = inner_->Seek(position_, 0);
        u32 got = 0;
        if (innerPosition_ == position_) {
            got = inner_->Read(out + total, u32(rest));
            innerPosition_ += got;
        }
        position_ += got;
        total += got;
        if (got < rest) SetFailed();
        break;
    }
    return total;
}

bool BufferedFile::Refill(i64 p) {
    const int step = p > windowStart_ ? 1 : p < windowStart_ ? -1 : 0;
    // From rest, one forward step gives 0.7 and a second 0.91, so a single jump the other way does
    // not fully turn the window round.
    direction_ = 0.7f * float(step) + 0.3f * direction_;
    const i64 reach = i64(capacity_) * 8 / 10;
    // A forward direction makes this negative, which clamps to 0, and the window starts at p. At
    // -0.7 it starts about 73400 of 131072 bytes before p; reach keeps at least a fifth of the
    // window from p onward.
    const i64 behind = std::clamp<i64>(i64(std::trunc(-direction_ * float(reach))), 0, reach);
    i64 start = p < behind ? 0 : p - behind;
    const i64 length = std::min<i64>(capacity_, size_);
    // Near the end the window slides back to stay full; a file smaller than the buffer is cached
    // whole.
    if (start + length > size_) start = size_ - length;
    windowStart_ = start;
    windowLength_ = length;
    if (length == 0) return true;
    if (innerPosition_ != start) innerPosition_ = inner_->Seek(start, 0);
    if (innerPosition_ != start) {
        windowLength_ = 0;
        return false;
    }
    const u32 got = inner_->Read(buffer_, u32(length));
    innerPosition_ += got;
    if (got < length) {
        windowLength_ = got;
        return false;
    }
    return true;
}

u32 BufferedFile::Write(const void* buffer, u32 count) {
    const i64 end = position_ + i64(count);
    // Cached bytes from the write position on would be stale. A write at 150 into window [100,
    // 200) keeps [100, 150); one that starts at or before 100 and overlaps drops the whole window.
    if (windowLength_ > 0 && windowStart_ < end && position_ < windowStart_ + windowLength_)
        windowLength_ = windowStart_ < position_ ? position_ - windowStart_ : 0;
    if (innerPosition_ != position_) innerPosition_ = inner_->Seek(position_, 0);
    if (innerPosition_ != position_) {
        SetFailed();
        return 0;
    }
    const u32 written = inner_->Write(buffer, count);
    innerPosition_ += written;
    position_ += written;
    // Overwriting inside the file leaves the size alone; only a write past the old end raises it.
    size_ = std::max(size_, innerPosition_);
    return written;
}

void BufferedFile::ReleaseBuffer() {
    MemFree(buffer_);
    buffer_ = nullptr;
    capacity_ = 0;
    windowStart_ = 0;
    windowLength_ = 0;
}

// Drops the cache and rewinds both positions before the inner file is mapped. A later Read
// allocates the buffer again.
const u8* BufferedFile::DoMap() {
    if (innerPosition_ != 0) {
        innerPosition_ = 0;
        inner_->Seek(0, 0);
    }
    ReleaseBuffer();
    position_ = 0;
    direction_ = 0.0f;
    return inner_->Map();
}

void BufferedFile::DoClose() {
    ReleaseBuffer();
    inner_->Close();
    KelFile::DoClose();
}
