/*
 * Creates the GIF codec and its decoders; the caller owns them.
 */
#include "imagecodec/gifcodec.h"

#include "imagecodec/gif_private.h"

FormatDecoder* GifCodec::CreateDecoder() {
    return new GifDecoder;
}

FormatCodec* CreateGifCodec() {
    return new GifCodec;
}
