// The program's interface pictures, each drawn from shapes in the 64-unit design square.
#pragma once

#include "raster.h"

namespace uiart {

// A full-colour picture painted at the given size in pixels.
Canvas DrawOpen(int size);
Canvas DrawSave(int size);
Canvas DrawUndo(int size);
Canvas DrawRedo(int size);
Canvas DrawHelp(int size);
Canvas DrawAbout(int size);
Canvas DrawFrameIcon(int size);

// The 16 x 16 cursors: white bodies with a black rim, every pixel fully clear or fully opaque.
Canvas DrawBrushCursor();
Canvas DrawEraserCursor();

} // namespace uiart
