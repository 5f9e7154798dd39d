// Makes the 64 x 8 screen pattern of the "Screening" filter.
//
// The filter picks a column of the pattern by a pixel's brightness S = R + G + B (column S / 12)
// and a row by the output row modulo 8, and paints the pixel light where S / (T * darkness + 1)
// passes 1, T being the pattern's R + G + B there. So each column holds, for its brightness, the
// thresholds of the eight rows of one line period: rows are taken light in the order of their
// distance from the period's middle, and as many of them as the column's share of light asks for,
// so that horizontal lines thicken with the brightness. The thresholds run as a ramp across the
// columns (they scale with the column's brightness), their ratio to it stepping by a quarter from
// row rank to row rank, so the filter's soft band gives the lines anti-aliased edges at every
// brightness. The ramp is computed for the default darkness (50 % of 3.5) and is grey.
//
// Usage: screengen OUTPUT.jpg   (prints the light share the filter then gives per brightness)

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

// jpeglib.h uses size_t and FILE without including their headers.
#include <jpeglib.h>

namespace {

constexpr int kW = 64, kH = 8;
constexpr double kDarkness = 1.75;
// Row order in which a line period turns light: the middle first, the ends last.
constexpr int kRank[kH] = {7, 5, 3, 1, 0, 2, 4, 6};

// The share of the eight rows that should be light at brightness s (0 .. 765): none in the
// deepest shadows, so that near-black areas stay clean, then even steps.
double LightShare(double s) {
    return std::clamp((s / 765.0 - 0.025) / 0.95, 0.0, 1.0);
}

std::vector<unsigned char> MakeGrey() {
    std::vector<unsigned char> grey(kW * kH);
    for (int c = 0; c < kW; c++) {
        const double s = 12.0 * c + 6.0;
        const double lit = LightShare(s) * kH;
        for (int r = 0; r < kH; r++) {
            // Above 1 for rows that stay dark, below for those turning light.
            const double ratio = 1.0 + 0.25 * (kRank[r] + 0.5 - lit);
            const double t = (s * ratio - 1.0) / kDarkness;
            grey[size_t(r * kW + c)] = (unsigned char)std::clamp(std::lround(std::ceil(t / 3.0)), 1L, 255L);
        }
    }
    return grey;
}

std::vector<unsigned char> Encode(const std::vector<unsigned char>& grey) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buf, &size);
    cinfo.image_width = kW;
    cinfo.image_height = kH;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    // Full-resolution chroma: the pattern is small and every sample counts.
    for (int i = 0; i < cinfo.num_components; i++)
        cinfo.comp_info[i].h_samp_factor = cinfo.comp_info[i].v_samp_factor = 1;
    cinfo.optimize_coding = TRUE;
    cinfo.dct_method = JDCT_ISLOW;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(kW * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        for (int c = 0; c < kW; c++)
            for (int k = 0; k < 3; k++) row[size_t(c * 3 + k)] = grey[cinfo.next_scanline * kW + c];
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&cinfo, &p, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<unsigned char> out(buf, buf + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buf);
    return out;
}

// R + G + B of every pixel of the encoded picture, as the filter will see them.
std::vector<int> DecodeSums(const std::vector<unsigned char>& jpeg) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), jpeg.size());
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    std::vector<int> sums(kW * kH);
    std::vector<unsigned char> row(kW * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = int(cinfo.output_scanline);
        JSAMPROW p = row.data();
        jpeg_read_scanlines(&cinfo, &p, 1);
        for (int c = 0; c < kW; c++) sums[size_t(y * kW + c)] = row[c * 3] + row[c * 3 + 1] + row[c * 3 + 2];
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return sums;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: screengen OUTPUT.jpg\n");
        return 2;
    }
    const std::vector<unsigned char> jpeg = Encode(MakeGrey());
    FILE* f = std::fopen(argv[1], "wb");
    if (!f || std::fwrite(jpeg.data(), 1, jpeg.size(), f) != jpeg.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "screengen: cannot write %s\n", argv[1]);
        return 1;
    }
    // The filter's hard decision (smoothness 0) at the default darkness, per brightness.
    const std::vector<int> sums = DecodeSums(jpeg);
    std::printf("%zu bytes\nS    light rows\n", jpeg.size());
    for (int s = 0; s <= 765; s += 15) {
        const int c = (s * 87381) >> 20;
        int light = 0;
        for (int r = 0; r < kH; r++) light += s / (sums[size_t(r * kW + c)] * kDarkness + 1.0) >= 1.0;
        std::printf("%3d  %d\n", s, light);
    }
    return 0;
}
