#include "image/memory.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>

namespace {

// Blocks of whole pictures are given large pages: the system then faults a 48 MB image in two
// dozen steps instead of twelve thousand, and the first touch of fresh memory costs less than a
// pass over it.
constexpr size_t kLargePage = size_t(2) << 20;
constexpr size_t kLargeBlock = 4 * kLargePage;

} // namespace

void* MemAlloc(size_t size) {
    if (size >= kLargeBlock && size <= SIZE_MAX - kLargePage) {
        const size_t rounded = (size + kLargePage - 1) / kLargePage * kLargePage;
        void* p = std::aligned_alloc(kLargePage, rounded);
        if (p) {
            madvise(p, rounded, MADV_HUGEPAGE);
            return p;
        }
    }
    return std::malloc(size ? size : 1);
}

void MemFree(void* p) {
    std::free(p);
}

void MemCopy(void* dst, const void* src, size_t n) {
    if (n) std::memcpy(dst, src, n);
}

void MemMove(void* dst, const void* src, size_t n) {
    if (n) std::memmove(dst, src, n);
}

void MemSet(void* dst, u8 value, size_t n) {
    if (n) std::memset(dst, value, n);
}

bool MemEqual(const void* a, const void* b, size_t n) {
    return n == 0 || std::memcmp(a, b, n) == 0;
}

void Fill16(u16* dst, u16 v, size_t n) {
    for (size_t i = 0; i < n; i++) dst[i] = v;
}

void Fill24(u8* dst, u32 v, size_t n) {
    const u8 b0 = u8(v), b1 = u8(v >> 8), b2 = u8(v >> 16);
    for (size_t i = 0; i < n; i++, dst += 3) {
        dst[0] = b0;
        dst[1] = b1;
        dst[2] = b2;
    }
}

void Fill32(u32* dst, u32 v, size_t n) {
    for (size_t i = 0; i < n; i++) dst[i] = v;
}

void Fill48(u16* dst, u32 low, u16 high, size_t n) {
    for (size_t i = 0; i < n; i++, dst += 3) {
        dst[0] = u16(low);
        dst[1] = u16(low >> 16);
        dst[2] = high;
    }
}

void Fill64(u32* dst, u32 low, u32 high, size_t n) {
    for (size_t i = 0; i < n; i++, dst += 2) {
        dst[0] = low;
        dst[1] = high;
    }
}

void CopyRows(u8* dst, const u8* src, size_t bytesPerRow, u32 rows, i32 dstStride, i32 srcStride) {
    if (i64(bytesPerRow) == dstStride && i64(bytesPerRow) == srcStride) {
        MemCopy(dst, src, bytesPerRow * rows);
        return;
    }
    for (u32 y = 0; y < rows; y++) {
        MemCopy(dst + i64(y) * dstStride, src + i64(y) * srcStride, bytesPerRow);
    }
}
