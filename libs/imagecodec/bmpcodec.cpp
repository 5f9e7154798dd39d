/*
 * Factory functions that hand out a new BMP codec, decoder or encoder.
 */
#include "imagecodec/bmpcodec.h"

#include "imagecodec/bmp_private.h"

FormatDecoder* BmpCodec::CreateDecoder() {
    return new BmpDecoder;
}

FormatEncoder* BmpCodec::CreateEncoder() {
    return new BmpEncoder;
}

FormatCodec* CreateBmpCodec() {
    return new BmpCodec;
}
