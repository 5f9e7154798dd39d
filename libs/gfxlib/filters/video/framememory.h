// Pixel memory for the frames of a whole-picture effect. A frame of a photograph is tens of
// megabytes, and fresh memory costs a page fault and a page clear per page when first touched,
// which for a box blur is more than the blur itself. So the system is asked for the memory with its
// pages already in place, and the last two blocks given back are kept for the next run of an
// effect (a preview redrawn while a setting moves runs the effect again and again at one size).
// At most those two blocks stay held between runs.
#pragma once

#include "image/types.h"

#include <cstddef>

class FrameMemory {
public:
    FrameMemory() = default;
    ~FrameMemory();
    FrameMemory(const FrameMemory&) = delete;
    FrameMemory& operator=(const FrameMemory&) = delete;

    // At least bytes of memory, not cleared; false (and nothing held) when there is not enough.
    bool Allocate(size_t bytes);
    // Gives the block back (to the kept blocks, or to the system).
    void Free();
    u8* Data() const { return data_; }

private:
    u8* data_ = nullptr;
    size_t size_ = 0;
};
