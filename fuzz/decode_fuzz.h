// What the decoder fuzz targets share: arbitrary bytes go through the program's loading path into
// both a native and an ARGB32 image, and what decoded is written back out by the same format's
// encoder, so hostile data meets every row path in both directions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "image/kelimage.h"
#include "image/memfile.h"
#include "imagecodec/codecregistry.h"
#include "imagecodec/imageload.h"

namespace fuzzing {

inline void WriteBack(CodecFactory factory, const KelImage& image) {
    std::unique_ptr<FormatCodec> codec(factory());
    std::unique_ptr<FormatEncoder> encoder(codec->CreateEncoder());
    if (!encoder) return;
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

// The body of a decoder target: registers the one codec on first use, then decodes and writes back.
// Huge claimed sizes are not skipped: the run's memory limits (scripts/test.sh) catch a decoder that
// allocates what a header claims before checking it.
inline int DecodeOneInput(CodecFactory factory, const uint8_t* data, size_t size) {
    static const bool registered = [factory] {
        RegisterCodec(factory);
        return true;
    }();
    (void)registered;
    for (u32 format : {0u, 22u}) {
        std::unique_ptr<KelImage> image(LoadKelImageFromMemory(data, size, format));
        if (image && format == 0) WriteBack(factory, *image);
    }
    return 0;
}

} // namespace fuzzing
