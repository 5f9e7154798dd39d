#include "gfxlib/filters/video/framememory.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

constexpr size_t kLargePage = size_t(2) << 20;

} // namespace

FrameMemory::~FrameMemory() {
    Free();
}

bool FrameMemory::Allocate(size_t bytes) {
    Free();
    if (bytes == 0 || bytes > SIZE_MAX - kLargePage) return false;
    const size_t size = (bytes + kLargePage - 1) / kLargePage * kLargePage;
    data_ = static_cast<u8*>(std::aligned_alloc(kLargePage, size));
    if (!data_) return false;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only a hint: without large pages the memory works the same.
    madvise(data_, size, MADV_HUGEPAGE);
#endif
    return true;
}

void FrameMemory::Free() {
    std::free(data_);
    data_ = nullptr;
}
