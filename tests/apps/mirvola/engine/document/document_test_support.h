// Helpers of the document and engine tests: image files made in the test through the codecs, and a
// document host on a real connection pair that records what it is told.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../../../../support/tempdir.h"
#include "engine/document/documenthost.h"
#include "engine/paint/brushset.h"
#include "image/kelimage.h"
#include "imagecodec/codeclog.h"
#include "imagecodec/codecregistry.h"
#include "imagecodec/imageinfo.h"
#include "imagecodec/imagesave.h"
#include "rpc/rpcconnectiondirect.h"

// The codecs, registered once for the whole test program.
inline void EnsureCodecs() {
    if (GetCodecCount() == 0) RegisterAllCodecs();
}

inline std::vector<u8> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFileBytes(const std::string& path, const std::vector<u8>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A pattern every pixel of which differs from its neighbours, opaque.
inline u32 PatternPixel(u32 x, u32 y) {
    return 0xFF000000u | ((x * 37 + y * 11) & 0xFF) << 16 | ((x * 5 + y * 71) & 0xFF) << 8 |
           ((x ^ y) * 13 & 0xFF);
}

inline void FillPattern(KelImage& image) {
    for (u32 y = 0; y < image.height; ++y)
        for (u32 x = 0; x < image.width; ++x) image.SetPixelARGB(i32(x), i32(y), PatternPixel(x, y));
}

// Writes an image of the given pixel format through the codec of the extension.
inline bool WriteImageFile(const std::string& path, const char* extension, const KelImage& image,
                           const ImageInfo* extras = nullptr) {
    EnsureCodecs();
    ImageInfo info;
    if (extras) info.CopyExtras(*extras);
    return SaveKelImage(FindCodecByExtension(extension), image, info, path.c_str(), nullptr);
}

// A colour PNG of the pattern.
inline std::string MakePatternPng(const TempDir& dir, const std::string& name, u32 w, u32 h) {
    KelImage image(w, h, PF_ARGB32);
    FillPattern(image);
    const std::string path = dir.Path(name);
    EXPECT_TRUE(WriteImageFile(path, "png", image));
    return path;
}

// The start of a PNG file that claims the given size: signature, header chunk and an empty first
// data chunk, no pixels.
inline std::vector<u8> PngHeaderOnly(u32 width, u32 height) {
    std::vector<u8> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto chunk = [&png](const char* type, const std::vector<u8>& data) {
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(u8(data.size() >> shift));
        const size_t start = png.size();
        png.insert(png.end(), type, type + 4);
        png.insert(png.end(), data.begin(), data.end());
        u32 crc = 0xFFFFFFFF;
        for (size_t i = start; i < png.size(); ++i) {
            crc ^= png[i];
            for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
        }
        crc = ~crc;
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(u8(crc >> shift));
    };
    std::vector<u8> header;
    for (u32 v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) header.push_back(u8(v >> shift));
    for (u8 b : {8, 6, 0, 0, 0}) header.push_back(b); // 8-bit RGBA, not interlaced
    chunk("IHDR", header);
    chunk("IDAT", {});
    return png;
}

// A minimal ICC profile header of the given colour space ("RGB ", "GRAY", "CMYK").
inline std::vector<u8> MakeIccProfile(const char* space) {
    std::vector<u8> p(132, 0);
    p[3] = 132;
    std::copy(space, space + 4, p.begin() + 16);
    std::copy_n("XYZ ", 4, p.begin() + 20);
    std::copy_n("acsp", 4, p.begin() + 36);
    return p;
}

// Records every callback a document sends; the front end's end of the connection is bound to the
// engine's, so segments can be mapped as the front end would.
class RecordingHost : public DocumentHost {
public:
    // The codec layer's errors reach this host's log while it lives, as the engine routes them.
    RecordingHost() : frontEnd(&engineEnd) {
        previous = Current();
        Current() = this;
        previousHook = SetCodecErrorHook([](const char* text) { Current()->Log(text); });
    }
    ~RecordingHost() override {
        SetCodecErrorHook(previousHook);
        Current() = previous;
    }
    static RecordingHost*& Current() {
        static RecordingHost* current = nullptr;
        return current;
    }

    RpcConnectionBase* GetConnection() override { return &engineEnd; }
    BrushSet& GetBrushes() override { return brushes; }
    void SendProgress(double fraction) override { progress.push_back(fraction); }
    void SendUnmapThumbnails() override {
        ++unmapThumbnails;
        for (const char* name : {"scaled", "scaled_filtered"})
            if (frontEnd.IsDataSegmentMapped(name)) frontEnd.UnmapDataSegment(name);
    }
    void SendUndoRedoStatus(bool canUndo, bool canRedo) override { status.push_back({canUndo, canRedo}); }
    void Log(const char* text) override { logs.push_back(text); }
    u64 AvailableMemory() override { return availableMemory; }

    std::string AllLogs() const {
        std::string all;
        for (auto& s : logs) all += s + "\n";
        return all;
    }

    BrushSet brushes;
    RpcConnectionDirect engineEnd;
    RpcConnectionDirect frontEnd;
    std::vector<double> progress;
    std::vector<std::pair<bool, bool>> status;
    std::vector<std::string> logs;
    int unmapThumbnails = 0;
    // What the document is told the process can still allocate.
    u64 availableMemory = u64(1) << 40;

private:
    RecordingHost* previous = nullptr;
    CodecMessageHook previousHook = nullptr;
};
