// JPEG decode and encode of a 12-megapixel photo-like picture at quality 90, beside djpeg and cjpeg
// on the same file in the same run. Ours decodes into a fresh ARGB32 image (what opening a picture
// does) and encodes from ARGB32 into a new file (what saving does); the tools go to and from PPM,
// and their times are net of their own start-up (the same command on a 16 x 16 picture).
#include "imagecodec/codecoptions.h"
#include "imagecodec/formatcodec.h"
#include "imagecodec/imageinfo.h"
#include "imagecodec/imagesave.h"
#include "imagecodec/jpegcodec.h"

#include "image/diskfilesys.h"
#include "image/kelfile.h"
#include "image/kelimage.h"
#include "image/pixelformats.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "benchutil.h"

namespace {

constexpr u32 kWidth = 4000, kHeight = 3000;
constexpr int kRounds = 5;

// The best time, or -1 when a run failed; the rounds after a failure do nothing.
double BestSeconds(const std::function<bool()>& run) {
    bool ok = true;
    const double best = bench::BestSeconds([&] { ok = ok && run(); }, kRounds);
    return ok ? best : -1;
}

// Smooth shapes, edges and a little sensor noise, so the entropy coder sees photo-like data.
void FillPhoto(KelImage& image) {
    std::mt19937 rng(7);
    std::normal_distribution<float> noise(0.0f, 4.0f);
    for (u32 y = 0; y < kHeight; y++) {
        u32* row = reinterpret_cast<u32*>(image.Row(i32(y)));
        for (u32 x = 0; x < kWidth; x++) {
            const float fx = float(x) / kWidth, fy = float(y) / kHeight;
            float r = 128 + 90 * std::sin(fx * 9 + fy * 3), g = 120 + 80 * std::cos(fy * 7 - fx * 2);
            float b = 100 + 60 * std::sin((fx + fy) * 13);
            if ((x / 250 + y / 250) % 3 == 0) r = 255 - r;
            auto clamp = [&](float v) { return u32(std::min(255.0f, std::max(0.0f, v + noise(rng)))); };
            row[x] = 0xFF000000u | clamp(r) << 16 | clamp(g) << 8 | clamp(b);
        }
    }
}

bool WritePpm(const KelImage& image, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << image.width << " " << image.height << "\n255\n";
    std::vector<char> row(size_t(image.width) * 3);
    for (u32 y = 0; y < image.height; y++) {
        const u32* src = reinterpret_cast<const u32*>(image.Row(i32(y)));
        for (u32 x = 0; x < image.width; x++) {
            row[3 * x] = char(src[x] >> 16);
            row[3 * x + 1] = char(src[x] >> 8);
            row[3 * x + 2] = char(src[x]);
        }
        out.write(row.data(), std::streamsize(row.size()));
    }
    return bool(out);
}

// As a document opens a picture: a fresh image, filled row by row.
bool Decode(const std::string& path) {
    std::unique_ptr<FileSys> disk(CreateDiskFileSys());
    KelFile* file = disk->OpenRead(path.c_str());
    if (!file) return false;
    JpgCodec codec;
    std::unique_ptr<FormatDecoder> decoder(codec.CreateDecoder());
    decoder->Attach(file);
    decoder->PreferRowFormat(PF_ARGB32);
    bool ok = decoder->Open();
    KelImage into(PF_ARGB32);
    ok = ok && into.Create(kWidth, kHeight, PF_ARGB32);
    if (ok) {
        ScanLine line(kWidth, PF_ARGB32, into.Row(0));
        for (u32 y = 0; ok && y < kHeight; y++) {
            line.SetData(into.Row(i32(y)));
            ok = decoder->ReadScanLine(line);
        }
        decoder->Close();
    }
    decoder.reset();
    file->Close();
    return ok;
}

bool Shell(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

} // namespace

int main() {
    char tmpl[] = "/tmp/mirelle-jpeg-bench-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    const std::string dir = tmpl;
    const std::string ppm = dir + "/photo.ppm", jpg = dir + "/photo.jpg", ours = dir + "/ours.jpg";
    const std::string cjpg = dir + "/cjpeg.jpg";
    const std::string tinyPpm = dir + "/tiny.ppm", tinyJpg = dir + "/tiny.jpg";

    KelImage photo(kWidth, kHeight, PF_ARGB32);
    FillPhoto(photo);
    KelImage tiny(16, 16, PF_ARGB32);
    photo.Blit(tiny, 0, 0, 0);
    if (!WritePpm(photo, ppm) || !Shell("cjpeg -quality 90 -outfile " + jpg + " " + ppm)) return 1;
    if (!WritePpm(tiny, tinyPpm) || !Shell("cjpeg -quality 90 -outfile " + tinyJpg + " " + tinyPpm)) return 1;

    // The PPM goes nowhere, so djpeg is not charged for a 36 MB file write that ours does not do.
    const auto djpegOn = [&](const std::string& file) {
        return BestSeconds([&] { return Shell("djpeg -pnm -outfile /dev/null " + file); });
    };
    const double djpeg = djpegOn(jpg) - djpegOn(tinyJpg);
    const double ourDecode = BestSeconds([&] { return Decode(jpg); });
    JpegQualityOption = 90;
    JpgCodec codec;
    ImageInfo info;
    const auto cjpegFrom = [&](const std::string& file) {
        return BestSeconds([&] { return Shell("cjpeg -quality 90 -outfile " + cjpg + " " + file); });
    };
    const double cjpeg = cjpegFrom(ppm) - cjpegFrom(tinyPpm);
    const double ourEncode =
        BestSeconds([&] { return SaveKelImage(&codec, photo, info, ours.c_str(), nullptr); });

    std::printf("JPEG %ux%u quality 90, best of %d\n", kWidth, kHeight, kRounds);
    std::printf(
        "  decode: ours into a new ARGB32 image %7.1f ms   djpeg to PPM (net) %7.1f ms   ratio %.2f\n",
        ourDecode * 1e3, djpeg * 1e3, ourDecode / djpeg);
    std::printf(
        "  encode: ours from ARGB32 to a file %9.1f ms   cjpeg from PPM (net) %7.1f ms   ratio %.2f\n",
        ourEncode * 1e3, cjpeg * 1e3, ourEncode / cjpeg);
    std::filesystem::remove_all(dir);
    return 0;
}
