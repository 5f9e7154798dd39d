#include "gfxlib/filters/region/gatherflow.h"

#include "image/colormodels.h"
#include "image/memory.h"

#include <cstddef>
#include <cstdlib>

namespace {

int Clamp255(int v) {
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

// The distance is kept in 8 bits on purpose: R+G+B distances wrap, and presets were made with that.
u8 Distance(int a, int b) {
    return u8(std::abs(a - b));
}

} // namespace

void GatherPriorities(const u32* row, int w, const GatherSettings& s, u8* out) {
    const int L = s.lightness;
    const u32 k = 65536u / u32(s.flow + 1);
    switch (s.sortBy) {
    case 0:
        for (int x = 0; x < w; x++) {
            const u32 p = row[x];
            int m = int((p >> 16) & 255);
            const int g = int((p >> 8) & 255), b = int(p & 255);
            m = g > m ? g : m;
            m = b > m ? b : m;
            out[x] = u8(((255u - Distance(L, m)) * k) >> 16);
        }
        break;
    case 1:
        for (int x = 0; x < w; x++) {
            const u32 p = row[x];
            const int sum = int((p >> 16) & 255) + int((p >> 8) & 255) + int(p & 255);
            out[x] = u8((((765u - Distance(3 * L, sum)) / 3) * k) >> 16);
        }
        break;
    default: {
        const int shift = s.sortBy == 2 ? 8 : s.sortBy == 3 ? 16 : 0;
        for (int x = 0; x < w; x++) {
            const int v = int((ARGBToHSV(row[x]) >> shift) & 255);
            out[x] = u8((u32(Distance(L, v)) * k) >> 16);
        }
        break;
    }
    }
}

u32 GatherMix(int count, int sumR, int sumG, int sumB, u32 single, const GatherSettings& s) {
    int r, g, b;
    switch (count + (s.crax ? 4 : 0)) {
    case 1:
    case 5:
        return single & 0xFFFFFFu;
    case 2:
        r = (sumR + 1) >> 1, g = (sumG + 1) >> 1, b = (sumB + 1) >> 1;
        break;
    case 3:
        r = (sumR + 2) / 3, g = (sumG + 2) / 3, b = (sumB + 2) / 3;
        break;
    case 4:
        r = (sumR + 2) >> 2, g = (sumG + 2) >> 2, b = (sumB + 2) >> 2;
        break;
    case 6:
        r = Clamp255((sumR + s.add2) / 2), g = Clamp255((sumG + s.add2) / 2),
        b = Clamp255((sumB + s.add2) / 2);
        break;
    case 7:
        r = Clamp255((sumR + s.add3) / 3), g = Clamp255((sumG + s.add3) / 3),
        b = Clamp255((sumB + s.add3) / 3);
        break;
    default:
        r = Clamp255((sumR + s.add4) / 4), g = Clamp255((sumG + s.add4) / 4),
        b = Clamp255((sumB + s.add4) / 4);
        break;
    }
    return u32(r) << 16 | u32(g) << 8 | u32(b);
}

GatherFlow::~GatherFlow() {
    Free();
}

void GatherFlow::Free() {
    MemFree(cells_);
    MemFree(priority_);
    MemFree(order_);
    cells_ = nullptr;
    priority_ = nullptr;
    order_ = nullptr;
    capacity_ = 0;
}

bool GatherFlow::Prepare(int w, int h) {
    if (w < 0 || h < 0) return false;
    stride_ = size_t(w) + 2;
    const size_t padded = stride_ * (size_t(h) + 2);
    if (padded > capacity_ || !cells_) {
        Free();
        if (padded > 0xFFFFFFFFu) return false;
        cells_ = static_cast<u32*>(MemAlloc(padded * sizeof(u32)));
        priority_ = static_cast<u8*>(MemAlloc(padded));
        order_ = static_cast<u32*>(MemAlloc(padded * sizeof(u32)));
        if (!cells_ || !priority_ || !order_) {
            Free();
            return false;
        }
        capacity_ = padded;
    }
    w_ = w;
    h_ = h;
    // The border: priority 0 is never above a level, so border pixels never count as set.
    MemSet(cells_, 0, padded * sizeof(u32));
    return true;
}

void GatherFlow::SetRow(int y, const u32* input, const u8* priority) {
    u32* row = Row(y);
    for (int x = 0; x < w_; x++) {
        const u32 p = input[x];
        // A zero word never counts as set, whatever its level.
        row[x] = p ? u32(priority[x]) << 24 | (p & 0xFFFFFFu) : 0;
    }
    // The sort needs the real priorities, also of the zero words.
    MemCopy(priority_ + size_t(y) * size_t(w_), priority, size_t(w_));
}

void GatherFlow::Sort() {
    const size_t n = size_t(w_) * size_t(h_);
    size_t count[256] = {};
    for (size_t i = 0; i < n; i++) count[priority_[i]]++;
    levelStart_[0] = 0;
    for (int v = 0; v < 256; v++) levelStart_[v + 1] = levelStart_[v] + count[v];
    size_t next[256];
    for (int v = 0; v < 256; v++) next[v] = levelStart_[v];
    for (int y = 0; y < h_; y++) {
        const u8* p = priority_ + size_t(y) * size_t(w_);
        const u32 base = u32(size_t(y + 1) * stride_ + 1);
        for (int x = 0; x < w_; x++) order_[next[p[x]]++] = base + u32(x);
    }
}

void GatherFlow::FlowLevel(int level, const GatherSettings& s) {
    // Nothing is above the top level: all its pixels are seeds and keep their colour.
    if (level < 0 || level >= 255) return;
    const u32* begin = order_ + levelStart_[level];
    const u32* end = order_ + levelStart_[level + 1];
    u32* cells = cells_;
    const size_t stride = stride_;
    // Set: a priority above this level.
    const u32 setFrom = u32(level + 1) << 24;
    const u32 own = u32(level) << 24;
    // A level's pixels lie all over the picture: fetch the rows of pixels a little ahead, so that the
    // memory waits overlap instead of coming one after another.
    constexpr ptrdiff_t kAhead = 16;
    for (const u32* it = begin; it != end; ++it) {
        if (end - it > kAhead) {
            const size_t j = it[kAhead];
            __builtin_prefetch(cells + j - stride, 1);
            __builtin_prefetch(cells + j, 1);
            __builtin_prefetch(cells + j + stride, 1);
        }
        const size_t i = *it;
        // Below, left, above, right: the order decides which neighbour is "the first".
        const u32 q[4] = {cells[i + stride], cells[i - 1], cells[i - stride], cells[i + 1]};
        int c = 0, sr = 0, sg = 0, sb = 0;
        u32 single = 0;
        for (u32 w : q) {
            if (w >= setFrom) {
                if (c == 0) single = w;
                c++;
                sr += int((w >> 16) & 255);
                sg += int((w >> 8) & 255);
                sb += int(w & 255);
            }
        }
        // No set neighbour: the pixel keeps its input colour and becomes a seed.
        if (!c) continue;
        const u32 rgb = GatherMix(c, sr, sg, sb, single, s);
        cells[i] = rgb ? own | rgb : 0;
    }
}

void GatherFlow::GetResultRow(int y, u32* out) const {
    const u32* row = Row(y);
    for (int x = 0; x < w_; x++) out[x] = row[x] | 0xFF000000u;
}
