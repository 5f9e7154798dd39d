// Gathers an encoder's small writes in order into large ones: a library that writes a strip of one
// row at a time would otherwise make a system call (and a seek) per row. A seek anywhere but the
// end of what is gathered, a size query or the end of the file writes it out first, so the file
// gets the same bytes in the same places.
#pragma once

#include <cstddef>
#include <vector>

#include "image/types.h"

class FormatBase;

class WriteBehind {
public:
    // From now on the owner's file is written through this; nothing is gathered before.
    void Start(FormatBase* owner, size_t capacity);
    bool Active() const { return owner_ != nullptr; }
    // False when a write of gathered bytes failed (through the owner's WriteAll).
    bool Write(const void* bytes, u64 count);
    // The file's new position, -1 when the seek or the write before it failed. Origins as
    // KelFile::Seek: 0 start, 1 current, 2 end.
    i64 Seek(i64 offset, int origin);
    // The file's size with what is gathered written; -1 when that write failed.
    i64 Size();
    // Writes what is gathered; false when that failed.
    bool Flush();
    // Writes what is gathered and goes back to writing straight through; false when that or any
    // write since Start failed, so that a refusal the library only saw as a failed seek still
    // fails the file.
    bool Stop();

private:
    bool WriteThrough(const u8* bytes, u64 count);

    FormatBase* owner_ = nullptr;
    std::vector<u8> buffer_;
    size_t used_ = 0;
    i64 start_ = 0;    // the file position of the first gathered byte
    i64 fileSize_ = 0; // the file's size without what is gathered
    bool failed_ = false;
};
