// Makes the material pictures of "Age", "Sparkle" and "Metal surface" from fixed seeds.
//
// Each picture is encoded as baseline JFIF at the finest quantisation that fits below its stored
// byte size, then padded to that size exactly with comment segments before the end-of-image marker.
//
// Usage: materialgen OUTPUT_FOLDER

#include "jpegio.h"
#include "materialpictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using u8 = std::uint8_t;

std::vector<u8> EncodeMaterial(const MaterialPicture& pic, int scale) {
    std::vector<u8> rgb(pic.rgb.size());
    for (size_t i = 0; i < rgb.size(); i++)
        rgb[i] = u8(std::lround(std::clamp(pic.rgb[i], 0.0f, 1.0f) * 255.0f));
    // Full-resolution chroma: thin light strokes would otherwise bleed colour.
    return jpegtools::EncodeJpeg(rgb.data(), pic.w, pic.h, 3, {scale, true, true});
}

struct MaterialDef {
    const char* file;
    size_t bytes;
    MaterialPicture (*draw)();
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: materialgen OUTPUT_FOLDER\n");
        return 2;
    }
    const MaterialDef defs[] = {
        {"AgeScratches.jpg", 3347, DrawScratches},
        {"SparkleGlint.jpg", 4590, DrawGlint},
        {"MetalBumps.jpg", 36735, DrawBumps},
    };
    int failures = 0;
    for (const MaterialDef& def : defs) {
        const MaterialPicture pic = def.draw();
        // Scale 1 is the finest quantisation; the first scale that fits wastes the least on padding.
        std::vector<u8> jpg;
        int scale = 1;
        for (; scale <= 5000; scale++) {
            jpg = EncodeMaterial(pic, scale);
            if (jpg.size() + jpegtools::kMinJpegComment <= def.bytes || jpg.size() == def.bytes) break;
        }
        const size_t encoded = jpg.size();
        const std::string path = std::string(argv[1]) + "/" + def.file;
        if (!jpegtools::PadJpegToSize(jpg, def.bytes, "Mirelle built-in material") ||
            !jpegtools::WriteFile(path, jpg)) {
            std::fprintf(stderr, "%s: cannot write %zu bytes\n", path.c_str(), def.bytes);
            failures++;
            continue;
        }
        double mean = 0;
        for (size_t i = 2; i < pic.rgb.size(); i += 3) mean += pic.rgb[i];
        mean /= double(pic.rgb.size() / 3);
        std::printf("%-18s %3dx%-3d scale %3d  %5zu bytes + %4zu padding  mean blue %.3f\n", def.file, pic.w,
                    pic.h, scale, encoded, def.bytes - encoded, mean);
    }
    return failures == 0 ? 0 : 1;
}
