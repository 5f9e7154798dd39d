// "Fur": four hairs from every pixel where the picture has an edge, fading from the brush colour to
// transparent, their directions random but the same on every run, drawn over a copy of the picture
// and written out opaque. Stronger edges give longer, more opaque hairs.
#pragma once

#include "gfxlib/gfxfilter.h"
#include "image/kelimage.h"
#include "image/pixelformats.h"

#include <cstdlib>

// The C library's rand sequence on a generator of its own: srand/rand share one state with every
// other caller in the process, which would change the hairs whenever another thread draws a number.
class FurRandom {
public:
    void Seed(unsigned seed);
    // The next number of the sequence, 0 .. RAND_MAX.
    i32 Next();

private:
    random_data data_{};
    char state_[128]{};
};

class Tal_Frosting : public GfxFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<Tal_Frosting>(host); }
    static constexpr const char* kThreshold = "Threshold";
    static constexpr const char* kLength = "Length";
    static constexpr const char* kBrushColor = "Brush color";
    // Every run starts the sequence here, so that the same picture gets the same hairs.
    static constexpr unsigned kSeed = 123123;

    void Render(ImageAccessor* target) override;

private:
    // The drawing of the last run, kept until the next.
    KelImage canvas_{PF_ARGB32};
    FurRandom random_;
};
