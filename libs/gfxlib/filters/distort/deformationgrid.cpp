/*
 * Builds an identity grid of source positions and draws a picture through a grid whose nodes may
 * have been moved. Warp converts the nodes to fixed point, then walks each cell's left and right
 * edges down the rows and steps between them across the columns. Each position reached is sampled
 * from the source, with its column and row held inside the picture.
 */
#include "gfxlib/filters/distort/deformationgrid.h"

#include <algorithm>
#include <cmath>

void DeformationGrid::Init(int width, int height, int cell) {
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    if (cell < 1) cell = 1;
    // At least 4 nodes each way keeps the divisions by nx - 1 and ny - 1 away from zero.
    nx = std::max(width / cell, 4);
    ny = std::max(height / cell, 4);
    points.assign(size_t(nx) * size_t(ny), GridPoint{});
    const u64 w = u64(width), h = u64(height);
    for (int j = 0; j < ny; j++) {
        // The integer division puts the node on a whole pixel before scaling: with height 100 and
        // 4 nodes, node 1 lands on 33 and is stored as 0.33. The last node is exactly 1.
        const float y = float(u32(u64(j) * h / u64(ny - 1))) / float(height);
        for (int i = 0; i < nx; i++) At(i, j) = {float(u32(u64(i) * w / u64(nx - 1))) / float(width), y};
    }
}

namespace {

// Positions are 16.16 fixed point. They are held in 64 bits so that pictures wider or taller than
// 32767 pixels do not overflow; a position far off the picture is only ever clamped to its edge.
struct FixedPoint {
    i64 x = 0, y = 0;
};

// The negated test also catches NaN, which becomes the lower limit. The limits keep the cast to
// i64 in range and leave room for the differences Warp takes between nodes.
i64 ToFixed(float scale, float v) {
    const float p = scale * v;
    constexpr float kFar = 1e15f;
    if (!(p > -kFar)) return i64(-kFar);
    if (p > kFar) return i64(kFar);
    return i64(p);
}

// (p * (256 - f) + q * f) >> 8 per channel, two channels per multiply.
inline u32 MixPairs(u32 p, u32 q, u32 f) {
    const u32 g = 256 - f;
    const u32 rb = (((p & 0xFF00FFu) * g + (q & 0xFF00FFu) * f) >> 8) & 0xFF00FFu;
    const u32 ag = (((p >> 8) & 0xFF00FFu) * g + ((q >> 8) & 0xFF00FFu) * f) & 0xFF00FF00u;
    return rb | ag;
}

// Reads one source picture at 16.16 positions. right counts pixels while down counts bytes, and
// both are 0 where there is no neighbour, so the pixel is then mixed with itself.
struct Sampler {
    const u8* pixels;
    i64 stride;
    i64 xmax, ymax;
    // The neighbour to the right and below; none on a picture one pixel wide or high.
    i64 right, down;

    u32 Bilinear(i64 px, i64 py) const {
        i64 c = px >> 16, r = py >> 16;
        c = c < 0 ? 0 : c > xmax ? xmax : c;
        r = r < 0 ? 0 : r > ymax ? ymax : r;
        // The top 8 bits of the fraction are the weight: 98304, which is 1.5, gives column 1 and
        // weight 128.
        const u32 fx = u32(px >> 8) & 255u, fy = u32(py >> 8) & 255u;
        const u32* top = reinterpret_cast<const u32*>(pixels + r * stride) + c;
        const u32* bottom = reinterpret_cast<const u32*>(reinterpret_cast<const u8*>(top) + down);
        return MixPairs(MixPairs(top[0], top[right], fx), MixPairs(bottom[0], bottom[right], fx), fy);
    }

    // Drops the fraction instead of rounding, so position 1.9 reads column 1.
    u32 Nearest(i64 px, i64 py) const {
        i64 c = px >> 16, r = py >> 16;
        c = c < 0 ? 0 : c > xmax ? xmax : c;
        r = r < 0 ? 0 : r > ymax ? ymax : r;
        return reinterpret_cast<const u32*>(pixels + r * stride)[c];
    }
};

} // namespace

