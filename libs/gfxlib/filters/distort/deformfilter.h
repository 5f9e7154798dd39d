// The base of the four distortions: each fills a grid of source positions with its own formula, and
// one shared bilinear warp draws the picture through it.
#pragma once

#include "gfxlib/filters/distort/castreleffect.h"
#include "gfxlib/filters/distort/deformationgrid.h"

#include <cmath>

class DeformFilter : public CastrelFilter {
public:
    // Reports the warp's progress to the owner's host and stops it when the host cancels.
    class MyGrid : public DeformationGrid {
    public:
        DeformFilter* owner = nullptr;
        bool Progress(float fraction) override;
    };

protected:
    MyGrid grid;

    void RenderFrame(KelImage* src, KelImage* dst) override;
    // Fills grid for a width x height picture from the filter's settings.
    virtual void BuildGrid(int width, int height) = 0;
};

// Node coordinates centred on the picture: u = 2x - 1 and v = 2y - 1, with their distance from the
// centre, as the distortions' formulas take them.
struct CentredNode {
    float u, v, d;
};

inline CentredNode Centred(const GridPoint& p) {
    const float u = 2.0f * p.x - 1.0f, v = 2.0f * p.y - 1.0f;
    return {u, v, std::sqrt(u * u + v * v)};
}
