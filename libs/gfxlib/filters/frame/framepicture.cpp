/*
 * Prepares a frame picture in place. FillOutside floods from the centre to find the hole, then
 * blends the translucent pixels it did not reach onto the background; TrimRect measures what
 * differs from a colour, and TurnFrame rotates the picture and carries the hole rectangle along.
 * The first two work only on ARGB32 pixels and otherwise return a default rectangle.
 */
#include "gfxlib/filters/frame/framepicture.h"

#include "image/pixelformats.h"

#include <algorithm>
#include <vector>

namespace {

// Takes the largest absolute difference over the four bytes, so a change in one channel is not
// averaged away.
u32 ChannelDifference(u32 a, u32 b) {
    u32 d = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int x = int((a >> shift) & 255u) - int((b >> shift) & 255u);
        d = std::max(d, u32(x < 0 ? -x : x));
    }
    return d;
}

const u32* PixelRow(const KelImage& image, u32 y) {
    return reinterpret_cast<const u32*>(image.Row(i32(y)));
}

} // namespace

IntRect FillOutside(KelImage& frame, u32 background) {
    const u32 w = frame.width, h = frame.height;
    const i32 sx = i32(w / 2), sy = i32(h / 2);
    IntRect hole(sx, sy, 1, 1);
    if (!frame.HasPixels() || frame.format != PF_ARGB32) return hole;
    std::vector<u8> mark(size_t(w) * h, 0);
    i32 x0 = sx, y0 = sy, x1 = sx, y1 = sy;
    auto pixel = [&](u32 x, u32 y) -> u32& { return reinterpret_cast<u32*>(frame.Row(i32(y)))[x]; };
    // An explicit stack of pixels to visit: a hole of a whole megapixel would overflow the call stack
    // of a recursive fill.
    std::vector<u32> stack;
    stack.push_back(u32(sy) * w + u32(sx));
    // Pixels are marked when pushed, not when popped, so each enters the stack at most once and
    // the stack never exceeds the pixel count.
    mark[size_t(sy) * w + u32(sx)] = 1;
    while (!stack.empty()) {
        const u32 i = stack.back();
        stack.pop_back();
        const u32 x = i % w, y = i / w;
        // An opaque centre stops the fill at once and leaves the hole at that one pixel.
        if ((pixel(x, y) >> 24) == 255) continue; // bounds the region; marked, not part of the hole
        x0 = std::min(x0, i32(x));
        x1 = std::max(x1, i32(x));
        y0 = std::min(y0, i32(y));
        y1 = std::max(y1, i32(y));
        auto visit = [&](u32 nx, u32 ny) {
            const size_t j = size_t(ny) * w + nx;
            if (mark[j]) return;
            mark[j] = 1;
            stack.push_back(u32(j));
        };
        // The coordinates are unsigned, so the edge is tested before subtracting.
        if (x > 0) visit(x - 1, y);
        if (x + 1 < w) visit(x + 1, y);
        if (y > 0) visit(x, y - 1);
        if (y + 1 < h) visit(x, y + 1);
    }
    hole = IntRect(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    // Red and blue are blended in one word, since the eight bits above each leave room for its
    // product.
    const u32 bgRb = background & 0xFF00FFu, bgG = background & 0xFF00u;
    for (u32 y = 0; y < h; y++) {
        u32* row = reinterpret_cast<u32*>(frame.Row(i32(y)));
        const u8* m = &mark[size_t(y) * w];
        for (u32 x = 0; x < w; x++) {
            const u32 p = row[x], a = p >> 24;
            if (m[x] || a == 255) continue;
            // The weights add up to 256, so a channel reaches at most 255 * 256 and cannot carry
            // into its neighbour. At alpha 128, background 200 and pixel 100 give 150.
            const u32 rb = ((bgRb * (256 - a) + (p & 0xFF00FFu) * a) >> 8) & 0xFF00FFu;
            const u32 g = ((bgG * (256 - a) + (p & 0xFF00u) * a) >> 8) & 0xFF00u;
            row[x] = 0xFF000000u | rb | g;
        }
    }
    return hole;
}

IntRect TrimRect(const KelImage& image, u32 colour) {
    if (!image.HasPixels() || image.format != PF_ARGB32) return IntRect(0, 0, 0, 0);
    // A top of -1 means no differing row yet; bottom and right are exclusive ends.
    i32 top = -1, bottom = -1, left = i32(image.width), right = -1;
    for (u32 y = 0; y < image.height; y++) {
        const u32* row = PixelRow(image, y);
        i32 first = -1, last = -1;
        for (u32 x = 0; x < image.width; x++) {
            if (ChannelDifference(row[x], colour) > 9) {
                if (first < 0) first = i32(x);
                last = i32(x);
            }
        }
        if (first < 0) continue;
        if (top < 0) top = i32(y);
        bottom = i32(y) + 1;
        left = std::min(left, first);
        right = std::max(right, last + 1);
    }
    if (top < 0) return IntRect(0, 0, 0, 0);
    return IntRect(left, top, right - left, bottom - top);
}

bool TurnFrame(KelImage& frame, IntRect& hole, bool turned) {
    // The sizes are read before Orient turns the picture, because the hole is converted with the
    // old ones.
    const i32 w0 = i32(frame.width), h0 = i32(frame.height);
    const IntRect r = hole;
    if (!turned) {
        frame.Orient(1, false);
        // In a 100 x 60 picture a hole at (10, 20) of 30 x 15 moves to (25, 10) and becomes 15 x
        // 30; the other branch turns it back.
        hole = IntRect(h0 - r.y - r.h, r.x, r.h, r.w);
    } else {
        frame.Orient(3, false);
        hole = IntRect(r.y, w0 - r.x - r.w, r.h, r.w);
    }
    return !turned;
}
