// PNG at level 1 on a 12-megapixel photo-like picture: encoding from ARGB32 and RGB32, decoding to
// ARGB32, beside netpbm's pngtopam/pnmtopng on the same file when they are installed.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "image/kelimage.h"
#include "imagecodec/codecoptions.h"
#include "imagecodec/codecregistry.h"
#include "imagecodec/imageload.h"
#include "imagecodec/imagesave.h"
#include "imagecodec/pngcodec.h"

#include "benchutil.h"

namespace {

constexpr u32 kWidth = 4000, kHeight = 3000;
constexpr int kRounds = 3;

// Smooth shading with sensor-like noise, so the compressor sees what it sees in photographs.
void FillPhoto(KelImage& image) {
    // The fixed seed gives the same noise, and so the same picture, on every run.
    std::mt19937 rng(11);
    for (u32 y = 0; y < kHeight; ++y) {
        u32* row = reinterpret_cast<u32*>(image.Row(i32(y)));
        for (u32 x = 0; x < kWidth; ++x) {
            // Keeps the low four bits of each channel. The XOR below cannot carry into a
            // neighbouring channel and moves a value by 15 at most: 120 with noise 15 becomes 119.
            const u32 noise = rng() & 0x0F0F0F;
            // Multiplying before the integer division keeps the gradient; x / kWidth alone would
            // be 0 everywhere. Red spans 20 to 219, green 40 to 219 and blue 60 to 179, so the
            // masks cut nothing off.
            const u32 r = (x * 200 / kWidth + 20) & 0xFF, g = (y * 180 / kHeight + 40) & 0xFF,
                      b = ((x + y) * 120 / (kWidth + kHeight) + 60) & 0xFF;
            row[x] = 0xFF000000 | ((r << 16 | g << 8 | b) ^ noise);
        }
    }
}

// The best time, or -1 when a run failed; the rounds after a failure do nothing.
double BestOf(const std::function<bool()>& run) {
    bool ok = true;
    // A skipped round takes almost no time and would win as the best, which is why a failure has
    // to replace the time with -1.
    const double best = bench::BestSeconds([&] { ok = ok && run(); }, kRounds);
    return ok ? best : -1;
}

void Print(const char* what, double seconds) {
    if (seconds < 0) {
        std::printf("%-36s failed\n", what);
        return;
    }
    std::printf("%-36s %8.3f s  %7.1f MP/s\n", what, seconds,
                bench::MegapixelsPerSecond(double(kWidth) * kHeight, seconds));
}

bool HaveTool(const char* name) {
    // The shell's own lookup exits with 0 when it finds the name; its output is discarded.
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace

int main() {
    // The saves are handed their codec directly, but the loads below name none, so the
    // registration comes first.
    RegisterCodec(CreatePngCodec);
    // Set before any save, and the same level that pnmtopng is given below.
    PngCompressionOption = 1;
    // The random suffix keeps runs at the same time out of each other's files.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("mirelle-png-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    const std::string png = (dir / "photo.png").string();

    KelImage argb(kWidth, kHeight, 22);
    FillPhoto(argb);
    KelImage rgb32(argb, true);
    rgb32.ConvertFormat(21);
    PngCodec codec;
    ImageInfo info;
    info.xDpi = info.yDpi = 300;

    Print("encode from ARGB32 (RGBA file)",
          BestOf([&] { return SaveKelImage(&codec, argb, info, png.c_str(), nullptr); }));
    // Writes over the file of the encode before it. The size, both decodes and pngtopam below
    // therefore all work on the RGB file, so this step has to stay last of the two.
    Print("encode from RGB32 (RGB file)",
          BestOf([&] { return SaveKelImage(&codec, rgb32, info, png.c_str(), nullptr); }));
    std::printf("file size %.1f MB\n", double(std::filesystem::file_size(png)) / 1e6);
    Print("decode RGB file to ARGB32", BestOf([&] {
              std::unique_ptr<KelImage> image(LoadKelImageFromFile(png.c_str(), nullptr, 22));
              // The image is freed inside the round, so its release is part of the time; a null
              // result counts as a failed run.
              return image != nullptr;
          }));
    Print("decode RGB file to its own format", BestOf([&] {
              std::unique_ptr<KelImage> image(LoadKelImageFromFile(png.c_str(), nullptr, 0));
              return image != nullptr;
          }));

    if (HaveTool("pngtopam") && HaveTool("pnmtopng")) {
        const std::string ppm = (dir / "photo.ppm").string();
        const std::string out = (dir / "again.png").string();
        // Leaves behind the PPM that pnmtopng reads next. Both times include starting the shell
        // and the tool, and writing the output file.
        Print("pngtopam (to PPM)",
              BestOf([&] { return std::system(("pngtopam " + png + " >" + ppm).c_str()) == 0; }));
        Print("pnmtopng -compression 1", BestOf([&] {
                  return std::system(("pnmtopng -compression 1 " + ppm + " >" + out).c_str()) == 0;
              }));
    } else {
        std::printf("pngtopam/pnmtopng not installed: no peer figures\n");
    }
    std::filesystem::remove_all(dir);
    return 0;
}
