// Feeds arbitrary bytes to the JPEG decoder: header, every row, and the conversion to ARGB32.
#include "imagecodec/formatcodec.h"
#include "imagecodec/jpegcodec.h"

#include "image/memfile.h"
#include "image/pixelformats.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemFile* file = CreateReadOnlyMemFile(data, i64(size));
    JpgCodec codec;
    std::unique_ptr<FormatDecoder> decoder(codec.CreateDecoder());
    decoder->Attach(file);
    if (decoder->TestFile() && decoder->Open()) {
        const ImageInfo* info = decoder->GetImageInfo();
        // Large pictures made up from a few bytes decode flat and only cost time.
        if (u64(info->width) * info->height <= 4u * 1024 * 1024) {
            std::vector<u32> row(info->width);
            ScanLine line(info->width, PF_ARGB32, row.data());
            while (decoder->ReadScanLine(line)) {
            }
        }
        decoder->Close();
    }
    decoder.reset();
    file->Close();
    return 0;
}
