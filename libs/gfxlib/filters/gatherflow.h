// The pixel work of the gather filter: every pixel gets an 8-bit priority from its colour, then colour
// flows level by level from the highest priority down. A pixel at its own level takes the rounded mean of
// its already-set 4-neighbours, or stays itself (a new seed) when none is set.
#pragma once

#include "image/types.h"

struct GatherSettings {
    int sortBy = 2; // 0 HighestRGB, 1 R+G+B, 2 Saturation, 3 Hue, 4 Lightness
    int lightness = 256;
    int flow = 1;
    bool crax = false;
    int add2 = 0, add3 = 200, add4 = 256;
};

// The priorities of one row of w ARGB32 pixels.
void GatherPriorities(const u32* row, int w, const GatherSettings& s, u8* out);

// The new value of a pixel at its level from its set neighbours (count, channel sums, and the word of
// the first one, used when it is alone). Alpha is 0.
u32 GatherMix(int count, int sumR, int sumG, int sumB, u32 single, const GatherSettings& s);

// The flow over a w x h rectangle in one pass per level: pixels are sorted by priority once, and each
// level visits only its own pixels. The state image starts as the input; a neighbour counts as set when
// its priority is above the level being processed and its word is not zero, which is exactly what the
// level-by-level double buffering gives. Rows are padded by one pixel of priority 0 on every side, so
// no neighbour needs a bounds test.
class GatherFlow {
public:
    GatherFlow() = default;
    ~GatherFlow();
    GatherFlow(const GatherFlow&) = delete;
    GatherFlow& operator=(const GatherFlow&) = delete;

    // Sizes the buffers for w x h; they only grow. False when memory fails.
    bool Prepare(int w, int h);
    // Fill both for every row before Sort.
    u8* PriorityRow(int y) { return priority_ + size_t(y + 1) * stride_ + 1; }
    u32* StateRow(int y) { return state_ + size_t(y + 1) * stride_ + 1; }
    const u32* StateRow(int y) const { return state_ + size_t(y + 1) * stride_ + 1; }
    // Groups the pixels by priority.
    void Sort();
    // One level; call from 255 down to 0.
    void FlowLevel(int level, const GatherSettings& s);

private:
    u8* priority_ = nullptr;
    u32* state_ = nullptr;
    u32* order_ = nullptr; // padded pixel indices, grouped by priority
    size_t capacity_ = 0;
    int w_ = 0, h_ = 0;
    size_t stride_ = 0;
    size_t levelStart_[257] = {};

    void Free();
};
