// The texture under a picture, tiled from the origin, as the texture filters read it.
#pragma once

#include "../filterrun.h"
#include "gfxlib/accessor.h"

inline Picture TiledTexture(GfxFilterHost& host, int index, int w, int h) {
    ImageAccessor* t = host.GetTextureImage(unsigned(index), 0, 0);
    Picture p{w, h, std::vector<u32>(size_t(w) * size_t(h))};
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            u8 q[4];
            t->xEdgeMode = EDGE_WRAP;
            t->yEdgeMode = EDGE_WRAP;
            t->GetPixel(x, y, q);
            p.at(x, y) = u32(q[0]) | u32(q[1]) << 8 | u32(q[2]) << 16 | u32(q[3]) << 24;
        }
    GfxFilterHost::ReleaseImage(t);
    return p;
}
