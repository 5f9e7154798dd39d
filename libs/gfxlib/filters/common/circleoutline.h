// The anti-aliased circle outline that KelImage::DrawCircle draws with the mode word 0x410 (store
// with the source's alpha): the same polygon, the same line steps and the same pixels, without the
// per-vertex cosine and sine (kept per vertex count) or the per-pixel mode decoding. The ring filters
// draw millions of small circles.
#pragma once

#include "image/types.h"

#include <vector>

class KelImage;

class CircleOutline {
public:
    // Exactly image.DrawCircle(cx, cy, r, argb, DM_SRC_ALPHA | DM_ANTIALIAS).
    void Draw(KelImage& image, float cx, float cy, float r, u32 argb);

private:
    // For n vertices: cos then sin of the n vertex angles, made on first use.
    const double* Angles(u32 n);

    std::vector<std::vector<double>> angles_; // by vertex count
};
