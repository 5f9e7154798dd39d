// The program's codecs in registry order. Each codec adds its header here and its factory in its
// own row of the table; a row stays null until its codec exists.
#include "imagecodec/bmpcodec.h"
#include "imagecodec/codecregistry.h"
#include "imagecodec/gifcodec.h"
#include "imagecodec/tgacodec.h"
#include "imagecodec/tifcodec.h"

namespace {

const CodecFactory kCodecFactories[] = {
    CreateTifCodec,
    nullptr, // PNG: CreatePngCodec
    nullptr, // JPEG: CreateJpgCodec
    CreateBmpCodec,
    CreateTgaCodec,
    CreateGifCodec,
};

} // namespace

void RegisterAllCodecs() {
    for (CodecFactory factory : kCodecFactories) RegisterCodec(factory);
}
