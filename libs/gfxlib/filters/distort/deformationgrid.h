// A coarse grid of source positions, one node every few output pixels, each in units of the source
// width and height (0 .. 1 inside the picture), and the warp that draws a destination from a source
// through it.
#pragma once

#include "image/kelimage.h"
#include "image/types.h"

#include <vector>

struct GridPoint {
    float x = 0, y = 0;
};

class DeformationGrid {
public:
    // Row by row, nx x ny nodes.
    std::vector<GridPoint> points;
    i32 nx = 0;
    i32 ny = 0;

    virtual ~DeformationGrid() = default;
    // Called by the warp before each row of cells; false stops it.
    virtual bool Progress(float fraction) {
        (void)fraction;
        return true;
    }

    // The identity grid for a width x height picture with a node about every cell pixels (at
    // least 4 nodes each way), every node on a whole pixel.
    void Init(int width, int height, int cell);
    GridPoint& At(int i, int j) { return points[size_t(j) * size_t(nx) + size_t(i)]; }
    const GridPoint& At(int i, int j) const { return points[size_t(j) * size_t(nx) + size_t(i)]; }
};

// Draws every cell of dst from the quadrilateral of src its four nodes point at, sampling src
// bilinearly or at the nearest pixel. Cells that cover no rows or no columns are left as they are.
void Warp(DeformationGrid& grid, const KelImage& src, KelImage& dst, bool bilinear);
