/*
 * Connects libtiff to the program's own files and messages, and creates the TIFF codec objects.
 * OpenClient hands the library a FormatBase as its handle, and the callbacks cast it back to reach
 * the KelFile. Reads and mapping are granted to decoders, writes to encoders. Once an encoder's
 * WriteBehind is active, writing, seeking and asking for the size all go through it, so that they
 * agree on one position and length. The resolution patch works on a memory block alone.
 */
#include "imagecodec/tifcodec.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "image/kelfile.h"
#include "image/pixelformats.h"
#include "imagecodec/codeclog.h"
#include "imagecodec/tif_private.h"

namespace {

// The library's module name is not shown; its text starts with ": " when it had none either.
void PassOn(bool error, const char* format, va_list args) {
    // Longer messages are cut to 511 characters by vsnprintf.
    char text[512];
    vsnprintf(text, sizeof text, format, args);
    const char* shown = std::strncmp(text, ": ", 2) == 0 ? text + 2 : text;
    if (error)
        ReportCodecError(shown);
    else
        ReportCodecWarning(shown);
}

void OnTiffWarning(const char*, const char* format, va_list args) {
    PassOn(false, format, args);
}

void OnTiffError(const char*, const char* format, va_list args) {
    PassOn(true, format, args);
}

FormatBase* Owner(thandle_t handle) {
    // The handle is a void pointer, so this cast is right only because OpenClient passes a
    // FormatBase pointer and not one to a derived class.
    return static_cast<FormatBase*>(handle);
}

tmsize_t ReadProc(thandle_t h, void* buffer, tmsize_t size) {
    FormatBase* owner = Owner(h);
    if (!dynamic_cast<FormatDecoder*>(owner) || !owner->GetFile() || size < 0) return -1;
    u8* p = static_cast<u8*>(buffer);
    tmsize_t done = 0;
    while (done < size) {
        const u32 chunk = u32(size - done < (tmsize_t(1) << 30) ? size - done : (tmsize_t(1) << 30));
        const u32 n = owner->GetFile()->Read(p + done, chunk);
        done += n;
        // The end of the file gives a short count, not -1; the library compares it with what it
        // asked for.
        if (n < chunk) break;
    }
    return done;
}

// The encoder's gathered writes once its header is out, else null.
WriteBehind* Behind(FormatBase* owner) {
    TifEncoder* encoder = dynamic_cast<TifEncoder*>(owner);
    return encoder ? encoder->Behind() : nullptr;
}

tmsize_t WriteProc(thandle_t h, void* buffer, tmsize_t size) {
    FormatBase* owner = Owner(h);
    if (!dynamic_cast<FormatEncoder*>(owner) || size < 0) return -1;
    // A failed write returns 0, which differs from the requested size and so reads as an error to
    // the library.
    if (WriteBehind* behind = Behind(owner)) return behind->Write(buffer, u64(size)) ? size : 0;
    const u8* p = static_cast<const u8*>(buffer);
    for (tmsize_t done = 0; done < size;) {
        const u32 chunk = u32(size - done < (tmsize_t(1) << 30) ? size - done : (tmsize_t(1) << 30));
        if (!owner->WriteAll(p + done, chunk)) return 0;
        done += chunk;
    }
    return size;
}

toff_t SeekProc(thandle_t h, toff_t offset, int whence) {
    KelFile* file = Owner(h)->GetFile();
    if (!file || offset == toff_t(-1)) return toff_t(-1);
    const int origin = whence == SEEK_SET ? 0 : whence == SEEK_END ? 2 : 1;
    WriteBehind* behind = Behind(Owner(h));
    // toff_t is unsigned; the cast to i64 turns a wrapped backward offset into a negative one
    // again.
    const i64 at = behind ? behind->Seek(i64(offset), origin) : file->Seek(i64(offset), origin);
    return at < 0 ? toff_t(-1) : toff_t(at);
}

int CloseProc(thandle_t) {
    // The codec closes the file itself.
    return 1;
}

toff_t SizeProc(thandle_t h) {
    KelFile* file = Owner(h)->GetFile();
    if (!file) return 0;
    // Gathered bytes may not have reached the file yet, so its own size could be too small.
    if (WriteBehind* behind = Behind(Owner(h))) {
        const i64 size = behind->Size();
        return size < 0 ? 0 : toff_t(size);
    }
    return toff_t(file->GetSize());
}

int MapProc(thandle_t h, void** base, toff_t* size) {
    KelFile* file = Owner(h)->GetFile();
    // Returning 0 is not an error: the library then falls back to ReadProc.
    if (!file || !dynamic_cast<FormatDecoder*>(Owner(h))) return 0;
    const u8* data = file->Map();
    if (!data) {
        file->Unmap();
        return 0;
    }
    *base = const_cast<u8*>(data);
    *size = toff_t(file->GetSize());
    return 1;
}

void UnmapProc(thandle_t h, void*, toff_t) {
    if (KelFile* file = Owner(h)->GetFile()) file->Unmap();
}

u32 Be32(const u8* p) {
    return u32(p[0]) << 24 | u32(p[1]) << 16 | u32(p[2]) << 8 | p[3];
}

void PutBe32(u8* p, u32 v) {
    p[0] = u8(v >> 24);
    p[1] = u8(v >> 16);
    p[2] = u8(v >> 8);
    p[3] = u8(v);
}

// Converts to 16.16 fixed point: 72 becomes 72 * 65536 = 0x00480000. Negative values and NaN give
// 0, and values too large stop at the maximum.
u32 Fixed16(double dpi) {
    const double v = dpi * 65536.0;
    if (!(v >= 0)) return 0;
    return v >= 4294967295.0 ? 0xFFFFFFFFu : u32(v + 0.5);
}

} // namespace

