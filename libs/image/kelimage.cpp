/*
 * Manages the pixel memory of an image and reads and writes single pixels, raw or as ARGB.
 * Allocation goes through Create, views through Attach and copies through CopyPixels; the
 * constructors and other helpers lead to these. The field pixels points at the top row while
 * buffer is the start of the owned block, and only buffer is ever freed. Reads outside the image
 * take the nearest edge pixel and writes there are dropped, unless the mode asks for wrapping.
 */
#include "image/kelimage.h"

#include "image/memory.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Pixels are at any byte offset (strides need not be multiples of the pixel size), so multi-byte
// values are moved with memcpy, which compiles to a plain load or store.
template <typename T> inline T Load(const u8* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename T> inline void Store(u8* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

// Maps an index into 0 to size - 1; size must not be 0. The remainder keeps the sign of v, so -1
// with size 10 gives -1 and then 9. Working in 64 bits keeps v from being turned unsigned by size.
inline i32 WrapIndex(i32 v, u32 size) {
    const i64 m = i64(v) % i64(size);
    return i32(m < 0 ? m + size : m);
}

inline u64 AbsStride(i32 stride) {
    // Widened before negating, because the lowest i32 has no positive counterpart in 32 bits.
    return u64(stride < 0 ? -i64(stride) : i64(stride));
}

} // namespace

KelImage::KelImage(u32 w, u32 h, u32 format_, i32 stride_) : format(format_) {
    // A constructor cannot return the failure, so a refused or failed allocation shows as an empty
    // image.
    Create(w, h, format_, stride_);
}

KelImage::KelImage(const KelImage& other, bool deep) : format(other.format) {
    if (deep) {
        CopyFrom(other);
    } else {
        // A shallow copy shares the pixels without owning them, so their owner must outlive it.
        AttachTo(other);
    }
}

KelImage::KelImage(u8* foreign, u32 w, u32 h, u32 format_, i32 stride_) : format(format_) {
    Attach(foreign, w, h, format_, stride_);
}

KelImage::~KelImage() {
    Free();
}

i64 KelImage::DefaultStride(u32 w, u32 format_) {
    const u64 bpp = PixelFormatInfo(format_).bitsPerPixel;
    const u64 bits = u64(w) * bpp;
    // Ten pixels at 1 bit take 16 bits, 2 bytes; three at 24 bits take 72 bits, padded to 96, 12
    // bytes.
    const u64 bytes = bpp < 8 ? ((bits + 7) & ~u64(7)) >> 3 : ((bits + 31) & ~u64(31)) >> 3;
    return bytes > u64(std::numeric_limits<i32>::max()) ? 0 : i64(bytes);
}

u32 KelImage::BytesPerLine() const {
    // Without the padding of DefaultStride: three 24-bit pixels give 9, not 12.
    return u32((u64(width) * BitsPerPixel() + 7) >> 3);
}

void KelImage::Free() {
    MemFree(buffer);
    buffer = nullptr;
    bufferSize = 0;
    pixels = nullptr;
    width = height = 0;
    stride = 0;
}

void KelImage::MakeEmpty(u32 format_) {
    Free();
    format = format_;
}

void KelImage::TakeOver(KelImage& other) {
    // other must be a different image, or this would free the block about to be taken.
    MemFree(buffer);
    width = other.width;
    height = other.height;
    stride = other.stride;
    pixels = other.pixels;
    format = other.format;
    buffer = other.buffer;
    bufferSize = other.bufferSize;
    // Clearing the pointers leaves this image as the only owner, so the destructor of other frees
    // nothing.
    other.buffer = other.pixels = nullptr;
    other.bufferSize = 0;
    other.width = other.height = 0;
    other.stride = 0;
}

bool KelImage::Create(u32 w, u32 h, u32 format_, i32 stride_) {
    i64 st = stride_;
    if (st == 0) st = DefaultStride(w, format_);
    const u64 rowBytes = (u64(w) * PixelFormatInfo(format_).bitsPerPixel + 7) >> 3;
    // Sizes that do not fit the fields, or a stride shorter than a row, would let row writes run
    // past the block: such an image is refused and left empty.
    const bool tooLarge = u64(w) * h > kMaxPixels || (st == 0 && rowBytes != 0);
    if (tooLarge || (h > 0 && AbsStride(i32(st)) < rowBytes)) {
        MakeEmpty(format_);
        return false;
    }
    const u64 newSize = u64(h) * AbsStride(i32(st));
    // An owned block is measured by its real size, since width and height may describe only a view
    // into it.
    const u64 oldSize = buffer ? bufferSize : u64(height) * AbsStride(stride);
    // A block of equal size is reused: 100 x 50 and 50 x 100 at 32 bits both need 20000 bytes. Its
    // old contents stay, so callers must not expect cleared pixels.
    const bool keep = oldSize == newSize && ((newSize != 0 && buffer) || (newSize == 0 && !buffer));

    width = w;
    height = h;
    stride = i32(st);
    format = format_;
    if (!keep) {
        MemFree(buffer);
        buffer = nullptr;
        bufferSize = 0;
        pixels = nullptr;
        // An image without rows or columns is valid and has no block.
        if (newSize == 0) return true;
        buffer = static_cast<u8*>(MemAlloc(newSize));
        if (!buffer) {
            MakeEmpty(format_);
            return false;
        }
        bufferSize = newSize;
    }
    if (!buffer) {
        pixels = nullptr;
    } else {
        // With a negative stride the top row lies last in memory: for 3 rows of stride -8, row 0
        // is at buffer + 16 and row 2 at buffer.
        pixels = stride >= 0 ? buffer : buffer + u64(height - 1) * AbsStride(stride);
    }
    return true;
}

// Nothing here checks the size of foreign, so the caller must make sure that it covers h rows at
// this stride and stays alive while the view is used.
void KelImage::Attach(u8* foreign, u32 w, u32 h, u32 format_, i32 stride_) {
    if (stride_ == 0) stride_ = i32(DefaultStride(w, format_));
    // A view into this image's own block keeps the block alive: freeing it first would leave the
    // view pointing at released memory.
    if (!OwnsAddress(foreign)) {
        // A null foreign pointer comes here as well, so attaching nothing releases the block.
        MemFree(buffer);
        buffer = nullptr;
        bufferSize = 0;
    }
    format = format_;
    width = w;
    height = h;
    stride = stride_;
    pixels = foreign;
}

void KelImage::AttachSubImage(const KelImage& src, i32 x, i32 y, u32 w, u32 h) {
    const u32 bpp = PixelFormatInfo(src.format).bitsPerPixel;
    // A view starts on a whole byte, so below 8 bits x should be a multiple of 8 / bpp: at 4 bits,
    // x = 3 gives byte 1, which starts with pixel 2. The rectangle is not clipped and must lie
    // inside src.
    u8* p = src.pixels ? src.pixels + i64(y) * src.stride + ((i64(x) * bpp) >> 3) : nullptr;
    Attach(p, w, h, src.format, src.stride);
}

void KelImage::AttachTo(const KelImage& src) {
    if (&src == this) return;
    Attach(src.pixels, src.width, src.height, src.format, src.stride);
}

bool KelImage::CopyPixels(const u8* src, u32 w, u32 h, u32 format_, i32 srcStride, i32 dstStride) {
    if (srcStride == 0) srcStride = i32(DefaultStride(w, format_));
    if (OwnsAddress(src)) {
        // Copy first, free afterwards: the source lies in the block that re-creating would release.
        KelImage tmp;
        // The temporary owns no block yet, so this inner call takes the direct path below and the
        // recursion is one level deep.
        if (!tmp.CopyPixels(src, w, h, format_, srcStride, dstStride)) {
            MakeEmpty(format_);
            return false;
        }
        TakeOver(tmp);
        return true;
    }
    if (!Create(w, h, format_, dstStride)) return false;
    // Both sides start at their top row and have their own stride, so a copy can also switch
    // between top-down and bottom-up storage.
    if (pixels && src) CopyRows(pixels, src, BytesPerLine(), height, stride, srcStride);
    return true;
}

bool KelImage::MakeOwnCopy(i32 newStride) {
    // An image that already owns a block stays untouched, and newStride is then ignored.
    if (!pixels || buffer) return true;
    return CopyPixels(pixels, width, height, format, stride, newStride);
}

bool KelImage::CopyFrom(const KelImage& src) {
    if (!src.pixels) {
        MakeEmpty(src.format);
        return true;
    }
    // A view given itself as source goes on instead and gets its own block.
    if (&src == this && buffer) return true; // already its own copy
    // A destination stride of 0 makes the copy top-down with default padding, whatever the stride
    // of the source.
    return CopyPixels(src.pixels, src.width, src.height, src.format, src.stride, 0);
}

void KelImage::ClampCoords(i32& x, i32& y, DrawMode mode) const {
    if (!width || !height) return;
    if (x < 0 || u32(x) >= width) {
        // For width 10, x = -1 becomes 0, or 9 when wrapping; x = 12 becomes 9, or 2.
        x = (mode & DM_WRAP) ? WrapIndex(x, width) : (x < 0 ? 0 : i32(width - 1));
    }
    if (y < 0 || u32(y) >= height) {
        y = (mode & DM_WRAP) ? WrapIndex(y, height) : (y < 0 ? 0 : i32(height - 1));
    }
}

// False means the pixel must be skipped. The coordinates change only when wrapping is requested
// and at least one lies outside.
bool KelImage::WrapCoords(i32& x, i32& y, DrawMode mode) const {
    if (!width || !height) return false;
    if (x >= 0 && u32(x) < width && y >= 0 && u32(y) < height) return true;
    if (!(mode & DM_WRAP)) return false;
    x = WrapIndex(x, width);
    y = WrapIndex(y, height);
    return true;
}

u32 KelImage::GetPixel(i32 x, i32 y, DrawMode mode) const {
    if (!HasPixels()) return 0;
    ClampCoords(x, y, mode);
    const u32 bpp = BitsPerPixel();
    const u8* row = Row(y);
    switch (bpp) {
    case 1:
    case 2:
    case 4: {
        // The leftmost pixel sits in the lowest bits. At 2 bits, x = 5 is in byte 10 >> 3 = 1 with
        // shift (5 & 3) * 2 = 2.
        const u32 shift = (u32(x) & (8 / bpp - 1)) * bpp;
        return (row[(u64(x) * bpp) >> 3] >> shift) & ((1u << bpp) - 1);
    }
    case 8:
        return row[x];
    case 16:
        return Load<u16>(row + u64(x) * 2);
    case 24: {
        const u8* p = row + u64(x) * 3;
        return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16;
    }
    case 32:
        return Load<u32>(row + u64(x) * 4);
    default:
        // Formats of 48 and 64 bits end here with 0; GetPixel64 reads those.
        return 0;
    }
}

void KelImage::SetPixel(i32 x, i32 y, u32 value, DrawMode mode) {
    // Clamping, as the reads do, would pile everything drawn outside onto the border pixels.
    if (!HasPixels() || !WrapCoords(x, y, mode)) return;
    const u32 bpp = BitsPerPixel();
    u8* row = Row(y);
    switch (bpp) {
    case 1:
    case 2:
    case 4: {
        const u32 shift = (u32(x) & (8 / bpp - 1)) * bpp;
        const u32 mask = ((1u << bpp) - 1) << shift;
        u8& b = row[(u64(x) * bpp) >> 3];
        // Only the bits under the mask change, since the byte also holds neighbouring pixels: at 2
        // bits, x = 5 has mask 0x0C.
        b = u8((b & ~mask) | ((value << shift) & mask));
        break;
    }
    case 8:
        row[x] = u8(value);
        break;
    case 16:
        Store<u16>(row + u64(x) * 2, u16(value));
        break;
    case 24: {
        u8* p = row + u64(x) * 3;
        p[0] = u8(value);
        p[1] = u8(value >> 8);
        p[2] = u8(value >> 16);
        break;
    }
    case 32:
        Store<u32>(row + u64(x) * 4, value);
        break;
    default:
        break;
    }
}

u64 KelImage::GetPixel64(i32 x, i32 y, DrawMode mode) const {
    const u32 bpp = BitsPerPixel();
    if (bpp != 48 && bpp != 64) return GetPixel(x, y, mode);
    if (!HasPixels()) return 0;
    ClampCoords(x, y, mode);
    const u8* p = Row(y) + u64(x) * (bpp / 8);
    if (bpp == 64) return Load<u64>(p);
    // The first word in memory becomes the lowest 16 bits, the order in which SetPixel64 stores
    // them.
    return u64(Load<u16>(p)) | u64(Load<u16>(p + 2)) << 16 | u64(Load<u16>(p + 4)) << 32;
}

void KelImage::SetPixel64(i32 x, i32 y, u64 value, DrawMode mode) {
    if (!HasPixels() || !WrapCoords(x, y, mode)) return;
    const u32 bpp = BitsPerPixel();
    if (bpp == 48 || bpp == 64) {
        u8* p = Row(y) + u64(x) * (bpp / 8);
        if (bpp == 64) {
            Store<u64>(p, value);
        } else {
            Store<u16>(p, u16(value));
            Store<u16>(p + 2, u16(value >> 16));
            Store<u16>(p + 4, u16(value >> 32));
        }
        return;
    }
    u32 argb;
    const u32 kind = PixelFormatInfo(format).kind;
    if (kind == PFK_RGB || kind == PFK_ARGB) {
        // For these narrower formats the value is four 16-bit channels with blue lowest, and the
        // high byte of each is kept: 0xFFFF800040002000 becomes 0xFF804020.
        const u32 b = u32(value >> 8) & 0xFF, g = u32(value >> 24) & 0xFF;
        const u32 r = u32(value >> 40) & 0xFF, a = u32(value >> 56) & 0xFF;
        argb = a << 24 | r << 16 | g << 8 | b;
    } else {
        argb = u32(ConvertPixel(value, format, PF_ARGB32));
    }
    // x and y are already wrapped, so the call without a mode reaches the same pixel. Up to 32
    // bits it ends in SetPixel and does not come back here.
    SetPixelARGB(x, y, argb);
}

u32 KelImage::GetPixelARGB(i32 x, i32 y, DrawMode mode) const {
    if (BitsPerPixel() > 32) return u32(ConvertPixel(GetPixel64(x, y, mode), format, PF_ARGB32));
    return PixelToARGB(GetPixel(x, y, mode), format);
}

void KelImage::SetPixelARGB(i32 x, i32 y, u32 argb) {
    if (BitsPerPixel() <= 32) {
        SetPixel(x, y, ARGBToPixel(argb, format), 0);
        return;
    }
    // Word order differs between the wide formats (24 stores red first, 28 is CMYK), so those
    // two take the general converter; the others widen each byte by a shift of 8.
    if (format == 24 || format == 28) {
        SetPixel64(x, y, ConvertPixel(argb, PF_ARGB32, format), 0);
        return;
    }
    const u64 b = argb & 0xFF, g = (argb >> 8) & 0xFF, r = (argb >> 16) & 0xFF, a = argb >> 24;
    // Byte 0x80 becomes the word 0x8000 and 0xFF becomes 0xFF00, which SetPixel64 reduces to the
    // same bytes on narrower formats. At 48 bits it stores only the lower three words, so alpha is
    // dropped.
    SetPixel64(x, y, (b << 8) | (g << 24) | (r << 40) | (a << 56), 0);
}
