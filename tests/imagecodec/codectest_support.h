// Helpers of the codec tests: fixture files, peer decodings in PNM/PAM form, and sample access to
// decoded images in any of the codecs' native formats.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "fakecodecs.h"
#include "image/kelimage.h"
#include "imagecodec/formatcodec.h"
#include "imagecodec/imageload.h"

inline std::string FixturePath(const std::string& name) {
    return std::string(MIRELLE_FIXTURES) + "/" + name;
}

inline std::vector<u8> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(in), {});
}

// A decoded picture in peer order: grey, grey+alpha, RGB or RGBA samples per pixel.
struct PeerImage {
    u32 width = 0, height = 0, channels = 0, maxval = 0;
    std::vector<u32> samples;
    u32 At(u32 x, u32 y, u32 c) const { return samples[(size_t(y) * width + x) * channels + c]; }
};

// Reads P5, P6 and P7 files.
inline bool ReadPeer(const std::string& path, PeerImage* out) {
    std::vector<u8> b = ReadBytes(path);
    size_t at = 0;
    auto token = [&]() {
        std::string t;
        while (at < b.size()) {
            if (b[at] == '#') {
                while (at < b.size() && b[at] != '\n') ++at;
            } else if (isspace(b[at])) {
                if (!t.empty()) break;
                ++at;
            } else {
                t += char(b[at++]);
            }
        }
        return t;
    };
    const std::string magic = token();
    if (magic == "P4") {
        // Bits, 1 for black: as grey samples of maxval 1, white is 1.
        out->width = u32(std::stoul(token()));
        out->height = u32(std::stoul(token()));
        out->channels = 1;
        out->maxval = 1;
        ++at;
        const size_t rowBytes = (out->width + 7) / 8;
        if (b.size() < at + rowBytes * out->height) return false;
        for (u32 y = 0; y < out->height; ++y)
            for (u32 x = 0; x < out->width; ++x)
                out->samples.push_back(((b[at + y * rowBytes + x / 8] >> (7 - x % 8)) & 1) ^ 1);
        return true;
    }
    if (magic == "P5" || magic == "P6") {
        out->width = u32(std::stoul(token()));
        out->height = u32(std::stoul(token()));
        out->maxval = u32(std::stoul(token()));
        out->channels = magic == "P5" ? 1 : 3;
    } else if (magic == "P7") {
        for (std::string t = token(); t != "ENDHDR" && !t.empty(); t = token()) {
            if (t == "WIDTH") out->width = u32(std::stoul(token()));
            if (t == "HEIGHT") out->height = u32(std::stoul(token()));
            if (t == "DEPTH") out->channels = u32(std::stoul(token()));
            if (t == "MAXVAL") out->maxval = u32(std::stoul(token()));
            if (t == "TUPLTYPE") token();
        }
    } else {
        return false;
    }
    ++at; // the single blank after the header
    const size_t n = size_t(out->width) * out->height * out->channels;
    const size_t bytesPer = out->maxval > 255 ? 2 : 1;
    if (b.size() < at + n * bytesPer) return false;
    out->samples.resize(n);
    for (size_t i = 0; i < n; ++i)
        out->samples[i] = bytesPer == 2 ? u32(b[at + 2 * i]) << 8 | b[at + 2 * i + 1] : b[at + i];
    return true;
}

// Sample c (grey; or R, G, B, A) of a pixel of an image in one of the decoders' native formats.
inline u32 NativeSample(const KelImage& image, u32 x, u32 y, u32 c) {
    const u8* row = image.Row(i32(y));
    auto word = [&](size_t i) { return u32(row[2 * i]) | u32(row[2 * i + 1]) << 8; };
    switch (image.format) {
    case 7:
    case 8:
    case 9: {
        const u32 bits = image.format == 7 ? 1 : image.format == 8 ? 2 : 4;
        const u32 bit = x * bits;
        return (row[bit / 8] >> (bit % 8)) & ((1u << bits) - 1);
    }
    case 10:
        return row[x];
    case 11:
        return word(x);
    case 20: // blue, green, red
        return row[3 * x + 2 - c];
    case 22: // blue, green, red, alpha
        return row[4 * x + (c == 3 ? 3 : 2 - c)];
    case 25:
        return word(3 * size_t(x) + 2 - c);
    case 27:
        return word(4 * size_t(x) + (c == 3 ? 3 : 2 - c));
    default:
        ADD_FAILURE() << "no sample access for format " << image.format;
        return 0;
    }
}

// Compares every sample; reports the first difference only.
inline void ExpectSamplesEqual(const KelImage& image, const PeerImage& peer, u32 channels) {
    ASSERT_EQ(image.width, peer.width);
    ASSERT_EQ(image.height, peer.height);
    for (u32 y = 0; y < peer.height; ++y)
        for (u32 x = 0; x < peer.width; ++x)
            for (u32 c = 0; c < channels; ++c)
                if (NativeSample(image, x, y, c) != peer.At(x, y, c)) {
                    ADD_FAILURE() << "pixel " << x << "," << y << " channel " << c << ": "
                                  << NativeSample(image, x, y, c) << " against " << peer.At(x, y, c);
                    return;
                }
}

inline std::unique_ptr<KelImage> LoadBytes(const std::vector<u8>& bytes, u32 format) {
    return std::unique_ptr<KelImage>(LoadKelImageFromMemory(bytes.data(), bytes.size(), format));
}

// Encodes an image into memory; empty when the encoder fails.
inline std::vector<u8> EncodeToMemory(FormatCodec& codec, const KelImage& image, const ImageInfo& extras) {
    std::vector<u8> bytes;
    std::unique_ptr<FormatEncoder> encoder(codec.CreateEncoder());
    ImageInfo info(extras);
    info.width = image.width;
    info.height = image.height;
    info.SetPixelFormat(image.format);
    bool ok = encoder->Open(new CaptureFile(&bytes), info);
    const bool bottomUp = encoder->WritesBottomUp();
    for (u32 i = 0; ok && i < image.height; ++i) {
        ScanLine line(image.width, image.format, image.Row(i32(bottomUp ? image.height - 1 - i : i)));
        ok = encoder->WriteScanLine(line);
    }
    ok = encoder->Close() && ok;
    if (!ok) bytes.clear();
    return bytes;
}

// Fills every byte of the pixel rows from a fixed-seed generator.
inline void FillNoise(KelImage& image, u32 seed) {
    u32 s = seed * 2654435761u + 1;
    const u32 rowBytes = u32((u64(image.width) * image.BitsPerPixel() + 7) / 8);
    for (u32 y = 0; y < image.height; ++y) {
        u8* row = image.Row(i32(y));
        for (u32 i = 0; i < rowBytes; ++i) {
            s = s * 1103515245u + 12345u;
            row[i] = u8(s >> 16);
        }
    }
}
