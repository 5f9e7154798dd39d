#include "gfxlib/filters/scatter/scatteroffsets.h"

#include "image/random.h"

#include <cmath>

void ScatterOffsets::Init() {
    table_.assign(kCount, ScatterOffset{0, 0});
    radius_ = kNoRadius;
}

void ScatterOffsets::Ensure(i32 r) {
    if (!Ready()) Init();
    if (r != radius_) Build(r);
}

void ScatterOffsets::Build(i32 r) {
    radius_ = r;
    RandomGenerator rng{u32(r)};
    for (ScatterOffset& o : table_) {
        // A distance below r and an angle: truncated toward zero, the offset stays inside the disc.
        const double d = rng.NextDouble(r);
        const double a = rng.NextDouble(6.283185307179586);
        o.dx = i32(std::trunc(std::cos(a) * d));
        o.dy = i32(std::trunc(d * std::sin(a)));
    }
}
