// Settings of the encoders, read whenever a file is written; the save options set them.
#pragma once

#include "image/types.h"

// JPEG quality 0-100.
extern i32 JpegQualityOption;
// zlib level 0-9; anything else writes with level 1.
extern i32 PngCompressionOption;
// -1 not set, 0 none, 1 LZW, 2 ZIP (Deflate), 3 JPEG.
extern i32 TiffCompressionOption;
extern i32 TiffJpegQualityOption;
// 'b' big-endian, 'l' little-endian.
extern char TiffByteOrderOption;
