/*
 * Creates the TGA codec and its decoder and encoder, new on each call.
 */
#include "imagecodec/tgacodec.h"

#include "imagecodec/tga_private.h"

FormatDecoder* TgaCodec::CreateDecoder() {
    return new TgaDecoder;
}

FormatEncoder* TgaCodec::CreateEncoder() {
    return new TgaEncoder;
}

FormatCodec* CreateTgaCodec() {
    return new TgaCodec;
}
