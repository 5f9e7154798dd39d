// Every pixel of an image as ARGB, row after row, so that two drawings compare in one check.
#pragma once

#include "image/kelimage.h"

#include <vector>

inline std::vector<u32> Pixels(const KelImage& img) {
    std::vector<u32> out;
    for (u32 y = 0; y < img.height; y++)
        for (u32 x = 0; x < img.width; x++) out.push_back(img.GetPixelARGB(i32(x), i32(y)));
    return out;
}
