// Feeds arbitrary bytes to the BMP decoder through the program's loading path, then writes what it decoded
// back out, so hostile data meets every row path.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "image/kelimage.h"
#include "image/memfile.h"
#include "imagecodec/bmpcodec.h"
#include "imagecodec/codecregistry.h"
#include "imagecodec/imageload.h"

namespace {

// Pictures the fuzzer may allocate: a legal 2^30-pixel header would only measure the machine.
constexpr uint64_t kPixelBudget = uint64_t(1) << 22;

bool SmallEnough(const uint8_t* data, size_t size) {
    MemFile* file = CreateReadOnlyMemFile(data, i64(size));
    std::unique_ptr<FormatDecoder> decoder(CreateDecoderForFile(file));
    bool ok = false;
    if (decoder && decoder->ReadHeader(1) && decoder->GetImageInfo()) {
        const ImageInfo& info = *decoder->GetImageInfo();
        ok = uint64_t(info.width) * info.height <= kPixelBudget;
    }
    decoder.reset();
    file->Close();
    return ok;
}

void WriteBack(const KelImage& image) {
    std::unique_ptr<FormatCodec> codec(CreateBmpCodec());
    std::unique_ptr<FormatEncoder> encoder(codec->CreateEncoder());
    ImageInfo info;
    info.width = image.width;
    info.height = image.height;
    info.SetPixelFormat(image.format);
    if (!encoder->Open(CreateEmptyMemFile(), info)) return;
    for (u32 i = 0; i < image.height; ++i) {
        const u32 y = encoder->WritesBottomUp() ? image.height - 1 - i : i;
        if (!encoder->WriteScanLine(ScanLine(image.width, image.format, image.Row(i32(y))))) return;
    }
    encoder->Close();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = [] {
        RegisterCodec(CreateBmpCodec);
        return true;
    }();
    (void)registered;
    if (!SmallEnough(data, size)) return 0;
    for (u32 format : {0u, 22u}) {
        std::unique_ptr<KelImage> image(LoadKelImageFromMemory(data, size, format));
        if (image && format == 0) WriteBack(*image);
    }
    return 0;
}
