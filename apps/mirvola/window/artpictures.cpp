#include "window/artpictures.h"

namespace {

// clang-format off
// A brush stroke from the top-left corner (the hot spot) down to the right.
const char* const kBrushCursor[] = {
    "16 16 3 1",
    "  c None",
    ". c #000000",
    "X c #FFFFFF",
    "..              ",
    ".X..            ",
    " .XX..          ",
    " .XXXX.         ",
    "  .XXXX.        ",
    "   .XXXX.       ",
    "    .XXXX.      ",
    "     .XXXX.     ",
    "      .XXXX.    ",
    "       .XXXX.   ",
    "        .XXXX.  ",
    "         .XXXX. ",
    "          .XXX. ",
    "           .XX. ",
    "            ..  ",
    "                ",
};
// clang-format on

// clang-format off
// An eraser block lying with its rubbing edge at the lower left.
const char* const kEraserCursor[] = {
    "16 16 3 1",
    "  c None",
    ". c #000000",
    "X c #FFFFFF",
    ".               ",
    "         ....   ",
    "        .XXXX.  ",
    "       .XXXXXX. ",
    "      .XXXXXXX. ",
    "     .XXXXXXX.  ",
    "    .XXXXXXX.   ",
    "   .XXXXXXX.    ",
    "  .XXXXXXX.     ",
    " .........      ",
    " .XXXXXX.       ",
    " .XXXXX.        ",
    " .XXXX.         ",
    " ......         ",
    "                ",
    "                ",
};
// clang-format on

} // namespace

const char* const* ArtPictureXpm(int slot) {
    switch (slot) {
    case 9:
        return kBrushCursor;
    case 10:
        return kEraserCursor;
    default:
        return nullptr;
    }
}
