// A growable block of bytes. It either owns its block or, when external is set, points at memory
// owned elsewhere, which it never frees; growing always moves to an owned block.
#pragma once

#include "image/types.h"

class ByteBuffer {
public:
    u8* data = nullptr;
    size_t size = 0;
    bool external = false;
    size_t capacity = 0;

    ByteBuffer() = default;
    ~ByteBuffer() { Free(); }
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;

    // Releases the block unless external and leaves the buffer empty.
    void Free();

    // Makes the size n. The block is kept when it holds n bytes and, with a non-zero shrinkFactor,
    // n is at least capacity / shrinkFactor; otherwise a block of 256 doubled until it holds n
    // replaces it, keeping the first min(n, size) bytes. Returns false, changing nothing, when that
    // block cannot be allocated.
    bool SetSize(size_t n, u32 shrinkFactor = 0);
};
