// Helpers of the BMP, GIF, TGA and TIFF tests: decoding a file's bytes through a codec into rows of
// a chosen pixel format, writing pictures through an encoder to disk, and the fixtures with their
// peer decodings.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "image/diskfilesys.h"
#include "image/kelfile.h"
#include "image/memfile.h"
#include "image/pixelformats.h"
#include "imagecodec/codeclog.h"
#include "imagecodec/formatcodec.h"
#include "jpeg_test_support.h"

namespace rastertest {

using Bytes = std::vector<u8>;
using jpegtest::PutLe;
using jpegtest::ReadBytes;
using jpegtest::WriteBytes;

inline std::string Fixture(const std::string& folder, const std::string& name) {
    return std::string(MIRELLE_FIXTURES) + "/" + folder + "/" + name;
}

// The ImageMagick binary itself: another program of that name may come first on the path.
inline const char* kConvert = "/usr/bin/convert";

struct Decoded {
    bool ok = false;
    std::string message;
    u32 width = 0, height = 0, nativeFormat = 0;
    double xDpi = 0, yDpi = 0;
    u32 alphaKind = 0;
    u32 paletteCount = 0;
    Bytes palette;
    // All rows, in the format asked for (the native one for 0).
    Bytes pixels;
};

inline Decoded DecodeBytes(FormatCodec* codec, const Bytes& bytes, u32 format = 0) {
    Decoded d;
    ClearLastCodecMessage();
    KelFile* file = CreateReadOnlyMemFile(bytes.data(), i64(bytes.size()));
    std::unique_ptr<FormatDecoder> decoder(codec->CreateDecoder());
    decoder->Attach(file);
    if (decoder->Open()) {
        const ImageInfo* info = decoder->GetImageInfo();
        d.width = info->width;
        d.height = info->height;
        d.nativeFormat = info->pixelFormat;
        d.xDpi = info->xDpi;
        d.yDpi = info->yDpi;
        d.alphaKind = info->alphaKind;
        if (info->palette) {
            d.paletteCount = info->palette->count;
            d.palette.assign(info->palette->data, info->palette->data + info->palette->GetPaletteSize());
        }
        const u32 f = format ? format : d.nativeFormat;
        ScanLine line(d.width, f, nullptr, info->palette);
        d.ok = true;
        for (u32 y = 0; y < d.height && d.ok; ++y) {
            d.ok = decoder->ReadScanLine(line);
            d.pixels.insert(d.pixels.end(), line.GetData(), line.GetData() + line.GetByteCount());
        }
        decoder->Close();
    }
    d.message = GetLastCodecMessage().Text();
    file->Close();
    return d;
}

inline Decoded DecodeFile(FormatCodec* codec, const std::string& path, u32 format = 0) {
    return DecodeBytes(codec, ReadBytes(path), format);
}

// ARGB32 rows (bytes blue, green, red, alpha) as R, G, B, A samples.
inline Bytes Argb32ToRgba(const Bytes& argb) {
    Bytes out(argb.size());
    for (size_t i = 0; i + 3 < argb.size(); i += 4) {
        out[i] = argb[i + 2];
        out[i + 1] = argb[i + 1];
        out[i + 2] = argb[i];
        out[i + 3] = argb[i + 3];
    }
    return out;
}

// The first pixel where the two RGBA pictures differ, or -1; alpha is compared only when asked.
// With a shift only the high bits are compared, for peers that widen few-bit channels otherwise.
inline long FirstDifference(const Bytes& a, const Bytes& b, bool withAlpha, int shift = 0) {
    if (a.size() != b.size()) return 0;
    for (size_t i = 0; i < a.size(); i += 4)
        for (size_t c = 0; c < (withAlpha ? 4u : 3u); ++c)
            if (a[i + c] >> shift != b[i + c] >> shift) return long(i / 4);
    return -1;
}

struct Picture {
    u32 width = 0, height = 0, format = 0;
    double xDpi = 72, yDpi = 72;
    u32 alphaKind = 0;
    Bytes pixels; // rows top first, in format
    std::vector<u32> palette;
};

// Encodes the picture into a new file at path; false when any step fails.
inline bool EncodeToFile(FormatCodec* codec, const std::string& path, const Picture& p,
                         const ImageInfo* extras = nullptr) {
    wxKelFileSys fs;
    KelFile* file = fs.CreateFile(path.c_str(), 0, 0);
    if (!file) return false;
    std::unique_ptr<FormatEncoder> encoder(codec->CreateEncoder());
    ImageInfo info;
    if (extras) info.CopyExtras(*extras);
    info.width = p.width;
    info.height = p.height;
    info.xDpi = p.xDpi;
    info.yDpi = p.yDpi;
    info.SetPixelFormat(p.format);
    if (!extras) info.alphaKind = p.alphaKind;
    ImagePalette palette;
    if (!p.palette.empty()) {
        palette.Init(u32(p.palette.size()), 4, p.palette.data());
        for (u32 i = 0; i < p.palette.size() && info.palette && i < info.palette->count; ++i)
            std::memcpy(info.palette->data + 4 * i, &p.palette[i], 4);
    }
    if (!encoder->Open(file, info)) return false;
    const u32 rowBytes = u32((u64(p.width) * PixelFormatInfo(p.format).bitsPerPixel + 7) / 8);
    bool ok = true;
    for (u32 i = 0; i < p.height && ok; ++i) {
        const u32 y = encoder->WritesBottomUp() ? p.height - 1 - i : i;
        ScanLine line(p.width, p.format, const_cast<u8*>(&p.pixels[size_t(y) * rowBytes]),
                      p.palette.empty() ? nullptr : &palette);
        ok = encoder->WriteScanLine(line);
    }
    return encoder->Close() && ok;
}

// A picture whose channels all vary with x and y, in ARGB32.
inline Picture Gradient32(u32 width, u32 height, u32 format = PF_ARGB32) {
    Picture p;
    p.width = width;
    p.height = height;
    p.format = format;
    p.pixels.resize(size_t(width) * height * 4);
    for (u32 y = 0; y < height; ++y)
        for (u32 x = 0; x < width; ++x) {
            u8* px = &p.pixels[(size_t(y) * width + x) * 4];
            px[0] = u8(x * 13 + y);
            px[1] = u8(y * 31 + 5);
            px[2] = u8(x * y + 77);
            px[3] = format == PF_ARGB32 ? u8(x * 9 + y * 4 + 30) : 0;
        }
    return p;
}

// The peer's decoding of a file as 8-bit RGBA.
inline Bytes PeerRgba(const std::string& path) {
    const std::string out = path + ".peer.rgba";
    jpegtest::Shell(std::string(kConvert) + " " + jpegtest::Quote(path) +
                    " -depth 8 rgba:" + jpegtest::Quote(out));
    Bytes b = ReadBytes(out);
    std::remove(out.c_str());
    return b;
}

} // namespace rastertest
