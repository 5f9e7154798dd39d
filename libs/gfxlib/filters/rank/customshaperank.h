// Mer_CustomShapeRank: every byte of every pixel (alpha included) replaced by the value of a given
// rank among the same byte of the pixels under a shape centred on it. The subclass names the shape
// and the rank in GetRank; both are rebuilt only when the parameter values or the pixel size change.
#pragma once

#include "gfxlib/filters/rank/rankshape.h"
#include "gfxlib/gfxfilter.h"

class Mer_CustomShapeRank : public GfxFilter {
public:
    void Init() override;
    void GetInputRect(IntRect* inputRect, int input) override;
    void GetLine(int x, int y, int w, ImageAccessor* out) override;

    const RankShape& Shape() const { return shape_; }
    int RankIndex() const { return rankIndex_; }

protected:
    // Builds the shape with SetShape and returns the rank index, 0 .. count - 1.
    virtual int GetRank() = 0;
    void SetShape(int kind, double radius) { shape_ = BuildRankShape(kind, radius); }

private:
    RankShape shape_;
    int rankIndex_ = 0;
    u32 paramHash_ = 0;
    int channels_ = 0;
    RankLine line_;

    void Prepare();
};
