// The built-in frame pictures: per frame a large and a small size, each a colour picture and a grey
// alpha picture (dark in the hole) of the same size, as embedded image records.
#pragma once

#include "image/types.h"

struct FramePicture {
    const u8* colour;
    const u8* alpha;
};

constexpr int kFrameCount = 12;
// Entry 2i is frame i's large picture, 2i + 1 its small one.
extern const FramePicture kFramePictures[2 * kFrameCount];
