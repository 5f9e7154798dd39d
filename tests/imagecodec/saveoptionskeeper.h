// Puts every encoder setting back as it was when the keeper was made, so that a test that changes
// one leaves no trace in the next.
#pragma once

#include "image/types.h"
#include "imagecodec/codecoptions.h"

struct SaveOptionsKeeper {
    i32 jpegQuality = JpegQualityOption;
    i32 pngCompression = PngCompressionOption;
    i32 tiffCompression = TiffCompressionOption;
    i32 tiffJpegQuality = TiffJpegQualityOption;
    char tiffOrder = TiffByteOrderOption;
    ~SaveOptionsKeeper() {
        JpegQualityOption = jpegQuality;
        PngCompressionOption = pngCompression;
        TiffCompressionOption = tiffCompression;
        TiffJpegQualityOption = tiffJpegQuality;
        TiffByteOrderOption = tiffOrder;
    }
};
