// Where each picture and its name go on the contact sheet.
#pragma once

#include "image/rect.h"

struct SheetLayout {
    int columns = 1, rows = 1;
    int tileWidth = 1, tileHeight = 1;
    static constexpr int kGap = 14;
    static constexpr int kLabelHeight = 24;

    // For count pictures of tileWidth x tileHeight in columns columns (at least one of each).
    SheetLayout(int count, int columns, int tileWidth, int tileHeight);

    int Width() const;
    int Height() const;
    // The picture of cell i, and the band under it that holds the name.
    IntRect Tile(int i) const;
    IntRect Label(int i) const;
};
