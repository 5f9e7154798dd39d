// The pixel work of the pixel-plot filter: the picture is cut into cells of radiusX x radiusY from the
// rectangle's top-left corner, and each cell becomes a bead in its mean hue and saturation, brightest
// near its centre. Every output byte is then scaled and offset.
#pragma once

#include "image/types.h"

#include <vector>

struct PixelPlotSettings {
    int radiusX = 4, radiusY = 4;
    double multiply = 1.0, add = 0.0;
};

class PixelPlotCells {
public:
    explicit PixelPlotCells(const PixelPlotSettings& s);

    // One row of cells, ch rows high (at most radiusY): in holds ch rows of ARGB32 input of at least w
    // pixels, out ch rows of w words. The last cell of the row is narrower when w is not a multiple of
    // radiusX, and its mean is taken over its own pixels only.
    void RenderBand(const u8* const* in, int w, int ch, u32* const* out) const;

private:
    PixelPlotSettings s_;
    // The bead's shape, the same for every cell: the distinct distances from the centre, and per
    // pixel of a full cell which of them it has. A cell works out each distance's colour once.
    std::vector<double> distances_;
    std::vector<u32> shape_;
    // Byte scaling and offset, the same for every byte.
    u8 scale_[256];
};
