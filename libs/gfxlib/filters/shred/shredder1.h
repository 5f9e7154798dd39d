// The turned cells of "Shredder": the picture cut into Parts x Parts cells, each turned about its
// centre by an angle that changes from cell to cell, laid half over the picture.
#pragma once

#include "gfxlib/filters/shred/shredstage.h"

#include <vector>

class Tal_Shredder1 : public ShredCellStage {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<Tal_Shredder1>(host); }

    void Start() override;
    void GetLine(int x, int y, int w, ImageAccessor* out) override;

private:
    float k_ = 0;
    // sin(cell column x 0.1) of every cell column.
    std::vector<float> columnSin_;
};

// The source point of pixel (x, y) for cells of cw x ch and a turn factor k.
void Shredder1Source(int x, int y, int cw, int ch, float k, float columnSin, float* sx, float* sy);
