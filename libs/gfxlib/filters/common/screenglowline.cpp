#include "gfxlib/filters/common/screenglowline.h"

#include "gfxlib/blend.h"

void ScreenGlowLine(const u32* src, const u32* blurred, u32* dst, int n, int gain) {
    for (int i = 0; i < n; i++) {
        const u32 b = blurred[i];
        const int r = int((b >> 16) & 255), g = int((b >> 8) & 255), bl = int(b & 255);
        const int s = (r * r / 255 + g * g / 255 + bl * bl / 255) / 3;
        int opacity = (s * gain) >> 6;
        if (opacity > 255) opacity = 255;
        if (opacity < 0) opacity = 0;
        dst[i] = BlendPixelOpacity(src[i], b, BLEND_SCREEN, u32(opacity));
    }
}
