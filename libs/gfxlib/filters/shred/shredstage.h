// What the cell stages of "Shredder" share: both read the whole picture with wrapped edges, both cut
// it into cells, and both mix each pixel of a line with the sample at the source point of its cell.
#pragma once

#include "gfxlib/accessor.h"
#include "gfxlib/blend.h"
#include "gfxlib/filters/shred/wrapsampler.h"
#include "gfxlib/gfxfilter.h"

class ShredCellStage : public GfxFilter {
public:
    static constexpr const char* kParts = "Parts";
    static constexpr const char* kAmplitude = "Amplitude";

    // The whole picture: a moved cell may reach anywhere.
    void GetInputRect(IntRect* inputRect, int input) override {
        if (ImageAccessor* in = GetInput(input)) *inputRect = IntRect(0, 0, in->GetWidth(), in->GetHeight());
    }

protected:
    WrapSampler in_;
    // Both 0 when the picture has no cells to move.
    int cw_ = 0, ch_ = 0;

    // Writes the line of w pixels at (x, y): with cells, each pixel mixed (opacity in 1/256) with the
    // sample at the point source(pixel x, &sx, &sy) gives; without cells, the picture as it is.
    template <class Source>
    void WriteCellLine(int x, int y, int w, u32 opacity, ImageAccessor* out, Source source) {
        if (!in_.rows || w <= 0) return;
        u32* dst = reinterpret_cast<u32*>(out->GetWriteLine(x, y, w));
        if (!dst) return;
        if (cw_ == 0 || ch_ == 0) {
            for (int i = 0; i < w; i++) dst[i] = in_.Pixel(x + i, y);
        } else {
            for (int i = 0; i < w; i++) {
                float sx, sy;
                source(x + i, &sx, &sy);
                dst[i] = MixPixel(in_.Pixel(x + i, y), in_.Bilinear(sx, sy), opacity);
            }
        }
        out->FlushWrite();
    }
};
