// Encodes and decodes a 4000 x 3000 picture as uncompressed, LZW and Deflate TIFF and as BMP, and
// times the same work done by ImageMagick's convert (one thread) on the same files. Ours writes a new
// file from an image and reads a file into a fresh image, as saving and opening do; the peer starts
// from its own memory-mapped cache file and decodes to nothing, and its time is net of its start-up
// (the same command on a 16 x 16 picture). Prints the best of three of each and their ratio.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "image/diskfilesys.h"
#include "image/kelfile.h"
#include "image/kelimage.h"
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

bool Decode(FormatCodec* codec, const std::string& path) {
    wxKelFileSys fs;
    KelFile* file = fs.OpenRead(path.c_str());
    if (!file) return false;
    std::unique_ptr<FormatDecoder> decoder(codec->CreateDecoder());
    decoder->Attach(file);
    decoder->PreferRowFormat(PF_ARGB32);
    bool ok = decoder->Open();
    KelImage image(PF_ARGB32);
    ok = ok && image.Create(kWidth, kHeight, PF_ARGB32);
    for (u32 y = 0; ok && y < kHeight; ++y) {
        ScanLine line(kWidth, PF_ARGB32, image.Row(i32(y)));
        ok = decoder->ReadScanLine(line);
    }
    decoder->Close();
    file->Close();
    return ok;
}

double Best(const std::function<bool()>& run) {
    bool ok = true;
    const double best = bench::BestSeconds([&] { ok = run() && ok; }, 3);
    return ok ? best : -1;
}

double Peer(const std::string& command) {
    return Best([&] {
        if (std::system((command + " >/dev/null 2>&1").c_str()) == 0) return true;
        std::printf("  (peer command failed: %s)\n", command.c_str());
        return false;
    });
}

// The peer's time on the big picture less the same command (with {} for the picture's name) on the
// small one.
double PeerNet(const std::string& command, const std::string& big, const std::string& small) {
    auto with = [&](const std::string& name) {
        std::string c = command;
        for (size_t at; (at = c.find("{}")) != std::string::npos;) c.replace(at, 2, name);
        return c;
    };
    return Peer(with(big)) - Peer(with(small));
}

void WriteRaw(const std::string& path, const u8* pixels, size_t bytes) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(pixels, 1, bytes, f);
        std::fclose(f);
    }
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
    // The peers start from the same pixels, in their own cache format that they map rather than read.
    const std::string convert = "/usr/bin/convert -limit thread 1 ";
    const std::string raw = dir + "/source.bgra", tinyRaw = dir + "/tiny.bgra";
    WriteRaw(raw, pixels.data(), pixels.size());
    WriteRaw(tinyRaw, pixels.data(), 16 * 16 * 4);
    const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
    Peer(convert + "-size " + size + " -depth 8 bgra:" + raw + " " + dir + "/source.mpc");
    Peer(convert + "-size 16x16 -depth 8 bgra:" + tinyRaw + " " + dir + "/tiny.mpc");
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
        {"TIFF uncompressed", tif.get(), 0, "tif", "-compress none "},
        {"TIFF LZW", tif.get(), 1, "tif", "-compress lzw -define tiff:predictor=2 "},
        {"TIFF Deflate", tif.get(), 2, "tif", "-compress zip -define tiff:predictor=2 "},
        {"BMP", bmp.get(), 0, "bmp", "-type truecolormatte BMP3:"},
    };
    std::printf("%-18s %10s %10s %10s  %10s %10s %10s %10s\n", "4000x3000", "encode", "peer", "ratio",
                "decode", "peer", "ratio", "file MB");
    for (const Case& c : cases) {
        TiffCompressionOption = c.compression;
        const std::string ours = dir + "/ours." + c.ext;
        const std::string theirs = dir + "/theirs." + c.ext;
        const double encode = Best([&] { return Encode(c.codec, ours, pixels); });
        const double peerEncode =
            PeerNet(convert + dir + "/{}.mpc " + c.peerOptions + dir + "/{}." + c.ext, "source", "tiny");
        // The peer's own file of the big picture, for both decoders.
        Peer(convert + dir + "/source.mpc " + c.peerOptions + theirs);
        Peer(convert + dir + "/tiny.mpc " + c.peerOptions + dir + "/tinytheirs." + c.ext);
        const double decode = Best([&] { return Decode(c.codec, theirs); });
        const double peerDecode = PeerNet(convert + dir + "/{}." + c.ext + " null:", "theirs", "tinytheirs");
        std::error_code ec;
        const double megabytes = double(std::filesystem::file_size(ours, ec)) / 1e6;
        std::printf("%-18s %9.3fs %9.3fs %9.2fx  %9.3fs %9.3fs %9.2fx %9.1f%s\n", c.name, encode, peerEncode,
                    peerEncode / encode, decode, peerDecode, peerDecode / decode, megabytes,
                    encode < 0 || decode < 0 ? "  (failed)" : "");
    }
    std::printf("ratio = peer time / our time; above 1 means ours is faster.\n");
    std::filesystem::remove_all(dir);
    return 0;
}
