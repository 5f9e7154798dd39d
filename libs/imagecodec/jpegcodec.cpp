/*
 * Builds the JPEG codec object, which in turn makes a fresh decoder or encoder per call.
 */
#include "imagecodec/jpegcodec.h"

#include "imagecodec/jpegdecoder.h"
#include "imagecodec/jpegencoder.h"

FormatDecoder* JpgCodec::CreateDecoder() {
    return new JpgDecoder;
}

FormatEncoder* JpgCodec::CreateEncoder() {
    return new JpgEncoder;
}

FormatCodec* CreateJpgCodec() {
    return new JpgCodec;
}
