// Image memory taken straight from page mappings, so that a picture that is all white, or a copy of
// another, costs neither memory nor time until it is written: its pages are shared with a white
// block or with the picture it copies, and each page gets memory of its own at its first write.
// The pixels stay at one address for their whole life, so data segments over them stay valid.
#pragma once

#include <cstddef>

#include "image/kelimage.h"
#include "image/types.h"

class PageBlock {
public:
    PageBlock() = default;
    ~PageBlock();
    PageBlock(PageBlock&& other) noexcept;
    PageBlock& operator=(PageBlock&& other) noexcept;
    PageBlock(const PageBlock&) = delete;
    PageBlock& operator=(const PageBlock&) = delete;

    // Writable bytes, zero at first, that PrivateCopy can share. Empty when the system refuses.
    static PageBlock Shareable(size_t bytes);
    // Bytes that read 0xFF until written. Empty when the system refuses.
    static PageBlock White(size_t bytes);
    // Reads this shareable block's bytes until it writes its own; the block must not change while
    // the copy lives. Empty for a block that is not shareable, or when the system refuses.
    PageBlock PrivateCopy() const;

    u8* Data() const { return data_; }
    bool Empty() const { return data_ == nullptr; }
    void Release();

private:
    u8* data_ = nullptr;
    size_t mapped_ = 0; // whole pages
    int fd_ = -1;       // the shareable block's memory file
};

// An ARGB32 image over a block it owns; deleting the image gives the pages back.
class PagedImage : public KelImage {
public:
    PagedImage(PageBlock block, u32 width, u32 height);

private:
    PageBlock block_;
};
