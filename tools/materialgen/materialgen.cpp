// Makes the material pictures of "Age", "Sparkle" and "Metal surface" from fixed seeds.
//
// Each picture is encoded as baseline JFIF at the finest quantisation that fits below its stored
// byte size, then padded to that size exactly with comment segments before the end-of-image marker.
//
// Usage: materialgen OUTPUT_FOLDER

#include "materialpictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// jpeglib.h uses size_t and FILE without including their headers.
#include <jpeglib.h>

namespace {

using u8 = std::uint8_t;

std::vector<u8> EncodeJpeg(const MaterialPicture& pic, int scale) {
    std::vector<u8> rgb(pic.rgb.size());
    for (size_t i = 0; i < rgb.size(); i++)
        rgb[i] = u8(std::lround(std::clamp(pic.rgb[i], 0.0f, 1.0f) * 255.0f));
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buf, &size);
    cinfo.image_width = JDIMENSION(pic.w);
    cinfo.image_height = JDIMENSION(pic.h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_linear_quality(&cinfo, scale, TRUE);
    // Full-resolution chroma: thin light strokes would otherwise bleed colour.
    for (int i = 0; i < cinfo.num_components; i++)
        cinfo.comp_info[i].h_samp_factor = cinfo.comp_info[i].v_samp_factor = 1;
    cinfo.optimize_coding = TRUE;
    cinfo.dct_method = JDCT_ISLOW;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = &rgb[size_t(cinfo.next_scanline) * size_t(pic.w) * 3];
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<u8> out(buf, buf + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buf);
    return out;
}

// The smallest comment segment is its marker and length word alone.
constexpr size_t kMinComment = 4;
constexpr size_t kMaxComment = 2 + 65535;

// Inserts comment segments before the end-of-image marker until the file is `target` bytes long.
bool PadToSize(std::vector<u8>& jpg, size_t target) {
    if (jpg.size() < 4 || jpg[jpg.size() - 2] != 0xFF || jpg[jpg.size() - 1] != 0xD9) return false;
    if (jpg.size() > target) return false;
    size_t pad = target - jpg.size();
    if (pad != 0 && pad < kMinComment) return false;
    std::vector<u8> segs;
    static const char kText[] = "Mirelle built-in material";
    while (pad > 0) {
        size_t take = std::min(pad, kMaxComment);
        if (pad - take != 0 && pad - take < kMinComment) take -= kMinComment;
        const size_t len = take - 2;
        segs.push_back(0xFF);
        segs.push_back(0xFE);
        segs.push_back(u8(len >> 8));
        segs.push_back(u8(len & 0xFF));
        for (size_t i = 0; i < len - 2; i++) segs.push_back(i < sizeof(kText) - 1 ? u8(kText[i]) : u8(' '));
        pad -= take;
    }
    jpg.insert(jpg.end() - 2, segs.begin(), segs.end());
    return jpg.size() == target;
}

bool WriteFile(const std::string& path, const std::vector<u8>& data) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    return std::fclose(f) == 0 && ok;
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
            jpg = EncodeJpeg(pic, scale);
            if (jpg.size() + kMinComment <= def.bytes || jpg.size() == def.bytes) break;
        }
        const size_t encoded = jpg.size();
        const std::string path = std::string(argv[1]) + "/" + def.file;
        if (!PadToSize(jpg, def.bytes) || !WriteFile(path, jpg)) {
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
