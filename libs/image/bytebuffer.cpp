/*
 * Resizes a byte block in place where it can and otherwise moves the contents to a fresh owned
 * block, after which external is cleared.
 */
#include "image/bytebuffer.h"

#include "image/memory.h"

#include <algorithm>
#include <cstdint>

void ByteBuffer::Free() {
    if (!external) MemFree(data);
    data = nullptr;
    size = 0;
    capacity = 0;
    external = false;
}

bool ByteBuffer::SetSize(size_t n, u32 shrinkFactor) {
    // With capacity 1024 and shrinkFactor 4, a size of 256 keeps the block, while 200 moves to a
    // block of 256.
    if (capacity >= n && (shrinkFactor == 0 || n >= capacity / shrinkFactor)) {
        size = n;
        return true;
    }
    size_t newCapacity = 256;
    while (newCapacity < n) {
        // Doubling past the top of size_t would wrap and never end; take n exactly instead.
        if (newCapacity > SIZE_MAX / 2) {
            newCapacity = n;
            break;
        }
        newCapacity *= 2;
    }
    u8* block = static_cast<u8*>(MemAlloc(newCapacity));
    if (!block) return false;
    // The copy must come before the old block is freed; min covers shrinking as well as growing.
    MemCopy(block, data, std::min(n, size));
    if (!external) MemFree(data);
    data = block;
    capacity = newCapacity;
    external = false;
    size = n;
    return true;
}
