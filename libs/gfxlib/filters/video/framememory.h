// Pixel memory for the frames of a whole-picture effect. A frame of a photograph is tens of
// megabytes, written once and walked down its columns, so it is asked for in large pages where the
// system offers them: fewer page faults when it is first touched, and few address translations when
// a column walk jumps from row to row.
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
    void Free();
    u8* Data() const { return data_; }

private:
    u8* data_ = nullptr;
};
