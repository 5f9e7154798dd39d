// Feeds arbitrary bytes to the PNG decoder through the program's loading path, then writes what it
// decoded back out.
#include "decode_fuzz.h"
#include "imagecodec/pngcodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzing::DecodeOneInput(CreatePngCodec, data, size);
}
