/*
 * Mixes each interior pixel first with its right neighbour, then the pixels above and below it
 * with each other. The second mix sees what the first stored, and whatever lands in the lower row
 * is input to the call for the next y.
 */
#include "gfxlib/filters/painting/bleedrow.h"

#include "gfxlib/filters/common/pixelmath.h"

#include <cstdlib>

namespace {

inline int Red(u32 p) {
    return int((p >> 16) & 255);
}

} // namespace

void BleedRow(u32* i, const u32* texture, int w, int y, float bias, int back) {
    const size_t stride = size_t(w);
    const u32* above = texture + size_t(y - 1) * stride;
    const u32* here = texture + size_t(y) * stride;
    const u32* below = texture + size_t(y + 1) * stride;
    u32* up = i + size_t(y - 1) * stride;
    u32* row = i + size_t(y) * stride;
    u32* down = i + size_t(y + 1) * stride;
    u32* backRow = back ? up : row;
    for (int x = 1; x < w - 1; x++) {
        int g = Red(here[x - 1]) - Red(here[x + 1]);
        // A slope of 64 with bias 0.3 gives 1 - (0.25 + 0.3) = 0.45.
        float t = 1.0f - (float(std::abs(g)) / 256.0f + bias);
        u32 mix = MixRgb(row[x], row[x + 1], t);
        if (g >= 0)
            row[x + 1] = mix;
        else
            row[x - back] = mix;

        g = Red(above[x]) - Red(below[x + 1]);
        t = 1.0f - (float(std::abs(g)) / 256.0f + bias);
        mix = MixRgb(up[x], down[x], t);
        if (g >= 0)
            down[x] = mix;
        else
            backRow[x] = mix;
    }
}
