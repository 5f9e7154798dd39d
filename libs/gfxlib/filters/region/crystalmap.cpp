#include "gfxlib/filters/region/crystalmap.h"

#include "image/messages.h"
#include "image/random.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

u64 PackOffset(i32 dx, i32 dy) {
    return u64(u32(dy + 0x40000000)) << 32 | u32(dx + 0x40000000);
}

// Ring samples are (dx, dy) pairs sorted by dy: the first one whose dy is at least dy.
size_t FirstSampleFromRow(const i32* ring, size_t samples, int dy) {
    size_t lo = 0, hi = samples;
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (ring[mid * 2 + 1] < dy)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

} // namespace

int CrystalRingSize(int r) {
    return 2 + 9 * r;
}

// cos and sin of every sample cost more than all the rest of the growth, so between exact anchors the
// angle advances by rotation. The rotated values stray from the exact ones by about 1e-14 of the
// radius; only a coordinate that lands that close to a whole number could truncate differently, and
// those few are worked out exactly.
void CrystalRingSamples(int r, i32* dx, i32* dy) {
    constexpr int kAnchorEvery = 32;
    const int m = CrystalRingSize(r);
    const double radius = 0.75 * r;
    const double margin = 1e-9 * (radius + 1);
    const double step = 2 * M_PI / m;
    const double cosStep = std::cos(step), sinStep = std::sin(step);
    auto exact = [&](int t, bool sine) {
        const double a = 2 * M_PI * t / m;
        return i32((sine ? std::sin(a) : std::cos(a)) * radius);
    };
    auto nearWhole = [margin](double v, i32 truncated) {
        const double f = std::fabs(v - truncated);
        return f < margin || f > 1 - margin;
    };
    for (int t0 = 0; t0 < m; t0 += kAnchorEvery) {
        const double a = 2 * M_PI * t0 / m;
        double c = std::cos(a), s = std::sin(a);
        dx[t0] = i32(c * radius);
        dy[t0] = i32(s * radius);
        const int end = std::min(m, t0 + kAnchorEvery);
        for (int t = t0 + 1; t < end; t++) {
            const double nc = c * cosStep - s * sinStep;
            s = s * cosStep + c * sinStep;
            c = nc;
            const double vx = c * radius, vy = s * radius;
            const i32 x = i32(vx), y = i32(vy);
            dx[t] = nearWhole(vx, x) ? exact(t, false) : x;
            dy[t] = nearWhole(vy, y) ? exact(t, true) : y;
        }
    }
}

// A cell that an entry's ring touched is never 0 again (or lies outside the map), so touching it once
// more, in the same ring or a later one, can neither claim it nor count as a claim: each ring keeps only
// the offsets that no earlier ring had, and the order within a ring does not matter because one entry
// claims every free cell it touches. Truncation moves a sample toward the centre by less than sqrt 2
// in all, never outward, and the circles are 0.75 apart, so only the ring just before can share
// offsets with this one. (Keeping a repeated offset would only cost a wasted test, never a claim.)
void CrystalMap::MakeRing(int r) {
    const int m = CrystalRingSize(r);
    sampleX_.resize(size_t(m));
    sampleY_.resize(size_t(m));
    CrystalRingSamples(r, sampleX_.data(), sampleY_.data());
    // Sorted by row with a counting pass (rows lie within the radius), then by column inside each row,
    // where there are few.
    const int reach = int(0.75 * r) + 1;
    rowStart_.assign(size_t(2 * reach + 2), 0);
    for (int t = 0; t < m; t++) rowStart_[size_t(sampleY_[t] + reach) + 1]++;
    for (size_t i = 1; i < rowStart_.size(); i++) rowStart_[i] += rowStart_[i - 1];
    std::vector<u64>& current = sorted_;
    current.resize(size_t(m));
    for (int t = 0; t < m; t++)
        current[rowStart_[size_t(sampleY_[t] + reach)]++] = PackOffset(sampleX_[t], sampleY_[t]);
    // rowStart_[i] now ends row i.
    for (size_t i = 0, begin = 0; i + 1 < rowStart_.size(); begin = rowStart_[i++])
        if (rowStart_[i] - begin > 1)
            std::sort(current.begin() + long(begin), current.begin() + long(rowStart_[i]));
    current.erase(std::unique(current.begin(), current.end()), current.end());
    ring_.clear();
    // Both sorted: one merge-like walk through the ring before.
    const u64* earlier = previous_.data();
    const u64* const earlierEnd = earlier + previous_.size();
    for (u64 key : current) {
        while (earlier != earlierEnd && *earlier < key) earlier++;
        if (earlier != earlierEnd && *earlier == key) continue;
        ring_.push_back(i32(u32(key)) - 0x40000000);
        ring_.push_back(i32(u32(key >> 32)) - 0x40000000);
    }
    // The ring before's storage serves the next one.
    previous_.swap(current);
}

