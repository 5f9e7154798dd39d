/*
 * Start values of the encoder settings, in force until something assigns others.
 */
#include "imagecodec/codecoptions.h"

i32 JpegQualityOption = 100;
i32 PngCompressionOption = 1;
i32 TiffCompressionOption = -1;
i32 TiffJpegQualityOption = 100;
char TiffByteOrderOption = 'b';
