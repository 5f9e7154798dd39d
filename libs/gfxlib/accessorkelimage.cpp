#include "gfxlib/accessorkelimage.h"

#include "image/memory.h"
#include "image/pixelformats.h"

#include <algorithm>

namespace {

bool Is32BitRGB(u32 format) {
    return format == PF_RGB32 || format == PF_ARGB32;
}

} // namespace

void KelImageAccessor::Attach(KelImage* image, u32 flags) {
    image_ = image;
    flags_ = flags;
    window_ = image ? IntRect(0, 0, i32(image->width), i32(image->height)) : IntRect(0, 0, 0, 0);
    directLineOut_ = false;
    DeleteCaches();
    sourceLines_.DeleteAll();
}

bool KelImageAccessor::RowsAreLines() const {
    return image_ && image_->HasPixels() && Is32BitRGB(image_->format) && Is32BitRGB(format);
}

void KelImageAccessor::ReadImageRun(int x, int y, int n, u8* out) const {
    const u32 bpp = image_->BitsPerPixel();
    if (bpp < 8) {
        // Pixels that do not start on a byte boundary are taken one by one.
        for (int i = 0; i < n; ++i) {
            const u32 argb = image_->GetPixelARGB(x + i, y);
            ConvertScanline(reinterpret_cast<const u8*>(&argb), out + size_t(i) * BytesPerPixel(), PF_ARGB32,
                            format, 1, nullptr);
        }
        return;
    }
    const u8* src = image_->Row(y) + size_t(x) * bpp / 8;
    if (Is32BitRGB(image_->format) && Is32BitRGB(format))
        MemCopy(out, src, size_t(n) * 4);
    else
        ConvertScanline(src, out, image_->format, format, n, nullptr);
}

void KelImageAccessor::WriteImageRun(int x, int y, int n, const u8* data) {
    const u32 bpp = image_->BitsPerPixel();
    if (bpp < 8) {
        for (int i = 0; i < n; ++i) {
            u32 argb = 0;
            ConvertScanline(data + size_t(i) * BytesPerPixel(), reinterpret_cast<u8*>(&argb), format,
                            PF_ARGB32, 1, nullptr);
            image_->SetPixelARGB(x + i, y, argb);
        }
        return;
    }
    u8* dst = image_->Row(y) + size_t(x) * bpp / 8;
    if (Is32BitRGB(image_->format) && Is32BitRGB(format))
        MemCopy(dst, data, size_t(n) * 4);
    else
        ConvertScanline(data, dst, format, image_->format, n, nullptr);
}

// Coordinates outside the image are clamped to its edge pixels: a reader whose window is larger than
// the image (a render cache covering part of the output) then gets edge pixels, never memory beside
// the image.
void KelImageAccessor::ReadRun(int x, int y, int n, void* out) {
    if (n <= 0) return;
    u8* dst = static_cast<u8*>(out);
    const size_t bpp = size_t(BytesPerPixel());
    if (!image_ || !image_->HasPixels()) {
        MemSet(dst, 0, size_t(n) * bpp);
        return;
    }
    const i64 width = image_->width;
    y = int(std::clamp<i64>(y, 0, i64(image_->height) - 1));
    const i64 end = i64(x) + n;
    const i64 from = std::clamp<i64>(x, 0, width), to = std::clamp<i64>(end, 0, width);
    const i64 left = from - x; // pixels left of column 0
    const i64 inside = to - from;
    const i64 right = end - to;
    if (left) {
        ReadImageRun(0, y, 1, dst);
        for (i64 i = 1; i < left; ++i) MemCopy(dst + size_t(i) * bpp, dst, bpp);
    }
    if (inside) ReadImageRun(int(from), y, int(inside), dst + size_t(left) * bpp);
    if (right) {
        u8* r = dst + size_t(left + inside) * bpp;
        ReadImageRun(int(width - 1), y, 1, r);
        for (i64 i = 1; i < right; ++i) MemCopy(r + size_t(i) * bpp, r, bpp);
    }
}

// Pixels that fall outside the image are skipped.
void KelImageAccessor::WriteRun(int x, int y, int n, const void* data) {
    if (n <= 0 || !image_ || !image_->HasPixels()) return;
    const i64 ix = i64(x) - window_.x, iy = i64(y) - window_.y;
    if (iy < 0 || iy >= i64(image_->height)) return;
    const i64 from = std::max<i64>(ix, 0), to = std::min<i64>(ix + n, i64(image_->width));
    if (to <= from) return;
    WriteImageRun(int(from), int(iy), int(to - from),
                  static_cast<const u8*>(data) + size_t(from - ix) * size_t(BytesPerPixel()));
}

u8** KelImageAccessor::GetLines(const IntRect& rect, GfxFilter* consumer) {
    // Strictly inside the window (an edge-touching rectangle goes through the cache), and inside the
    // image itself, whose rows are handed out.
    const bool direct = RowsAreLines() && rect.w > 0 && rect.h > 0 && rect.x >= 0 && rect.y >= 0 &&
                        i64(rect.x) + rect.w < GetWidth() && i64(rect.y) + rect.h < GetHeight() &&
                        i64(rect.x) + rect.w <= i64(image_->width) &&
                        i64(rect.y) + rect.h <= i64(image_->height);
    if (!direct) return ImageAccessor::GetLines(rect, consumer);

    SourceScanLines* lines = nullptr;
    for (u32 i = 0; i < sourceLines_.Count() && !lines; ++i)
        if (sourceLines_[i]->consumer == consumer) lines = sourceLines_[i];
    if (!lines) {
        lines = new SourceScanLines;
        lines->consumer = consumer;
        sourceLines_.Append(lines);
    }
    if (!lines->rows.SetListSize(u32(rect.h))) return nullptr;
    lines->rows.count = u32(rect.h);
    lines->inUse = true;
    for (i32 i = 0; i < rect.h; ++i) lines->rows.data[i] = image_->Row(rect.y + i) + size_t(rect.x) * 4;
    return lines->rows.data;
}

void KelImageAccessor::Release(GfxFilter* consumer) {
    for (u32 i = sourceLines_.Count(); i-- > 0;) {
        if (sourceLines_[i]->inUse)
            sourceLines_[i]->inUse = false;
        else
            sourceLines_.DeleteAt(i);
    }
    ImageAccessor::Release(consumer);
}

u8* KelImageAccessor::GetWriteLine(int x, int y, int w) {
    const i64 ix = i64(x) - window_.x, iy = i64(y) - window_.y;
    // In place only for a whole line inside a 32-bit image; anything else is buffered and clipped
    // when flushed.
    const bool direct = !directLineOut_ && RowsAreLines() && w > 0 && ix >= 0 && iy >= 0 &&
                        ix + w <= i64(image_->width) && iy < i64(image_->height);
    if (!direct) return ImageAccessor::GetWriteLine(x, y, w);
    directLineOut_ = true;
    return image_->Row(i32(iy)) + size_t(ix) * 4;
}

void KelImageAccessor::FlushWrite() {
    if (directLineOut_) {
        directLineOut_ = false; // the pixels are in place already
        return;
    }
    ImageAccessor::FlushWrite();
}
