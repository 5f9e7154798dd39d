#include "engine/document/pagedimage.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <utility>

#include "image/pixelformats.h"

namespace {

// White blocks are made of views of one small white file, so only that file's pages are ever
// filled; a 48 MB picture takes two dozen views.
constexpr size_t kWhiteChunk = size_t(2) << 20;

size_t PageRounded(size_t bytes) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

// Made once and kept for the life of the process; -1 when the system has no memory files.
int WhiteFile() {
    static const int fd = [] {
        const int f = memfd_create("mirelle-white", MFD_CLOEXEC);
        if (f < 0) return -1;
        if (ftruncate(f, off_t(kWhiteChunk)) != 0) {
            close(f);
            return -1;
        }
        void* p = mmap(nullptr, kWhiteChunk, PROT_READ | PROT_WRITE, MAP_SHARED, f, 0);
        if (p == MAP_FAILED) {
            close(f);
            return -1;
        }
        std::memset(p, 0xFF, kWhiteChunk);
        munmap(p, kWhiteChunk);
        return f;
    }();
    return fd;
}

} // namespace

PageBlock::~PageBlock() {
    Release();
}

PageBlock::PageBlock(PageBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), mapped_(std::exchange(other.mapped_, 0)),
      fd_(std::exchange(other.fd_, -1)) {}

PageBlock& PageBlock::operator=(PageBlock&& other) noexcept {
    if (this != &other) {
        Release();
        data_ = std::exchange(other.data_, nullptr);
        mapped_ = std::exchange(other.mapped_, 0);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void PageBlock::Release() {
    if (data_) munmap(data_, mapped_);
    if (fd_ >= 0) close(fd_);
    data_ = nullptr;
    mapped_ = 0;
    fd_ = -1;
}

PageBlock PageBlock::Shareable(size_t bytes) {
    PageBlock block;
    if (bytes == 0) return block;
    const size_t mapped = PageRounded(bytes);
    const int fd = memfd_create("mirelle-image", MFD_CLOEXEC);
    if (fd < 0) return block;
    void* p = MAP_FAILED;
    if (ftruncate(fd, off_t(mapped)) == 0)
        p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) {
        close(fd);
        return block;
    }
    block.data_ = static_cast<u8*>(p);
    block.mapped_ = mapped;
    block.fd_ = fd;
    return block;
}

PageBlock PageBlock::White(size_t bytes) {
    PageBlock block;
    const int white = WhiteFile();
    if (bytes == 0 || white < 0) return block;
    const size_t mapped = PageRounded(bytes);
    // One reservation first, so that the views land side by side.
    void* base = mmap(nullptr, mapped, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base == MAP_FAILED) return block;
    u8* at = static_cast<u8*>(base);
    for (size_t done = 0; done < mapped; done += kWhiteChunk) {
        const size_t part = mapped - done < kWhiteChunk ? mapped - done : kWhiteChunk;
        if (mmap(at + done, part, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, white, 0) == MAP_FAILED) {
            munmap(base, mapped);
            return block;
        }
    }
    block.data_ = at;
    block.mapped_ = mapped;
    return block;
}

PageBlock PageBlock::PrivateCopy() const {
    PageBlock block;
    if (!data_ || fd_ < 0) return block;
    void* p = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd_, 0);
    if (p == MAP_FAILED) return block;
    block.data_ = static_cast<u8*>(p);
    block.mapped_ = mapped_;
    return block;
}

PagedImage::PagedImage(PageBlock block, u32 width, u32 height)
    : KelImage(PF_ARGB32), block_(std::move(block)) {
    if (!block_.Empty()) Attach(block_.Data(), width, height, PF_ARGB32, i32(width * 4));
}
