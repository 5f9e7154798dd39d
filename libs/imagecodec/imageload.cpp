/*
 * Decodes an image row by row into a newly allocated KelImage. The memory and path variants wrap
 * their input in a KelFile, pass it to LoadKelImage and close it afterwards.
 */
#include "imagecodec/imageload.h"

#include <memory>

#include "image/filesys.h"
#include "image/kelfile.h"
#include "image/kelimage.h"
#include "image/memfile.h"
#include "image/memory.h"
#include "imagecodec/codeclog.h"
#include "imagecodec/codecregistry.h"

KelImage* LoadKelImage(KelFile* file, u32 format) {
    if (!file) return nullptr;
    std::unique_ptr<FormatDecoder> decoder(CreateDecoderForFile(file));
    if (!decoder) return nullptr;
    // Must precede Open: a decoder may fix its row layout while reading the header, as the JPEG
    // one does for 32-bit formats.
    decoder->PreferRowFormat(format);
    if (!decoder->Open()) return nullptr;
    const ImageInfo& info = *decoder->GetImageInfo();
    if (format == 0) format = info.pixelFormat;
    const u32 width = info.width;
    const u32 height = info.height;
    // Whole bytes per pixel, also below 8 bits per pixel.
    const i64 stride = i64((PixelFormatInfo(format).bitsPerPixel + 7) / 8) * width;
    auto image = std::make_unique<KelImage>(format);
    // The 64-bit stride makes the limit test reliable: 600,000,000 pixels of 4 bytes give
    // 2,400,000,000, which is refused. A width of 0 ends here too.
    if (stride <= 0 || stride > INT32_MAX || !image->Create(width, height, format, i32(stride))) {
        ReportCodecError("Not enough memory to load the image");
        decoder->Close();
        return nullptr;
    }
    ScanLine line(width, format, image->pixels);
    // Declared outside the loop so the zeroing loop below resumes at the row that failed.
    u32 y = 0;
    for (; y < height; ++y) {
        line.SetData(image->Row(i32(y)));
        if (!decoder->ReadScanLine(line)) break;
    }
    // Rows the decoder could not deliver hold no stale memory.
    for (; y < height; ++y) MemSet(image->Row(i32(y)), 0, size_t(stride));
    decoder->Close();
    return image.release();
}

KelImage* LoadKelImageFromMemory(const void* data, u64 size, u32 format) {
    if (!data || size == 0) return nullptr;
    MemFile* file = CreateReadOnlyMemFile(data, i64(size));
    KelImage* image = LoadKelImage(file, format);
    file->Close();
    return image;
}

KelImage* LoadKelImageFromFile(const char* path, FileSys* fs, u32 format) {
    if (!path) return nullptr;
    // Holds the disk file system until return, so it outlives the file opened through it.
    std::unique_ptr<FileSys> own;
    if (!fs) {
        own.reset(CreateDiskFileSys());
        fs = own.get();
    }
    KelFile* file = fs->OpenRead(path);
    if (!file) return nullptr;
    KelImage* image = LoadKelImage(file, format);
    file->Close();
    return image;
}
