#include "engine/document/pagedimage.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <utility>

#include "image/pixelformats.h"

namespace {

// White blocks are made of views of one small white file, so only that file's pages are ever
// filled; a 48 MB picture takes two dozen views. The size is also the large page's, and blocks start
// on such a boundary so that they can take large pages.
constexpr size_t kChunk = size_t(2) << 20;

size_t PageRounded(size_t bytes) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

// Made once and kept for the life of the process; -1 when the system has no memory files.
int WhiteFile() {
    static const int fd = [] {
        const int f = memfd_create("mirelle-white", MFD_CLOEXEC);
        if (f < 0) return -1;
        if (ftruncate(f, off_t(kChunk)) != 0) {
            close(f);
            return -1;
        }
        void* p = mmap(nullptr, kChunk, PROT_READ | PROT_WRITE, MAP_SHARED, f, 0);
        if (p == MAP_FAILED) {
            close(f);
            return -1;
        }
        std::memset(p, 0xFF, kChunk);
        munmap(p, kChunk);
        return f;
    }();
    return fd;
}

// size bytes of fresh private memory on a large-page boundary, or null.
u8* MapAligned(size_t size, int prot) {
    const int flags = MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE;
    void* p = mmap(nullptr, size + kChunk, prot, flags, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    u8* raw = static_cast<u8*>(p);
    u8* start = reinterpret_cast<u8*>((reinterpret_cast<uintptr_t>(raw) + kChunk - 1) / kChunk * kChunk);
    if (start > raw) munmap(raw, size_t(start - raw));
    const size_t tail = size_t(raw + size + kChunk - (start + size));
    if (tail) munmap(start + size, tail);
    return start;
}

} // namespace

PageBlock::~PageBlock() {
    Release();
}

PageBlock::PageBlock(PageBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), mapped_(std::exchange(other.mapped_, 0)),
      own_(std::exchange(other.own_, false)) {}

PageBlock& PageBlock::operator=(PageBlock&& other) noexcept {
    if (this != &other) {
        Release();
        data_ = std::exchange(other.data_, nullptr);
        mapped_ = std::exchange(other.mapped_, 0);
        own_ = std::exchange(other.own_, false);
    }
    return *this;
}

void PageBlock::Release() {
    if (data_) munmap(data_, mapped_);
    data_ = nullptr;
    mapped_ = 0;
    own_ = false;
}

// Views of the white file over [base, base + mapped), replacing what was there; false when one
// could not be made (the range is then partly replaced).
bool MapWhiteViews(u8* base, size_t mapped, int white) {
    for (size_t done = 0; done < mapped; done += kChunk) {
        const size_t part = mapped - done < kChunk ? mapped - done : kChunk;
        if (mmap(base + done, part, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, white, 0) == MAP_FAILED)
            return false;
    }
    return true;
}

PageBlock PageBlock::White(size_t bytes) {
    PageBlock block;
    const int white = WhiteFile();
    if (bytes == 0 || white < 0) return block;
    const size_t mapped = PageRounded(bytes);
    // One reservation first, so that the views land side by side.
    u8* base = MapAligned(mapped, PROT_NONE);
    if (!base) return block;
    if (!MapWhiteViews(base, mapped, white)) {
        munmap(base, mapped);
        return block;
    }
    block.data_ = base;
    block.mapped_ = mapped;
    return block;
}

bool PageBlock::Whiten() {
    if (!data_) return false;
    const int white = WhiteFile();
    if (white >= 0 && MapWhiteViews(data_, mapped_, white)) {
        own_ = false;
        return true;
    }
    // Whatever mix of views and own pages is left reads white once written so.
    std::memset(data_, 0xFF, mapped_);
    return false;
}

bool PageBlock::TakeOwnPages(bool keepBytes) {
    if (!data_ || own_) return data_ != nullptr;
    if (!keepBytes) {
        // Fresh memory straight over the views, with nothing to carry over.
        void* p = mmap(data_, mapped_, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED | MAP_NORESERVE, -1, 0);
        if (p == MAP_FAILED) return false;
        madvise(data_, mapped_, MADV_HUGEPAGE);
        own_ = true;
        return true;
    }
    u8* fresh = MapAligned(mapped_, PROT_READ | PROT_WRITE);
    if (!fresh) return false;
    madvise(fresh, mapped_, MADV_HUGEPAGE);
    std::memcpy(fresh, data_, mapped_);
    // Moved over the views in one step: the address, and every view of it, stays valid.
    if (mremap(fresh, mapped_, mapped_, MREMAP_MAYMOVE | MREMAP_FIXED, data_) == MAP_FAILED) {
        munmap(fresh, mapped_);
        return false;
    }
    own_ = true;
    return true;
}

PagedImage::PagedImage(PageBlock block, u32 width, u32 height)
    : KelImage(PF_ARGB32), block_(std::move(block)) {
    if (!block_.Empty()) Attach(block_.Data(), width, height, PF_ARGB32, i32(width * 4));
}