void Warp(DeformationGrid& grid, const KelImage& src, KelImage& dst, bool bilinear) {
    const i64 sw = src.width, sh = src.height, dw = dst.width, dh = dst.height;
    const int nx = grid.nx, ny = grid.ny;
    if (!src.HasPixels() || !dst.HasPixels() || nx < 2 || ny < 2) return;
    if (grid.points.size() < size_t(nx) * size_t(ny)) return;
    if (src.BitsPerPixel() != 32 || dst.BitsPerPixel() != 32) return;

    const float scaleX = float(sw) * 65536.0f, scaleY = float(sh) * 65536.0f;
    std::vector<FixedPoint> fixed(grid.points.size());
    for (size_t k = 0; k < fixed.size(); k++)
        fixed[k] = {ToFixed(scaleX, grid.points[k].x), ToFixed(scaleY, grid.points[k].y)};
    auto node = [&](int i, int j) { return fixed[size_t(j) * size_t(nx) + size_t(i)]; };

    Sampler s;
    s.pixels = src.pixels;
    s.stride = src.stride;
    // The bilinear sample reads one pixel further, so its limits stop one short; never below 0.
    s.xmax = std::max<i64>(bilinear ? sw - 2 : sw - 1, 0);
    s.ymax = std::max<i64>(bilinear ? sh - 2 : sh - 1, 0);
    s.right = sw > 1 ? 1 : 0;
    s.down = sh > 1 ? s.stride : 0;

    for (int cy = 0; cy < ny - 1; cy++) {
        // Stopping here leaves the rows of cells already drawn in dst and the others untouched.
        if (!grid.Progress(float(cy) / float(ny - 1))) return;
        const i64 y0 = i64(cy) * (dh - 1) / (ny - 1);
        const i64 n = i64(cy + 1) * (dh - 1) / (ny - 1) - y0;
        // Happens when nodes are denser than rows: 3 rows and 4 nodes give the boundaries 0, 0, 1,
        // 2, so the first cell has no rows. Skipping it also avoids dividing by zero below.
        if (n <= 0) continue;
        // The boundaries run to dh - 1, so the last cell takes one row more: 100 rows and 4 nodes
        // split into 33, 33 and 34.
        const i64 rows = cy == ny - 2 ? n + 1 : n;
        for (int cx = 0; cx < nx - 1; cx++) {
            const i64 x0 = i64(cx) * (dw - 1) / (nx - 1);
            const i64 m = i64(cx + 1) * (dw - 1) / (nx - 1) - x0;
            if (m <= 0) continue;
            const i64 cols = cx == nx - 2 ? m + 1 : m;
            const FixedPoint p00 = node(cx, cy), p10 = node(cx + 1, cy);
            const FixedPoint p01 = node(cx, cy + 1), p11 = node(cx + 1, cy + 1);
            FixedPoint left = p00, right = p10;
            // Neighbouring cells compute a shared edge from the same two nodes and the same n, so
            // they agree on its position in every row.
            const FixedPoint leftStep{(p01.x - p00.x) / n, (p01.y - p00.y) / n};
            const FixedPoint rightStep{(p11.x - p10.x) / n, (p11.y - p10.y) / n};
            for (i64 j = 0; j < rows; j++) {
                u32* out = reinterpret_cast<u32*>(dst.Row(i32(y0 + j))) + x0;
                const i64 stepX = (right.x - left.x) / m, stepY = (right.y - left.y) / m;
                i64 px = left.x, py = left.y;
                if (bilinear) {
                    for (i64 i = 0; i < cols; i++, px += stepX, py += stepY) out[i] = s.Bilinear(px, py);
                } else {
                    for (i64 i = 0; i < cols; i++, px += stepX, py += stepY) out[i] = s.Nearest(px, py);
                }
                left.x += leftStep.x;
                left.y += leftStep.y;
                right.x += rightStep.x;
                right.y += rightStep.y;
            }
        }
    }
}