namespace tif {

TIFF* OpenClient(FormatBase* owner, const char* mode) {
    KelFile* file = owner->GetFile();
    if (!file) return nullptr;
    const String path = file->GetPath();
    // The path only names the file in the library; all access runs through the callbacks. The
    // owner must outlive the returned handle.
    return TIFFClientOpen(path.Text(), mode, owner, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc,
                          MapProc, UnmapProc);
}

void PatchPhotoshopResolution(u8* block, u32 size, double xDpi, double yDpi) {
    if (!block) return;
    // 64 bits keep the sums below from wrapping when a damaged block claims a dataSize near 4 GiB.
    u64 pos = 0;
    while (pos + 8 <= size && std::memcmp(block + pos, "8BIM", 4) == 0) {
        const u32 id = u32(block[pos + 4]) << 8 | block[pos + 5];
        u64 at = pos + 6;
        // An empty name takes 2 bytes with its length byte, a name of 3 takes 4 and a name of 4
        // takes 6.
        const u32 nameLength = block[at];
        // The name's length byte and text are padded to an even size.
        at += (nameLength + 2) & ~u64(1);
        if (at + 4 > size) return;
        const u32 dataSize = Be32(block + at);
        at += 4;
        if (at + dataSize > size) return;
        if (id == 0x03ED && dataSize >= 16) {
            // Stored per inch whatever unit the resource shows them in.
            PutBe32(block + at, Fixed16(xDpi));
            // The vertical value starts 8 bytes in, after the 4-byte horizontal value and two
            // 2-byte unit fields, which stay as they are.
            PutBe32(block + at + 8, Fixed16(yDpi));
        }
        // Data is padded to an even size as well: 5 bytes advance the walk by 6.
        pos = at + dataSize + (dataSize & 1);
    }
}

} // namespace tif

bool TifCodec::CanUseJpegCompression(u32 pixelFormat) {
    return !PixelFormatInfo(pixelFormat).hasAlpha;
}

FormatDecoder* TifCodec::CreateDecoder() {
    return new TifDecoder;
}

FormatEncoder* TifCodec::CreateEncoder() {
    return new TifEncoder;
}

FormatCodec* CreateTifCodec() {
    // libtiff's handlers are global to the process, so they are installed once, before this codec
    // can open a file, even if several threads create codecs.
    static std::once_flag installed;
    std::call_once(installed, [] {
        TIFFSetWarningHandler(OnTiffWarning);
        TIFFSetErrorHandler(OnTiffError);
    });
    return new TifCodec;
}
