/*
 * Writes uncompressed BMP files with a 40-byte info header. WriteHeader must run first, because it
 * sizes rowBuffer_ and sets the stride and batch size that WriteRow depends on. WriteRow copies
 * each line into the buffer, and FlushRows sends a full batch to the file. DoClose writes the rows
 * still waiting, so its result counts as much as that of any row.
 */
#include <algorithm>
#include <cstring>

#include "image/pixelformats.h"
#include "imagecodec/bmp_private.h"
#include "imagecodec/codeclog.h"

using namespace bmp;

namespace {

const u32 kBmpFormats[] = {PF_GRAY8, PF_RGB24, PF_RGB32, PF_ARGB32};
const char kWriteError[] = "File write error";
// About this many bytes of rows go to the file at a time.
constexpr u64 kBatchBytes = u64(1) << 20;

// Inverse of the decoder's conversion: 96 dpi gives 3779.53 + 0.5, stored as 3780. The negated
// test also turns NaN into 0.
u32 PixelsPerMetre(double dpi) {
    const double v = dpi * 100 / 2.54 + 0.5;
    if (!(v >= 0)) return 0;
    return v >= 4294967295.0 ? 0xFFFFFFFFu : u32(v);
}

} // namespace

u32 BmpEncoder::GetFormatCount() {
    return sizeof kBmpFormats / sizeof kBmpFormats[0];
}

const u32* BmpEncoder::GetFormats() {
    return kBmpFormats;
}

bool BmpEncoder::WriteHeader() {
    const u32 bpp = PixelFormatInfo(info_->pixelFormat).bitsPerPixel;
    const u32 colours = bpp <= 8 ? 1u << bpp : 0;
    const u32 dataOffset = kFileHeaderSize + kInfoHeaderSize + 4 * colours;
    const u64 stride = PaddedRowSize(info_->width, bpp);
    const u64 imageSize = stride * info_->height;
    // The header's size fields are 32 bits wide.
    if (imageSize + dataOffset > 0xFFFFFFFFu || info_->width > 0x7FFFFFFFu || info_->height > 0x7FFFFFFFu)
        return Report(kCodecError, "Image is too large for image format");

    // Zero-filled, so the reserved fields and the fourth byte of each colour entry need no store
    // of their own.
    std::vector<u8> head(dataOffset, 0);
    u8* h = head.data();
    h[0] = 'B';
    h[1] = 'M';
    PutLe32(h + 2, u32(imageSize + dataOffset));
    PutLe32(h + 10, dataOffset);
    PutLe32(h + 14, kInfoHeaderSize);
    PutLe32(h + 18, info_->width);
    // A positive height marks the rows as bottom-up, in line with WritesBottomUp.
    PutLe32(h + 22, info_->height);
    PutLe16(h + 26, 1);
    PutLe16(h + 28, bpp);
    PutLe32(h + 30, kRgb);
    PutLe32(h + 34, u32(imageSize));
    PutLe32(h + 38, PixelsPerMetre(info_->xDpi));
    PutLe32(h + 42, PixelsPerMetre(info_->yDpi));
    PutLe32(h + 46, colours);
    u8* table = h + kFileHeaderSize + kInfoHeaderSize;
    for (u32 i = 0; i < colours; ++i) {
        u8* e = table + 4 * i;
        if (info_->pixelFormat == PF_GRAY8 || !info_->palette || i >= info_->palette->count) {
            e[0] = e[1] = e[2] = u8(i);
        } else {
            // Palette entries are blue, green, red in memory, as in the file.
            std::memcpy(e, info_->palette->data + i * info_->palette->bytesPerEntry, 3);
        }
    }
    stride_ = stride;
    // At least one row and at most the whole picture: a stride of 3000 bytes gives 1048576 / 3000
    // = 349 rows.
    batchRows_ = u32(std::clamp<u64>(kBatchBytes / stride, 1, info_->height));
    pendingRows_ = 0;
    // The padding bytes are never written over, so they stay 0 in every row.
    rowBuffer_.assign(size_t(stride * batchRows_), 0);
    if (!WriteAll(head.data(), u32(head.size()))) return Report(kCodecError, kWriteError);
    return true;
}

bool BmpEncoder::WriteRow(const ScanLine& line) {
    const u64 bytes = line.GetByteCount();
    if (bytes > stride_ || pendingRows_ >= batchRows_) return Report(kCodecError, kWriteError);
    std::memcpy(rowBuffer_.data() + size_t(stride_ * pendingRows_), line.GetData(), size_t(bytes));
    ++pendingRows_;
    return pendingRows_ < batchRows_ || FlushRows();
}

bool BmpEncoder::FlushRows() {
    const u64 bytes = stride_ * pendingRows_;
    // Reset before the write, so a batch that failed is not sent again by DoClose.
    pendingRows_ = 0;
    if (bytes && !WriteAll(rowBuffer_.data(), u32(bytes))) return Report(kCodecError, kWriteError);
    return true;
}

bool BmpEncoder::DoClose() {
    return FlushRows();
}
