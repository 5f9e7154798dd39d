// Small helpers for the scaling tests: images from pixel lists, random images, row comparison.
#pragma once

#include "image/kelimage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <random>
#include <string>

namespace scaling_test {

// An image whose pixels are the raw values given row by row.
inline void MakeImage(KelImage& img, u32 w, u32 h, u32 format, std::initializer_list<u32> raw) {
    ASSERT_TRUE(img.Create(w, h, format));
    auto it = raw.begin();
    for (u32 y = 0; y < h; y++)
        for (u32 x = 0; x < w; x++) img.SetPixel(i32(x), i32(y), it != raw.end() ? *it++ : 0);
}

// Every byte of every row random, padding included, so unused alpha bytes hold junk too.
inline void FillRandom(KelImage& img, u32 seed) {
    std::mt19937 rng(seed);
    const size_t bytes = size_t(img.stride < 0 ? -i64(img.stride) : i64(img.stride));
    for (u32 y = 0; y < img.height; y++) {
        u8* row = img.Row(i32(y));
        for (size_t i = 0; i < bytes; i++) row[i] = u8(rng() >> 24);
    }
}

// Random colours, but alpha drawn from a few values so that 0 and 255 occur often.
inline void FillRandomWithAlphaSteps(KelImage& img, u32 seed) {
    std::mt19937 rng(seed);
    static const u32 alphas[] = {0, 1, 127, 128, 254, 255};
    for (u32 y = 0; y < img.height; y++) {
        u32* row = reinterpret_cast<u32*>(img.Row(i32(y)));
        for (u32 x = 0; x < img.width; x++) row[x] = (rng() & 0xFFFFFF) | alphas[rng() % 6] << 24;
    }
}

// Position of the first differing byte, or "" when the pixel bytes of all rows agree.
inline std::string FirstDifference(const KelImage& a, const KelImage& b) {
    if (a.width != b.width || a.height != b.height || a.format != b.format) return "size or format differs";
    const size_t n = a.BytesPerLine();
    for (u32 y = 0; y < a.height; y++) {
        const u8* ra = a.Row(i32(y));
        const u8* rb = b.Row(i32(y));
        for (size_t i = 0; i < n; i++) {
            if (ra[i] != rb[i]) {
                return "row " + std::to_string(y) + " byte " + std::to_string(i) + ": " +
                       std::to_string(ra[i]) + " vs " + std::to_string(rb[i]);
            }
        }
    }
    return "";
}

} // namespace scaling_test
