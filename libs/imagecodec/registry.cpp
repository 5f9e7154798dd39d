// The program's codecs in registry order. Each codec adds its header here and its factory in its
// own row of the table; a row stays null until its codec exists.
#include "imagecodec/bmpcodec.h"
#include "imagecodec/codecregistry.h"
#include "imagecodec/jpegcodec.h"
#include "imagecodec/pngcodec.h"
#include "imagecodec/tgacodec.h"

namespace {

const CodecFactory kCodecFactories[] = {
    nullptr,        // TIFF: CreateTifCodec
    CreatePngCodec, // PNG
    CreateJpgCodec, // JPEG
    CreateBmpCodec, // BMP
    CreateTgaCodec, // TGA
    nullptr,        // GIF: CreateGifCodec
};

} // namespace

void RegisterAllCodecs() {
    for (CodecFactory factory : kCodecFactories) RegisterCodec(factory);
}
