// Run-length coded masks of 32-bit values, drawn at any scale. The brush outline is one: its
// values are edge bits that say which sides of a pixel lie on the border.
#pragma once

#include "image/rect.h"
#include "image/types.h"

#include <cstddef>

class KelImage;

class KelRle {
public:
    u32 width = 0;
    u32 height = 0;
    u32 transparent = 0;
    // A coded row is (count, value) pairs from the left, ended by a count of 0; null until coded.
    u32** rows = nullptr;
    u32* line = nullptr; // scratch of width values, coded by EncodeRow

    KelRle();
    virtual ~KelRle();
    KelRle(const KelRle&) = delete;
    KelRle& operator=(const KelRle&) = delete;

    virtual void Draw(KelImage* image, i32 x, i32 y);
    virtual void DrawScaled(KelImage* image, const IntRect* rect);

    void Init(u32 width_, u32 height_, u32 transparent_);
    void Free();
    // Codes width values; with pairs null only the byte size (8 per pair + 4) is returned.
    size_t EncodeRuns(const u32* values, u32* pairs) const;
    void EncodeRow(u32 y);
    void FromImage(const KelImage* image, u32 transparent_);
};

// Values are edge bits: 1 left, 2 top, 4 right, 8 bottom.
class KelRleOutline : public KelRle {
public:
    enum : u32 { EDGE_LEFT = 1, EDGE_TOP = 2, EDGE_RIGHT = 4, EDGE_BOTTOM = 8 };

    void Draw(KelImage*, i32, i32) override {}
    void DrawScaled(KelImage*, const IntRect*) override {}
    void DrawOutline(KelImage* image, u32 colour, const IntRect* rect);
};
