// The program's codecs in registry order. Each codec adds its header here and its factory in its
// own row of the table.
#include "imagecodec/bmpcodec.h"
#include "imagecodec/codecregistry.h"
#include "imagecodec/gifcodec.h"
#include "imagecodec/jpegcodec.h"
#include "imagecodec/pngcodec.h"
#include "imagecodec/tgacodec.h"
#include "imagecodec/tifcodec.h"

namespace {

const CodecFactory kCodecFactories[] = {
    CreateTifCodec, // TIFF
    CreatePngCodec, // PNG
    CreateJpgCodec, // JPEG
    CreateBmpCodec, // BMP
    CreateTgaCodec, // TGA
    CreateGifCodec, // GIF
};

} // namespace

void RegisterAllCodecs() {
    for (CodecFactory factory : kCodecFactories) RegisterCodec(factory);
}
