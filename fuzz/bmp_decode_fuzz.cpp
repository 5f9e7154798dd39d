// Feeds arbitrary bytes to the BMP decoder through the program's loading path, then writes what it
// decoded back out.
#include "decode_fuzz.h"
#include "imagecodec/bmpcodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzing::DecodeOneInput(CreateBmpCodec, data, size);
}
