// The rippled cells of "Shredder": the picture cut into Parts x Parts cells, each rippled about its
// centre by a wave that depends on the position in the cell.
#pragma once

#include "gfxlib/filters/shred/shredstage.h"

class Tal_Shredder2 : public ShredCellStage {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<Tal_Shredder2>(host); }

    void Start() override;
    void GetLine(int x, int y, int w, ImageAccessor* out) override;

private:
    float amp_ = 0;
};

// The source point of pixel (x, y) for cells of cw x ch in a w x h picture, ripple amplitude amp.
void Shredder2Source(int x, int y, int cw, int ch, int w, int h, float amp, float* sx, float* sy);
