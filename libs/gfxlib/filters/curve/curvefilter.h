// Mer_CurveFilter: a tone curve of 256 points between 0 and 1, turned into a lookup table for the
// input's channel depth and applied to every byte of every pixel, alpha included. A subclass only
// supplies the curve; the curve and the table are rebuilt when the parameter values or the depth
// change.
#pragma once

#include "gfxlib/gfxfilter.h"

#include <vector>

class Mer_CurveFilter : public GfxFilter {
public:
    void Init() override;
    void Start() override;
    void GetLine(int x, int y, int w, ImageAccessor* out) override;

    // How many times the curve was built, so that a caller can see a table kept between runs.
    int CurveBuilds() const { return curveBuilds_; }
    // The table in use, one byte per channel value at 8 bits.
    const std::vector<u8>& Table() const { return table_; }

protected:
    static constexpr int kCurvePoints = 256;
    // Each point 0 .. 1.
    std::vector<double> curve;
    bool interpolate = true;

    // Fills curve from the parameters; false when it cannot be used.
    virtual bool BuildCurve() = 0;

private:
    std::vector<u8> table_;
    int bitsInUse_ = 0;
    u32 paramHash_ = 0;
    bool curveValid_ = false;
    int curveBuilds_ = 0;
};
