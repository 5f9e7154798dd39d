/*
 * Turns texture differences into a pixel offset, samples the picture there and mixes the sample
 * into the row in place.
 */
#include "gfxlib/filters/texture/texturerelief.h"

#include "gfxlib/blend.h"
#include "gfxlib/filters/common/pixelmath.h"

void TextureReliefRow(u32* a, const u32* texture, int w, int h, int y, float strength, u32 spillW) {
    const u32* above = texture + size_t(y - 1) * size_t(w);
    const u32* here = texture + size_t(y) * size_t(w);
    const u32* below = texture + size_t(y + 1) * size_t(w);
    u32* row = a + size_t(y) * size_t(w);
    // The border columns are left alone because both horizontal neighbours are read.
    for (int x = 1; x < w - 1; x++) {
        const int gx = int((here[x + 1] >> 16) & 255) - int((here[x - 1] >> 16) & 255);
        const int gy = int((above[x] >> 16) & 255) - int((below[x + 1] >> 16) & 255);
        // A difference of 51 at strength 95 shifts the sample by 0.2 * 95 = 19 pixels.
        const float dx = float(gx) / 255.0f * strength;
        const float dy = float(gy) / 255.0f * strength;
        // The sample at the pixel itself is the pixel.
        const u32 s1 = row[x] & 0xFFFFFFu;
        const u32 s2 = SampleBilinearRgb(a, w, h, float(x) + dx, float(y) + dy);
        row[x] = MixPixel(s1, s2, spillW);
    }
}
