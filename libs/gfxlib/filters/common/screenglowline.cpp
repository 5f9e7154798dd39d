#include "gfxlib/filters/common/screenglowline.h"

#include "gfxlib/blend.h"

namespace {

// v * v / 255 for every channel value.
struct SquareTable {
    int v[256];
    constexpr SquareTable() : v() {
        for (int i = 0; i < 256; i++) v[i] = i * i / 255;
    }
};
constexpr SquareTable kSquare;

} // namespace

void ScreenGlowLine(const u32* src, const u32* blurred, u32* dst, int n, int gain) {
    // The opacities of a chunk, then the screen blend of the chunk by that mask: a mask weight below
    // 256 mixes exactly as the same opacity does.
    constexpr int kChunk = 256;
    u8 mask[kChunk];
    for (int s = 0; s < n; s += kChunk) {
        const int m = n - s < kChunk ? n - s : kChunk;
        for (int i = 0; i < m; i++) {
            const u32 b = blurred[s + i];
            const int sum = (kSquare.v[(b >> 16) & 255] + kSquare.v[(b >> 8) & 255] + kSquare.v[b & 255]) / 3;
            int opacity = (sum * gain) >> 6;
            if (opacity > 255) opacity = 255;
            if (opacity < 0) opacity = 0;
            mask[i] = u8(opacity);
        }
        BlendLineMask(src + s, blurred + s, dst + s, u32(m), BLEND_SCREEN, mask);
    }
}
