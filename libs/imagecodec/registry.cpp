// The program's codecs in registry order. Each codec adds its header here and its factory in its
// own row of the table; a row stays null until its codec exists.
#include "imagecodec/codecregistry.h"
#include "imagecodec/pngcodec.h"
#include "imagecodec/jpegcodec.h"

namespace {

const CodecFactory kCodecFactories[] = {
    nullptr,        // TIFF: CreateTifCodec
    CreatePngCodec, // PNG
    CreateJpgCodec, // JPEG
    nullptr,        // BMP: CreateBmpCodec
    nullptr,        // TGA: CreateTgaCodec
    nullptr,        // GIF: CreateGifCodec
};

} // namespace

void RegisterAllCodecs() {
    for (CodecFactory factory : kCodecFactories) RegisterCodec(factory);
}
