// Renders a frame design into a colour picture and an alpha picture of a given size.
#pragma once

#include "framestyle.h"

#include <vector>

namespace framegen {

struct FrameImages {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;   // 3 bytes a pixel
    std::vector<unsigned char> alpha; // 1 byte a pixel, as the filter's alpha stretch must read it
};

// samples: per side of a pixel (samples x samples points averaged).
FrameImages Render(const FrameStyle& style, int w, int h, int samples);

} // namespace framegen
