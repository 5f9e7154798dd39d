#include "image/memory.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// Blocks of whole pictures are given large pages: the system then faults a 48 MB image in two
// dozen steps instead of twelve thousand, and the first touch of fresh memory costs less than a
// pass over it.
constexpr size_t kLargePage = size_t(2) << 20;
constexpr size_t kLargeBlock = 4 * kLargePage;

// A few freed picture blocks are kept for the next picture of the same size (the next undo step,
// cached result or document), which then costs one pass to clear instead of fresh pages. Bounded,
// so that what an idle program holds stays small.
constexpr size_t kSpareBlocks = 2;
constexpr size_t kSpareBytes = size_t(256) << 20;

struct SpareBlocks {
    std::mutex lock;
    void* block[kSpareBlocks] = {};
    size_t size[kSpareBlocks] = {};
    size_t count = 0, bytes = 0;
};

SpareBlocks& Spares() {
    // Never destroyed: blocks may still be freed while the program ends.
    static SpareBlocks* spares = new SpareBlocks;
    return *spares;
}

// A kept block of the size class of rounded, or null. On a miss the kept blocks go back to the
// system before fresh memory is taken, so that keeping them never raises the peak.
void* TakeSpare(size_t rounded) {
    SpareBlocks& s = Spares();
    void* dropped[kSpareBlocks] = {};
    size_t drops = 0;
    {
        std::lock_guard<std::mutex> hold(s.lock);
        for (size_t i = s.count; i-- > 0;) {
            if (s.size[i] < rounded || s.size[i] >= rounded + kLargePage) continue;
            void* p = s.block[i];
            s.bytes -= s.size[i];
            for (size_t j = i + 1; j < s.count; ++j) {
                s.block[j - 1] = s.block[j];
                s.size[j - 1] = s.size[j];
            }
            --s.count;
            return p;
        }
        for (; drops < s.count; ++drops) dropped[drops] = s.block[drops];
        s.count = 0;
        s.bytes = 0;
    }
    for (size_t i = 0; i < drops; ++i) std::free(dropped[i]);
    return nullptr;
}

// Keeps a freed block, giving the oldest kept ones back to the system to make room; false when the
// block is too large to keep.
bool KeepSpare(void* p, size_t size) {
    if (size > kSpareBytes) return false;
    SpareBlocks& s = Spares();
    void* dropped[kSpareBlocks] = {};
    size_t drops = 0;
    {
        std::lock_guard<std::mutex> hold(s.lock);
        while (s.count > 0 && (s.count == kSpareBlocks || s.bytes + size > kSpareBytes)) {
            dropped[drops++] = s.block[0];
            s.bytes -= s.size[0];
            for (size_t j = 1; j < s.count; ++j) {
                s.block[j - 1] = s.block[j];
                s.size[j - 1] = s.size[j];
            }
            --s.count;
        }
        s.block[s.count] = p;
        s.size[s.count] = size;
        ++s.count;
        s.bytes += size;
    }
    for (size_t i = 0; i < drops; ++i) std::free(dropped[i]);
    return true;
}

} // namespace

void* MemAlloc(size_t size) {
    if (size >= kLargeBlock && size <= SIZE_MAX - kLargePage) {
        const size_t rounded = (size + kLargePage - 1) / kLargePage * kLargePage;
        // Zeroed like the fresh memory it stands in for, which costs far less than fresh pages.
        if (void* spare = TakeSpare(rounded)) return std::memset(spare, 0, size);
        void* p = std::aligned_alloc(kLargePage, rounded);
        if (p) {
            madvise(p, rounded, MADV_HUGEPAGE);
            return p;
        }
    }
    return std::malloc(size ? size : 1);
}

void MemFree(void* p) {
    if (!p) return;
    const size_t size = malloc_usable_size(p);
    if (size >= kLargeBlock && KeepSpare(p, size)) return;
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
