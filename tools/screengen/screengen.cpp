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

#include "jpegio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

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
    std::vector<unsigned char> rgb(grey.size() * 3);
    for (size_t i = 0; i < grey.size(); i++) rgb[i * 3] = rgb[i * 3 + 1] = rgb[i * 3 + 2] = grey[i];
    // Full-resolution chroma: the pattern is small and every sample counts.
    return jpegtools::EncodeJpeg(rgb.data(), kW, kH, 3, {100, false, true});
}

// R + G + B of every pixel of the encoded picture, as the filter will see them.
std::vector<int> DecodeSums(const std::vector<unsigned char>& jpeg) {
    std::vector<int> sums(kW * kH);
    std::vector<unsigned char> rgb;
    int w = 0, h = 0;
    if (!jpegtools::DecodeJpeg(jpeg, 3, &rgb, &w, &h) || w != kW || h != kH) return sums;
    for (size_t i = 0; i < sums.size(); i++) sums[i] = rgb[i * 3] + rgb[i * 3 + 1] + rgb[i * 3 + 2];
    return sums;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: screengen OUTPUT.jpg\n");
        return 2;
    }
    const std::vector<unsigned char> jpeg = Encode(MakeGrey());
    if (!jpegtools::WriteFile(argv[1], jpeg)) {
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
