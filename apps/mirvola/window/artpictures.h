// The built-in pictures of the art table: each slot's picture is a built-in image record holding a PNG.
#pragma once

#include "image/types.h"

class wxImage;

// Slots 0 to 5 are the toolbar pictures in the toolbar's order (Open, Save, Undo, Redo, Help,
// About), slot 6 the frame icon, slots 9 and 10 the brush and eraser cursors. Null for an empty slot.
const u8* ArtPictureRecord(int slot);

// The picture of a built-in record decoded by the toolkit; not ok when it cannot be read.
wxImage ImageFromRecord(const u8* record);
