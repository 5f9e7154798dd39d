// Image memory taken straight from page mappings, so that a picture that is all white costs neither
// memory nor time until it is written: its pages are views of one small white block, and a page gets
// memory of its own at its first write. Before a write over the whole picture the block takes large
// pages of its own at once, which costs far less than faulting its pages in one by one. The pixels
// stay at one address for their whole life, so data segments over them stay valid.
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

    // Bytes that read 0xFF until written. Empty when the system refuses.
    static PageBlock White(size_t bytes);

    // Gives every page memory of its own, keeping the address, and the bytes unless the caller is
    // about to write every one of them (they are then undefined); afterwards no write faults a page
    // in. False (the block still works as before) when the system refuses.
    bool TakeOwnPages(bool keepBytes = true);

    // Every byte reads 0xFF again, at the same address. True when the block is back on white
    // views; false when it had to be written white instead (or is empty).
    bool Whiten();

    u8* Data() const { return data_; }
    bool Empty() const { return data_ == nullptr; }
    bool OwnsPages() const { return own_; }
    void Release();

private:
    u8* data_ = nullptr;
    size_t mapped_ = 0; // whole pages
    bool own_ = false;
};

// An ARGB32 image over a block it owns; deleting the image gives the pages back.
class PagedImage : public KelImage {
public:
    PagedImage(PageBlock block, u32 width, u32 height);
    // Still the white it was made as: nothing has taken pages of its own. Only the owner writes.
    bool IsWhite() const { return !block_.Empty() && !block_.OwnsPages(); }

private:
    PageBlock block_;
};
