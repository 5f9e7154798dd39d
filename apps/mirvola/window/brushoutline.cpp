/*
 * Builds the brush outline in three passes over one image of 32-bit values. The first marks the
 * pixels that reach the threshold inside an empty border, the second adds a bit for each side
 * facing an empty pixel, and the third strips the mark so that the side bits remain. The finished
 * image is then handed to the outline object, which the caller owns.
 */
#include "window/brushoutline.h"

#include "image/kelimage.h"
#include "image/pixelformats.h"

namespace {
// Lies above the four low bits that the last pass keeps, so a marked pixel is non-zero even before
// it has a side bit.
constexpr u32 kSolid = 16;
}

void MakeBrushEdgeBits(const KelImage& brush, KelImage& edges) {
    const u32 w = brush.width + 2, h = brush.height + 2;
    edges.Create(w, h, PF_RGB32);
    const u32 step = brush.BitsPerPixel() / 8;
    for (u32 y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<u32*>(edges.Row(i32(y)));
        row[0] = row[w - 1] = 0;
        // A brush without pixels, or with less than 8 bits per pixel (step 0), gives an image of
        // zeros instead of a read through a bad row.
        if (y == 0 || y == h - 1 || !brush.HasPixels() || step == 0) {
            for (u32 x = 0; x < w; ++x) row[x] = 0;
            continue;
        }
        const u8* in = brush.Row(i32(y - 1));
        for (u32 x = 1; x < w - 1; ++x, in += step) row[x] = *in < kBrushOutlineThreshold ? 0 : kSolid;
    }
    for (u32 y = 1; y + 1 < h; ++y) {
        auto* up = reinterpret_cast<const u32*>(edges.Row(i32(y - 1)));
        auto* row = reinterpret_cast<u32*>(edges.Row(i32(y)));
        auto* down = reinterpret_cast<const u32*>(edges.Row(i32(y + 1)));
        for (u32 x = 1; x + 1 < w; ++x) {
            if (!row[x]) continue;
            // Bits already set on a neighbour keep it non-zero, so the order of the visit is free.
            if (!row[x - 1]) row[x] |= KelRleOutline::EDGE_LEFT;
            if (!up[x]) row[x] |= KelRleOutline::EDGE_TOP;
            if (!row[x + 1]) row[x] |= KelRleOutline::EDGE_RIGHT;
            if (!down[x]) row[x] |= KelRleOutline::EDGE_BOTTOM;
        }
    }
    // A lone brush pixel goes from 16 to 16 plus four side bits, and keeps those four here. A
    // pixel with four solid neighbours goes from 16 to 0, the same as an empty one.
    for (u32 y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<u32*>(edges.Row(i32(y)));
        for (u32 x = 0; x < w; ++x) row[x] &= 15;
    }
}

std::unique_ptr<KelRleOutline> MakeBrushOutline(const KelImage& brush) {
    KelImage edges;
    MakeBrushEdgeBits(brush, edges);
    auto outline = std::make_unique<KelRleOutline>();
    outline->FromImage(&edges, 0);
    return outline;
}
