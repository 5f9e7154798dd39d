#include "gfxlib/filters/region/pixelplotcells.h"

#include "pixelplotreference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Runs the cells band by band; the input is stride pixels wide, so pixels right of w are present but
// must not be read into any mean.
std::vector<u32> BandPixelPlot(const std::vector<u32>& in, int stride, int w, int h,
                               const PixelPlotSettings& s) {
    const PixelPlotCells cells(s);
    std::vector<u32> out(size_t(w) * h, 0x12345678u);
    for (int y0 = 0; y0 < h; y0 += s.radiusY) {
        const int ch = std::min(s.radiusY, h - y0);
        std::vector<const u8*> rows;
        std::vector<u32*> outRows;
        for (int j = 0; j < ch; j++) {
            rows.push_back(reinterpret_cast<const u8*>(&in[size_t(y0 + j) * stride]));
            outRows.push_back(&out[size_t(y0 + j) * w]);
        }
        cells.RenderBand(rows.data(), w, ch, outRows.data());
    }
    return out;
}

TEST(PixelPlotCells, MatchesThePixelByPixelFormOnRandomPictures) {
    const PixelPlotSettings settings[] = {
        {4, 4, 1.0, 0.0},    {1, 1, 1.0, 0.0},    {3, 7, 1.2, 0.0},   {32, 32, 0.1, 20.0},
        {5, 2, 8.0, -256.0}, {4, 4, 1.2, -256.0}, {2, 9, 0.5, 256.0}, {6, 6, 1.7, -13.3},
    };
    std::mt19937 rng(5);
    for (const PixelPlotSettings& s : settings) {
        for (int round = 0; round < 3; round++) {
            const int w = 1 + int(rng() % 45), h = 1 + int(rng() % 45);
            std::vector<u32> in(size_t(w) * h);
            for (u32& p : in) p = rng();
            EXPECT_EQ(BandPixelPlot(in, w, w, h, s), PlainPixelPlot(in, w, h, s))
                << s.radiusX << "x" << s.radiusY << " * " << s.multiply << " + " << s.add << " on " << w
                << "x" << h;
        }
    }
}

TEST(PixelPlotCells, NarrowLastCellTakesItsMeanFromItsOwnPixelsOnly) {
    // 10 wide with cells of 4: the last cell is columns 8 and 9. The input rows are 12 wide (rounded up),
    // and the two extra columns are white: they must not lighten that cell.
    const int w = 10, stride = 12, h = 4;
    std::vector<u32> in(size_t(stride) * h, 0xFF000000u);
    for (int y = 0; y < h; y++) {
        for (int x = 8; x < 10; x++) in[size_t(y) * stride + x] = 0xFF00C000u;
        for (int x = 10; x < 12; x++) in[size_t(y) * stride + x] = 0xFFFFFFFFu;
    }
    const PixelPlotSettings s{4, 4, 1.0, 0.0};
    const std::vector<u32> out = BandPixelPlot(in, stride, w, h, s);
    std::vector<u32> narrow(size_t(2) * h, 0xFF00C000u);
    const std::vector<u32> alone = PlainPixelPlot(narrow, 2, h, PixelPlotSettings{4, 4, 1.0, 0.0});
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < 2; x++) {
            EXPECT_EQ(out[size_t(y) * w + 8 + x], alone[size_t(y) * 2 + x]) << x << "," << y;
        }
    }
    // Near the cell's centre the bead is lit, in green: red and blue stay below green.
    const u32 p = out[size_t(2) * w + 9];
    EXPECT_GT((p >> 8) & 255, 64u);
    EXPECT_GT((p >> 8) & 255, (p >> 16) & 255);
    EXPECT_GT((p >> 8) & 255, p & 255);
}

TEST(PixelPlotCells, BeadIsBrightestNearItsCentre) {
    const int w = 8, h = 8;
    const std::vector<u32> in(size_t(w) * h, 0xFF808080u);
    const std::vector<u32> out = BandPixelPlot(in, w, w, h, PixelPlotSettings{8, 8, 1.0, 0.0});
    auto grey = [&](int x, int y) { return int(out[size_t(y) * w + x] & 255); };
    // Grey input: the bead is grey too, lighter at the middle than at the corner.
    EXPECT_EQ(out[4 * w + 4] & 0xFFFFFF, u32(grey(4, 4)) * 0x010101u);
    EXPECT_GT(grey(4, 4), grey(0, 0));
    EXPECT_GT(grey(4, 4), grey(7, 4));
}

TEST(PixelPlotCells, ScalingAndOffsetReachEveryByteAlphaIncluded) {
    // A strong negative offset darkens every byte below 214 to 0, brighter ones survive; the alpha
    // byte, 0 before scaling, becomes the offset limited to 0 .. 255.
    const int w = 4, h = 4;
    const std::vector<u32> white(size_t(w) * h, 0xFFFFFFFFu);
    for (u32 p : BandPixelPlot(white, w, w, h, PixelPlotSettings{4, 4, 1.2, -256.0})) {
        EXPECT_EQ(p >> 24, 0u);
        EXPECT_EQ(p & 255, u32(std::clamp(1.2 * (PlainPixelPlot(white, w, h, {4, 4, 1, 0})[0] & 255) - 256,
                                          0.0, 255.0)));
    }
    const std::vector<u32> dark(size_t(w) * h, 0xFF202020u);
    for (u32 p : BandPixelPlot(dark, w, w, h, PixelPlotSettings{4, 4, 1.2, -256.0})) EXPECT_EQ(p, 0u);
    for (u32 p : BandPixelPlot(dark, w, w, h, PixelPlotSettings{4, 4, 1.0, 40.0})) EXPECT_EQ(p >> 24, 40u);
}

} // namespace
