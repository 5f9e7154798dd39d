/*
 * Spreads colour across an image from high-priority pixels to lower ones, with each pixel computed
 * at its own level. The caller runs Prepare, fills the priority rows (GatherPriorities computes
 * them) and the state rows, calls Sort, then FlowLevel from 255 down. Sort turns the priorities
 * into index lists per level, and FlowLevel walks one list, updating the state image in place
 * through GatherMix.
 */
#include "gfxlib/filters/gatherflow.h"

#include "image/colormodels.h"
#include "image/memory.h"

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
    // Scales priorities down by flow + 1, so flow must not be -1. Flow 3 gives k = 16384 and turns
    // 200 into 50; more pixels then share a level, and those do not feed each other.
    const u32 k = 65536u / u32(s.flow + 1);
    switch (s.sortBy) {
    case 0:
        for (int x = 0; x < w; x++) {
            const u32 p = row[x];
            int m = int((p >> 16) & 255);
            const int g = int((p >> 8) & 255), b = int(p & 255);
            m = g > m ? g : m;
            m = b > m ? b : m;
            // The closer to the chosen lightness, the higher the priority. With lightness 256, a
            // black pixel's distance of 256 wraps to 0 and yields the full 255 before scaling.
            out[x] = u8(((255u - Distance(L, m)) * k) >> 16);
        }
        break;
    case 1:
        for (int x = 0; x < w; x++) {
            const u32 p = row[x];
            const int sum = int((p >> 16) & 255) + int((p >> 8) & 255) + int(p & 255);
            // The wrapped distance is at most 255, so this gives 170 to 255 before scaling. For 3
            // * L = 768 and a sum of 300, 468 wraps to 212, and (765 - 212) / 3 = 184.
            out[x] = u8((((765u - Distance(3 * L, sum)) / 3) * k) >> 16);
        }
        break;
    default: {
        const int shift = s.sortBy == 2 ? 8 : s.sortBy == 3 ? 16 : 0;
        for (int x = 0; x < w; x++) {
            const int v = int((ARGBToHSV(row[x]) >> shift) & 255);
            // Here a larger distance means a higher priority, the reverse of the two cases above.
            out[x] = u8((u32(Distance(L, v)) * k) >> 16);
        }
        break;
    }
    }
}

u32 GatherMix(int count, int sumR, int sumG, int sumB, u32 single, const GatherSettings& s) {
    int r, g, b;
    // Adding 4 moves the crax variants to cases 5 to 8, the last being the default. Three
    // neighbours summing to 300 give 100 plainly, but 166 with crax and add3 = 200.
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
    MemFree(priority_);
    MemFree(state_);
    MemFree(order_);
    priority_ = nullptr;
    state_ = nullptr;
    order_ = nullptr;
    capacity_ = 0;
}

bool GatherFlow::Prepare(int w, int h) {
    if (w < 0 || h < 0) return false;
    stride_ = size_t(w) + 2;
    const size_t padded = stride_ * (size_t(h) + 2);
    if (padded > capacity_ || !priority_) {
        Free();
        priority_ = static_cast<u8*>(MemAlloc(padded));
        state_ = static_cast<u32*>(MemAlloc(padded * sizeof(u32)));
        order_ = static_cast<u32*>(MemAlloc(padded * sizeof(u32)));
        // order_ stores indices as u32, so a padded size beyond that range fails as well.
        if (!priority_ || !state_ || !order_ || padded > 0xFFFFFFFFu) {
            Free();
            return false;
        }
        capacity_ = padded;
    }
    w_ = w;
    h_ = h;
    // The border: priority 0 is never above a level, so border pixels never count as set.
    MemSet(priority_, 0, padded);
    // Everything is cleared on each call, so both kinds of rows must be filled again after every
    // Prepare.
    MemSet(state_, 0, padded * sizeof(u32));
    return true;
}

void GatherFlow::Sort() {
    size_t count[256] = {};
    for (int y = 0; y < h_; y++) {
        const u8* p = PriorityRow(y);
        for (int x = 0; x < w_; x++) count[p[x]]++;
    }
    levelStart_[0] = 0;
    // Two pixels of priority 0 and three of priority 1 give starts 0, 2, 5: level 1 owns order_[2]
    // to order_[4].
    for (int v = 0; v < 256; v++) levelStart_[v + 1] = levelStart_[v] + count[v];
    size_t next[256];
    for (int v = 0; v < 256; v++) next[v] = levelStart_[v];
    for (int y = 0; y < h_; y++) {
        const u8* p = PriorityRow(y);
        // The padded index of the row's first pixel: for w = 4 the stride is 6 and row 0 starts at
        // 7.
        const u32 base = u32(size_t(y + 1) * stride_ + 1);
        for (int x = 0; x < w_; x++) order_[next[p[x]]++] = base + u32(x);
    }
}

void GatherFlow::FlowLevel(int level, const GatherSettings& s) {
    if (level < 0 || level > 255) return;
    const u32* begin = order_ + levelStart_[level];
    const u32* end = order_ + levelStart_[level + 1];
    const u8* prio = priority_;
    u32* state = state_;
    const size_t stride = stride_;
    const u8 v = u8(level);
    for (const u32* it = begin; it != end; ++it) {
        const size_t i = *it;
        // Below, left, above, right: the order decides which neighbour is "the first".
        const size_t nb[4] = {i + stride, i - 1, i - stride, i + 1};
        int c = 0, sr = 0, sg = 0, sb = 0;
        u32 single = 0;
        for (size_t n : nb) {
            const u32 q = state[n];
            // The strict comparison ignores neighbours of the same level, so updating in place
            // does not depend on the order within the list. A mix that came out as 0 does not
            // count as set for later levels.
            if (prio[n] > v && q != 0) {
                if (c == 0) single = q;
                c++;
                sr += int((q >> 16) & 255);
                sg += int((q >> 8) & 255);
                sb += int(q & 255);
            }
        }
        // No set neighbour: the pixel keeps its input colour and becomes a seed.
        if (c) state[i] = GatherMix(c, sr, sg, sb, single, s);
    }
}