bool CrystalMap::Build(int regions, int w, int h, u32 seed) {
    built_ = false;
    if (regions < 0 || w < 0 || h < 0) return false;
    try {
        points_.assign(size_t(regions + 1) * 3, 0);
        map_.assign(size_t(w) * size_t(h), 0);
        taken_.assign(size_t(h) * TakenStride(w), 0);
    } catch (const std::bad_alloc&) {
        map_.clear();
        points_.clear();
        taken_.clear();
        return false;
    }
    regions_ = regions;
    w_ = w;
    h_ = h;
    seed_ = seed;
    buildCount_++;

    points_[0] = u32(w / 2);
    points_[1] = u32(h / 2);
    RandomGenerator random(seed);
    for (int j = 1; j <= regions; j++) {
        points_[size_t(j) * 3] = random.Next(u32(w));
        points_[size_t(j) * 3 + 1] = random.Next(u32(h));
    }

    u32* map = map_.data();
    u32* points = points_.data();
    u64* taken = taken_.data();
    const size_t stride = TakenStride(w);
    previous_.clear();
    for (int r = 0;; r++) {
        MakeRing(r);
        const i32* ring = ring_.data();
        const size_t samples = ring_.size() / 2;
        bool anyReset = false;
        for (int j = 1; j <= regions; j++) {
            u32* entry = points + size_t(j) * 3;
            if (entry[2] >= 4) continue;
            const int px = int(entry[0]), py = int(entry[1]);
            const u32 id = u32(j) * 3;
            bool claimed = false;
            // Only the samples on rows of the map; large rings reach far beyond it.
            const size_t last = FirstSampleFromRow(ring, samples, h - py);
            for (size_t t = FirstSampleFromRow(ring, samples, -py); t < last; t++) {
                const int x = px + ring[t * 2], y = py + ring[t * 2 + 1];
                if (unsigned(x) >= unsigned(w)) continue;
                u64& word = taken[size_t(y) * stride + size_t(x >> 6)];
                const u64 bit = u64(1) << (x & 63);
                if (!(word & bit)) {
                    word |= bit;
                    map[size_t(y) * size_t(w) + size_t(x)] = id;
                    claimed = true;
                }
            }
            if (claimed || r < 6) {
                entry[2] = 0;
                anyReset = true;
            } else {
                entry[2]++;
            }
        }
        if (!anyReset) break;
    }
    // Only the growth needs it.
    std::vector<u64>().swap(taken_);
    built_ = true;
    return true;
}

void CrystalMap::RenderRow(int y, int x, int n, const u8* const* lines, u32* out) const {
    if (!built_ || y < 0 || y >= h_ || x < 0 || n < 0 || n > w_ - x)
        FatalError("Crystallize: run (%d, %d) of %d pixels outside its %d x %d region map", x, y, n, w_, h_);
    const u32* map = Row(y) + x;
    const u32* points = points_.data();
    for (int i = 0; i < n; i++) {
        const u32 v = map[i];
        if (v == 0) {
            out[i] = kUnclaimed;
            continue;
        }
        const u32 sx = points[v], sy = points[v + 1];
        if (sx >= u32(w_) || sy >= u32(h_))
            FatalError("Crystallize: region point (%u, %u) outside the map", sx, sy);
        out[i] = reinterpret_cast<const u32*>(lines[sy])[sx];
    }
}
