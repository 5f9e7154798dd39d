// Feeds arbitrary bytes to the GIF decoder through the program's loading path, then writes what it
// decoded back out (GIF has no encoder, so that step does nothing).
#include "decode_fuzz.h"
#include "imagecodec/gifcodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzing::DecodeOneInput(CreateGifCodec, data, size);
}
