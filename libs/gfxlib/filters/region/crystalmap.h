// The region map of the crystallize filter: n seed points from a fixed-seed generator grow in rings,
// each claiming the still free pixels its ring touches, until no region grows any more. A map value is
// the word index of the region's entry in the point table (3 words per entry: x, y, growth state), so 0
// is left free for "unclaimed".
#pragma once

#include "image/types.h"

#include <vector>

// Ring r of the growth has this many samples at angles 2 pi t / size on a circle of radius 0.75 r.
int CrystalRingSize(int r);
// Their offsets in angle order: dx[t] = trunc(cos(2 pi t / size) * 0.75 r), dy[t] the same with sin.
void CrystalRingSamples(int r, i32* dx, i32* dy);

class CrystalMap {
public:
    static constexpr u32 kUnclaimed = 0x00FF0000u;

    bool IsBuiltFor(int regions, int w, int h, u32 seed) const {
        return built_ && regions == regions_ && w == w_ && h == h_ && seed == seed_;
    }
    // False when memory fails; the map is then empty.
    bool Build(int regions, int w, int h, u32 seed);

    int Width() const { return w_; }
    int Height() const { return h_; }
    const u32* Row(int y) const { return &map_[size_t(y) * size_t(w_)]; }
    const std::vector<u32>& Points() const { return points_; }
    // How often Build did the work, so callers can see a map being reused.
    int BuildCount() const { return buildCount_; }

    // n pixels of output row y from column x: each takes the input colour under its region's point.
    // lines are the rectangle's input rows.
    void RenderRow(int y, int x, int n, const u8* const* lines, u32* out) const;

private:
    std::vector<u32> map_;
    std::vector<u32> points_;
    // One bit per map cell, set once the cell is claimed: the growth mostly tests cells that are already
    // taken, and this is small enough to stay in cache where the map is not.
    std::vector<u64> taken_;
    // The sample offsets of the ring before, packed and sorted, and the offsets of the current ring that
    // it did not have.
    std::vector<u64> previous_;
    std::vector<i32> ring_;
    std::vector<u64> sorted_;
    std::vector<i32> sampleX_, sampleY_;
    std::vector<size_t> rowStart_;
    int regions_ = -1, w_ = 0, h_ = 0;
    u32 seed_ = 0;
    bool built_ = false;
    int buildCount_ = 0;

    void MakeRing(int r);
    static size_t TakenStride(int w) { return (size_t(w) + 63) / 64; }
};
