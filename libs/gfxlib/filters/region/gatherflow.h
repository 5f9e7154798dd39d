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
// level visits only its own pixels. A neighbour counts as set when its priority is above the level
// being processed and its word is not zero, which is exactly what level-by-level double buffering
// gives. Each pixel is kept as one word, its priority in the top byte over its colour, and a pixel
// whose word is zero gets priority 0, so "set" is one comparison. Rows are padded by one pixel of
// priority 0 on every side, so no neighbour needs a bounds test.
class GatherFlow {
public:
    GatherFlow() = default;
    ~GatherFlow();
    GatherFlow(const GatherFlow&) = delete;
    GatherFlow& operator=(const GatherFlow&) = delete;

    // Sizes the buffers for w x h; they only grow. False when memory fails.
    bool Prepare(int w, int h);
    // Input row y with its priorities; every row before Sort.
    void SetRow(int y, const u32* input, const u8* priority);
    // Groups the pixels by priority.
    void Sort();
    // One level; call from 255 down to 0.
    void FlowLevel(int level, const GatherSettings& s);
    // Row y of the result, opaque.
    void GetResultRow(int y, u32* out) const;

private:
    u32* cells_ = nullptr;
    u8* priority_ = nullptr; // for the sort only
    u32* order_ = nullptr;   // padded pixel indices, grouped by priority
    size_t capacity_ = 0;
    int w_ = 0, h_ = 0;
    size_t stride_ = 0;
    size_t levelStart_[257] = {};

    u32* Row(int y) const { return cells_ + size_t(y + 1) * stride_ + 1; }
    void Free();
};
