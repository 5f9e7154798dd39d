// The random offsets the scatter filters walk: a fixed number of points inside the disc of one
// radius, drawn by a generator seeded with that radius, so every run of a radius scatters alike.
#pragma once

#include "image/types.h"

#include <vector>

struct ScatterOffset {
    i32 dx, dy;
};

class ScatterOffsets {
public:
    static constexpr u32 kCount = 16384;
    // A radius no run asks for, so that the first run builds the table.
    static constexpr i32 kNoRadius = -123;

    // Allocates the table; the first Ensure fills it.
    void Init();
    // Rebuilds the table when its radius differs from r. Every offset then has |dx|, |dy| < r, or
    // is {0, 0} for r <= 0.
    void Ensure(i32 r);
    // Entry k mod kCount.
    const ScatterOffset& At(u32 k) const { return table_[k & (kCount - 1)]; }
    i32 Radius() const { return radius_; }
    bool Ready() const { return table_.size() == kCount; }

private:
    std::vector<ScatterOffset> table_;
    i32 radius_ = kNoRadius;

    void Build(i32 r);
};
