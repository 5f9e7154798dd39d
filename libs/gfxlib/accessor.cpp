// The accessor's edge mapping, line and bilinear reads, consumer bookkeeping and the buffered write
// line. The line cache lives in accessorcache.cpp.
#include "gfxlib/accessor.h"

#include "image/memory.h"
#include "image/pixelformats.h"

#include <algorithm>
#include <cmath>

int MapEdgeCoordinate(int c, int size, int mode) {
    if (size <= 0) return 0;
    // 64 bits: c near the ends of the int range must not overflow the period arithmetic.
    const i64 n = size;
    switch (mode) {
    case EDGE_MIRROR: {
        if (size == 1) return 0;
        const i64 period = 2 * n - 2;
        i64 p = i64(c) % period;
        if (p < 0) p += period;
        return int(p >= n ? period - p : p);
    }
    case EDGE_CLAMP:
        return c < 0 ? 0 : c >= size ? size - 1 : c;
    case EDGE_WRAP: {
        i64 p = i64(c) % n;
        if (p < 0) p += n;
        return int(p);
    }
    default:
        return 0;
    }
}

ImageAccessor::ScanLineCache::~ScanLineCache() {
    MemFree(block);
}

ImageAccessor::ImageAccessor() : format(PF_ARGB32) {}

ImageAccessor::~ImageAccessor() {
    MemFree(writeBuffer_);
}

int ImageAccessor::BytesPerPixel() const {
    return int(PixelFormatInfo(format).bitsPerPixel / 8);
}

void ImageAccessor::Request(const IntRect&, GfxFilter*) {
    ++requestCount_;
}

void ImageAccessor::Release(GfxFilter* consumer) {
    --requestCount_;
    DeleteCachesOf(consumer);
    // A release without its request must not leave the count below zero, where the caches would
    // never be freed again.
    if (requestCount_ <= 0) {
        requestCount_ = 0;
        DeleteCaches();
    }
}

ImageAccessor::ScanLineCache* ImageAccessor::FindCache(GfxFilter* consumer) const {
    for (u32 i = 0; i < caches_.Count(); ++i)
        if (caches_[i]->consumer == consumer) return caches_[i];
    return nullptr;
}

void ImageAccessor::DeleteCachesOf(GfxFilter* consumer) {
    for (u32 i = caches_.Count(); i-- > 0;)
        if (caches_[i]->consumer == consumer) caches_.DeleteAt(i);
}

void ImageAccessor::GetPixel(int x, int y, void* out) {
    GetLine(x, y, 1, out);
}

void ImageAccessor::ReadMappedPixels(int x, int y, int n, int width, u8* out) {
    const int bpp = BytesPerPixel();
    for (int i = 0; i < n; ++i) ReadRun(MapEdgeCoordinate(x + i, width, int(xEdgeMode)), y, 1, out + i * bpp);
}

void ImageAccessor::GetLine(int x, int y, int w, void* out) {
    if (w <= 0) return;
    u8* dst = static_cast<u8*>(out);
    const int width = GetWidth(), height = GetHeight();
    const int bpp = BytesPerPixel();
    // Nothing to read from: an empty image reads as zeros rather than as memory beside it.
    if (width <= 0 || height <= 0) {
        MemSet(dst, 0, size_t(w) * size_t(bpp));
        return;
    }
    if (y < 0 || y >= height) y = MapEdgeCoordinate(y, height, int(yEdgeMode));

    const i64 end = i64(x) + w;
    // Left margin, inside run, right margin.
    const int left = x < 0 ? int(std::min<i64>(-i64(x), w)) : 0;
    const i64 insideStart = std::max<i64>(x, 0), insideEnd = std::min<i64>(end, width);
    const int inside = insideEnd > insideStart ? int(insideEnd - insideStart) : 0;
    const int right = w - left - inside;

    if (left) ReadMappedPixels(x, y, left, width, dst);
    if (inside) ReadRun(int(insideStart), y, inside, dst + size_t(left) * bpp);
    if (right) ReadMappedPixels(int(end - right), y, right, width, dst + size_t(left + inside) * bpp);
}

void ImageAccessor::GetPixelBilinear(double x, double y, u8* out) {
    // Coordinates far outside any image (or not numbers) would overflow the integer conversions; the
    // edge mapping makes the exact far-away place irrelevant.
    constexpr double kLimit = 1 << 30;
    if (!(x > -kLimit && x < kLimit)) x = 0;
    if (!(y > -kLimit && y < kLimit)) y = 0;
    const i64 ix = i64(std::floor(x)), iy = i64(std::floor(y));
    const u64 fx = u64(i64(std::trunc(x * 4096)) - ix * 4096);
    const u64 fy = u64(i64(std::trunc(y * 4096)) - iy * 4096);

    // Two pixels of a line read together are mapped exactly as two reads of one pixel each; room for
    // two pixels of a 64-bit format.
    u8 top2[16], bottom2[16];
    GetLine(int(ix), int(iy), 2, top2);
    GetLine(int(ix), int(iy + 1), 2, bottom2);
    const int bpp = BytesPerPixel();
    const u8 *p00 = top2, *p10 = top2 + bpp, *p01 = bottom2, *p11 = bottom2 + bpp;
    for (int c = 0; c < bpp; ++c) {
        const u64 top = p00[c] * (4096 - fx) + p10[c] * fx;
        const u64 bottom = p01[c] * (4096 - fx) + p11[c] * fx;
        out[c] = u8((top * (4096 - fy) + bottom * fy) >> 24);
    }
}

u8* ImageAccessor::GetLinePtr(int x, int y, int w, GfxFilter* consumer) {
    u8** lines = GetLines(IntRect(x, y, w, 1), consumer);
    return lines ? lines[0] : nullptr;
}

void ImageAccessor::PutPixel(int x, int y, const void* data) {
    WriteLine(x, y, 1, data);
}

void ImageAccessor::WriteLine(int x, int y, int w, const void* data) {
    WriteRun(x, y, w, data);
}

u8* ImageAccessor::GetWriteLine(int x, int y, int w) {
    const size_t bytes = size_t(w > 0 ? w : 0) * size_t(BytesPerPixel());
    // Kept while big enough and, above 64 KB, no more than eight times too big.
    const bool keep =
        writeBuffer_ && bytes <= writeCapacity_ && (writeCapacity_ <= 65536 || writeCapacity_ <= 8 * bytes);
    if (!keep) {
        MemFree(writeBuffer_);
        writeCapacity_ = (bytes + 1023) / 1024 * 1024;
        if (writeCapacity_ == 0) writeCapacity_ = 1024;
        writeBuffer_ = static_cast<u8*>(MemAlloc(writeCapacity_));
        if (!writeBuffer_) {
            writeCapacity_ = 0;
            writeX_ = kNone;
            return nullptr;
        }
    }
    writeX_ = x;
    writeY_ = y;
    writeWidth_ = w;
    return writeBuffer_;
}

void ImageAccessor::FlushWrite() {
    if (writeX_ == kNone) return;
    WriteRun(writeX_, writeY_, writeWidth_, writeBuffer_);
    writeX_ = kNone;
}
