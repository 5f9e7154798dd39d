/*
 * Copies input pixels out of an accessor as 32-bit words, either a rectangle line by line or one
 * pixel at a time.
 */
#include "gfxlib/filters/common/rectpixels.h"

#include "gfxlib/accessor.h"
#include "image/memory.h"

#include <cstring>

bool ReadRectPixels(ImageAccessor* input, const IntRect& rect, GfxFilter* consumer, std::vector<u32>& out) {
    out.clear();
    if (!input || rect.w <= 0 || rect.h <= 0) return false;
    out.resize(size_t(rect.w) * size_t(rect.h));
    for (int r = 0; r < rect.h; r++) {
        const u8* line = input->GetLinePtr(rect.x, rect.y + r, rect.w, consumer);
        // A line missing partway discards the rows already copied, so the caller never gets a
        // partial rectangle.
        if (!line) {
            out.clear();
            return false;
        }
        MemCopy(&out[size_t(r) * size_t(rect.w)], line, size_t(rect.w) * 4);
    }
    return true;
}

u32 GetPixelValue(ImageAccessor* input, double x, double y) {
    // Room for the widest pixel format; the word is the first four bytes whatever the format.
    u8 pixel[16] = {};
    // The casts cut toward zero, so -0.5 reads column 0 and not -1.
    input->GetPixel(int(x), int(y), pixel);
    u32 word = 0;
    std::memcpy(&word, pixel, 4);
    return word;
}
