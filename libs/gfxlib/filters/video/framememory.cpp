#include "gfxlib/filters/video/framememory.h"

#include <cstdlib>
#include <mutex>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

struct Block {
    u8* data = nullptr;
    size_t size = 0;
};

// Effects may run on several threads at once.
std::mutex gKeptLock;
Block gKept[2];

Block SystemAllocate(size_t bytes) {
#if defined(__linux__)
    // With its pages in place: one call instead of a fault for every page.
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (p == MAP_FAILED) return {};
    return {static_cast<u8*>(p), bytes};
#else
    u8* p = static_cast<u8*>(std::malloc(bytes));
    return p ? Block{p, bytes} : Block{};
#endif
}

void SystemFree(const Block& b) {
    if (!b.data) return;
#if defined(__linux__)
    munmap(b.data, b.size);
#else
    std::free(b.data);
#endif
}

} // namespace

FrameMemory::~FrameMemory() {
    Free();
}

bool FrameMemory::Allocate(size_t bytes) {
    Free();
    if (bytes == 0) return false;
    {
        std::lock_guard<std::mutex> hold(gKeptLock);
        // A kept block that fits without wasting more than half of itself.
        for (Block& b : gKept)
            if (b.data && b.size >= bytes && b.size / 2 <= bytes) {
                data_ = b.data;
                size_ = b.size;
                b = {};
                return true;
            }
    }
    const Block b = SystemAllocate(bytes);
    data_ = b.data;
    size_ = b.size;
    return data_ != nullptr;
}

void FrameMemory::Free() {
    if (!data_) return;
    Block evicted{data_, size_};
    data_ = nullptr;
    size_ = 0;
    {
        // The newest first; the oldest of three goes back to the system.
        std::lock_guard<std::mutex> hold(gKeptLock);
        std::swap(evicted, gKept[1]);
        std::swap(gKept[0], gKept[1]);
        if (!gKept[1].data) std::swap(gKept[1], evicted);
    }
    SystemFree(evicted);
}
