// Encodes and decodes a 4000 x 3000 picture as uncompressed TIFF, LZW TIFF and BMP, and times the
// same work done by ImageMagick's convert on the same files. Prints both times and their ratio.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "image/diskfilesys.h"
#include "image/kelfile.h"
#include "image/pixelformats.h"
#include "imagecodec/bmpcodec.h"
#include "imagecodec/codecoptions.h"
#include "imagecodec/formatcodec.h"
#include "imagecodec/tifcodec.h"

#include "benchutil.h"

namespace {

constexpr u32 kWidth = 4000, kHeight = 3000;

bool Encode(FormatCodec* codec, const std::string& path, const std::vector<u8>& pixels) {
    wxKelFileSys fs;
    KelFile* file = fs.CreateFile(path.c_str(), 0, 0);
    std::unique_ptr<FormatEncoder> encoder(codec->CreateEncoder());
    ImageInfo info;
    info.width = kWidth;
    info.height = kHeight;
    info.xDpi = info.yDpi = 300;
    info.SetPixelFormat(PF_ARGB32);
    if (!file || !encoder->Open(file, info)) return false;
    for (u32 i = 0; i < kHeight; ++i) {
        const u32 y = encoder->WritesBottomUp() ? kHeight - 1 - i : i;
        ScanLine line(kWidth, PF_ARGB32, const_cast<u8*>(&pixels[size_t(y) * kWidth * 4]));
        if (!encoder->WriteScanLine(line)) return false;
    }
    return encoder->Close();
}

bool Decode(FormatCodec* codec, const std::string& path, std::vector<u8>& pixels) {
    wxKelFileSys fs;
    KelFile* file = fs.OpenRead(path.c_str());
    if (!file) return false;
    std::unique_ptr<FormatDecoder> decoder(codec->CreateDecoder());
    decoder->Attach(file);
    bool ok = decoder->Open();
    for (u32 y = 0; ok && y < kHeight; ++y) {
        ScanLine line(kWidth, PF_ARGB32, &pixels[size_t(y) * kWidth * 4]);
        ok = decoder->ReadScanLine(line);
    }
    decoder->Close();
    file->Close();
    return ok;
}

double Peer(const std::string& command) {
    const auto start = bench::Clock::now();
    if (std::system(command.c_str()) != 0) std::printf("  (peer command failed: %s)\n", command.c_str());
    return bench::SecondsSince(start);
}

} // namespace

int main() {
    const std::string dir =
        std::filesystem::temp_directory_path() / ("mirelle-tiff-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // A photograph-like mix of smooth gradients and noise, so LZW neither wins nor loses everything;
    // the alpha varies so that the peer, too, writes four samples.
    std::vector<u8> pixels(size_t(kWidth) * kHeight * 4);
    u32 seed = 1;
    for (u32 y = 0; y < kHeight; ++y)
        for (u32 x = 0; x < kWidth; ++x) {
            seed = seed * 1664525u + 1013904223u;
            u8* p = &pixels[(size_t(y) * kWidth + x) * 4];
            p[0] = u8(x / 16 + (seed >> 29));
            p[1] = u8(y / 12 + (seed >> 30));
            p[2] = u8((x + y) / 28);
            p[3] = u8(224 + (x & 31));
        }
    // The peers start from the same pixels as a raw file.
    const std::string raw = dir + "/source.bgra";
    if (FILE* f = std::fopen(raw.c_str(), "wb")) {
        std::fwrite(pixels.data(), 1, pixels.size(), f);
        std::fclose(f);
    }
    const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
    std::unique_ptr<FormatCodec> tif(CreateTifCodec());
    std::unique_ptr<FormatCodec> bmp(CreateBmpCodec());
    struct Case {
        const char* name;
        FormatCodec* codec;
        i32 compression;
        const char* ext;
        const char* peerOptions;
    };
    const Case cases[] = {
        {"TIFF uncompressed", tif.get(), 0, "tif", "-compress none"},
        {"TIFF LZW", tif.get(), 1, "tif", "-compress lzw"},
        {"BMP", bmp.get(), 0, "bmp", "-type truecolormatte BMP3:"},
    };
    std::vector<u8> decoded(pixels.size());
    std::printf("%-18s %10s %10s %10s  %10s %10s %10s\n", "4000x3000", "encode", "peer", "ratio", "decode",
                "peer", "ratio");
    for (const Case& c : cases) {
        TiffCompressionOption = c.compression;
        const std::string ours = dir + "/ours." + c.ext;
        const std::string theirs = dir + "/theirs." + c.ext;
        auto start = bench::Clock::now();
        const bool encoded = Encode(c.codec, ours, pixels);
        const double encode = bench::SecondsSince(start);
        const std::string target = std::string(c.peerOptions).back() == ':'
                                       ? std::string(c.peerOptions) + theirs
                                       : std::string(c.peerOptions) + " " + theirs;
        const double peerEncode = Peer("/usr/bin/convert -size " + size + " -depth 8 bgra:" + raw + " " +
                                       target + " >/dev/null 2>&1");
        start = bench::Clock::now();
        const bool ok = encoded && Decode(c.codec, theirs, decoded);
        const double decode = bench::SecondsSince(start);
        const double peerDecode =
            Peer("/usr/bin/convert " + theirs + " -depth 8 bgra:/dev/null >/dev/null 2>&1");
        std::printf("%-18s %9.3fs %9.3fs %9.2fx  %9.3fs %9.3fs %9.2fx%s\n", c.name, encode, peerEncode,
                    peerEncode / encode, decode, peerDecode, peerDecode / decode, ok ? "" : "  (failed)");
    }
    std::printf("ratio = peer time / our time; above 1 means ours is faster.\n");
    std::filesystem::remove_all(dir);
    return 0;
}
