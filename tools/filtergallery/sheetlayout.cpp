/*
 * Turns a cell number into rectangles on a grid filled row by row, with kGap around and between
 * cells.
 */
#include "sheetlayout.h"

#include <algorithm>

// Never more columns than pictures: 3 pictures with cols 7 give 3 columns.
SheetLayout::SheetLayout(int count, int cols, int w, int h)
    : columns(std::max(1, std::min(cols, std::max(count, 1)))), tileWidth(std::max(1, w)),
      tileHeight(std::max(1, h)) {
    // Rounds up: 10 pictures in 7 columns need 16 / 7 = 2 rows.
    rows = std::max(1, (std::max(count, 1) + columns - 1) / columns);
}

int SheetLayout::Width() const {
    return kGap + columns * (tileWidth + kGap);
}

int SheetLayout::Height() const {
    return kGap + rows * (tileHeight + kLabelHeight + kGap);
}

IntRect SheetLayout::Tile(int i) const {
    const int col = i % columns, row = i / columns;
    return IntRect(kGap + col * (tileWidth + kGap), kGap + row * (tileHeight + kLabelHeight + kGap),
                   tileWidth, tileHeight);
}

IntRect SheetLayout::Label(int i) const {
    const IntRect t = Tile(i);
    return IntRect(t.x, t.y + t.h, t.w, kLabelHeight);
}
