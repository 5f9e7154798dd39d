#include "../filterrun.h"
#include "gfxlib/filters/distort/deformationgrid.h"
#include "gfxlib/filters/distort/deformfilter.h"
#include "gfxlib/filters/distort/pinch.h"
#include "gfxlib/filters/distort/ripple.h"
#include "gfxlib/filters/distort/twirl.h"
#include "gfxlib/filters/distort/water.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(DeformationGrid, HasANodeEveryCellAndAtLeastFour) {
    struct Size {
        int w, h, cell, nx, ny;
    };
    for (const Size s : {Size{400, 300, 10, 40, 30}, Size{39, 5, 10, 4, 4}, Size{1, 1, 10, 4, 4},
                         Size{61, 47, 6, 10, 7}, Size{4000, 3000, 10, 400, 300}}) {
        DeformationGrid g;
        g.Init(s.w, s.h, s.cell);
        ASSERT_EQ(g.nx, s.nx) << s.w;
        ASSERT_EQ(g.ny, s.ny) << s.h;
        ASSERT_EQ(g.points.size(), size_t(s.nx) * size_t(s.ny));
        // The corners are the picture's corners, and every node sits on a whole source pixel.
        EXPECT_EQ(g.At(0, 0).x, 0.0f);
        EXPECT_EQ(g.At(s.nx - 1, s.ny - 1).x, 1.0f);
        EXPECT_EQ(g.At(s.nx - 1, s.ny - 1).y, 1.0f);
        for (int i = 0; i < g.nx; i++) {
            const double px = double(g.At(i, 0).x) * s.w;
            EXPECT_NEAR(px, std::round(px), 1e-3) << i;
            EXPECT_EQ(std::lround(px), long(i) * s.w / (s.nx - 1));
        }
    }
}

// A grid that moves the whole picture by (dx, dy) pixels, on a picture whose sizes make every
// position exact.
DeformationGrid Shifted(int w, int h, double dx, double dy) {
    DeformationGrid g;
    g.Init(w, h, 10);
    for (int j = 0; j < g.ny; j++)
        for (int i = 0; i < g.nx; i++) {
            const double X = double((long long)(i) * (w - 1) / (g.nx - 1));
            const double Y = double((long long)(j) * (h - 1) / (g.ny - 1));
            g.At(i, j) = {float((X + dx) / w), float((Y + dy) / h)};
        }
    return g;
}

// in warped by a grid shifted (dx, dy) pixels, bilinear or nearest.
Picture WarpShifted(const Picture& in, double dx, double dy, bool bilinear) {
    auto src = ToImage(in);
    KelImage dst(u32(in.w), u32(in.h), PF_ARGB32);
    DeformationGrid g = Shifted(in.w, in.h, dx, dy);
    Warp(g, *src, dst, bilinear);
    return FromImage(dst);
}

u32 Mix(u32 p, u32 q, u32 f) {
    u32 out = 0;
    for (int k = 0; k < 32; k += 8) out |= ((((p >> k) & 255) * (256 - f) + ((q >> k) & 255) * f) >> 8) << k;
    return out;
}

TEST(Warp, SamplesBetweenPixelsWithEightBitWeights) {
    // Half a pixel right and a quarter down: weights 128 and 64, worked out per channel.
    const int w = 64, h = 32;
    const Picture in = RandomPicture(3, w, h, 0xFFFFFFFFu);
    const Picture out = WarpShifted(in, 0.5, 0.25, true);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const int c = std::min(x, w - 2), r = std::min(y, h - 2);
            const u32 top = Mix(in.at(c, r), in.at(c + 1, r), 128);
            const u32 bottom = Mix(in.at(c, r + 1), in.at(c + 1, r + 1), 128);
            ASSERT_EQ(out.at(x, y), Mix(top, bottom, 64)) << x << "," << y;
        }
}

TEST(Warp, NearestTakesTheWholePixel) {
    const int w = 32, h = 16;
    const Picture in = RandomPicture(4, w, h, 0xFFFFFFFFu);
    const Picture out = WarpShifted(in, 2.75, -1.5, false);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // -1.5 rows truncates toward the row above; off the picture the edge pixel is taken.
            const int c = std::min(x + 2, w - 1), r = std::clamp(int(std::floor(y - 1.5)), 0, h - 1);
            ASSERT_EQ(out.at(x, y), in.at(c, r)) << x << "," << y;
        }
}

TEST(Warp, PositionsBeyondSixteenBitsOfPixels) {
    // 65536 pixels wide: a 16.16 position of the right half no longer fits 32 bits.
    const int w = 65536, h = 4;
    const Picture in = RandomPicture(6, w, h, 0xFFFFFFFFu);
    const Picture out = WarpShifted(in, 0.5, 0.0, true);
    for (int x : {0, 1000, 32767, 32768, 40000, 65000, 65533}) {
        const int c = std::min(x, w - 2);
        for (int y = 0; y < h; y++) {
            const int r = std::min(y, h - 2);
            const u32 top = Mix(in.at(c, r), in.at(c + 1, r), 128);
            const u32 bottom = Mix(in.at(c, r + 1), in.at(c + 1, r + 1), 128);
            // Whole rows: the row weight is 0 except where the last row is clamped to the one above.
            EXPECT_EQ(out.at(x, y), y < h - 1 ? top : Mix(top, bottom, 0)) << x << "," << y;
        }
    }
}

class StoppingGrid : public DeformationGrid {
public:
    int allowed = 0;
    int asked = 0;
    bool Progress(float) override { return asked++ < allowed; }
};

TEST(Warp, StoppingLeavesTheRemainingRowsAlone) {
    const int w = 50, h = 60;
    const Picture in = RandomPicture(9, w, h, 0xFFFFFFFFu);
    auto src = ToImage(in);
    KelImage dst(u32(w), u32(h), PF_ARGB32);
    dst.Fill(0x12345678u);
    StoppingGrid g;
    g.Init(w, h, 10); // 6 rows of nodes, 5 rows of cells
    for (GridPoint& p : g.points) p.x = 1.0f - p.x;
    g.allowed = 2;
    Warp(g, *src, dst, true);
    EXPECT_EQ(g.asked, 3);
    const Picture out = FromImage(dst);
    const int stop = 2 * (h - 1) / 5; // the first row of the third cell row
    for (int y = 0; y < h; y++) {
        EXPECT_EQ(out.at(10, y) == 0x12345678u, y >= stop) << y;
    }
}

TEST(Warp, TinyPicturesNeitherDivideByZeroNorReadOutside) {
    // A grid that points everywhere, off the picture too; every drawn pixel is one of the source's.
    for (auto [w, h] : {std::pair{1, 1}, std::pair{1, 3}, std::pair{3, 1}, std::pair{2, 2}, std::pair{2, 5},
                        std::pair{3, 3}}) {
        const Picture in = RandomPicture(u32(w + 10 * h), w, h, 0xFFFFFFFFu);
        auto src = ToImage(in);
        KelImage dst(u32(w), u32(h), PF_ARGB32);
        dst.Fill(0x01020304u);
        DeformationGrid g;
        g.Init(w, h, 10);
        for (size_t k = 0; k < g.points.size(); k++) g.points[k] = {float(k % 3) - 1.0f, 2.0f - float(k % 5)};
        Warp(g, *src, dst, false);
        const Picture out = FromImage(dst);
        for (u32 p : out.px) {
            const bool fromSource = std::find(in.px.begin(), in.px.end(), p) != in.px.end();
            // A picture one pixel wide or high has no cell to draw: it is left as it was.
            EXPECT_TRUE(w == 1 || h == 1 ? p == 0x01020304u : fromSource) << w << "x" << h;
        }
    }
}

TEST(DistortionGrids, PinchRaisesTheDistanceToAPower) {
    // Pinch 100: e = 2, so a node at distance 0.5 from the centre reads the source at 0.25;
    // Pinch -100: e = 0.5, about 0.707.
    for (auto [pinch, e] : {std::pair{100, 2.0}, std::pair{-100, 0.5}, std::pair{37, std::pow(2.0, 0.37)}}) {
        DeformationGrid identity, g;
        identity.Init(200, 200, 10);
        PinchFilter::FillGrid(g, 200, 200, pinch);
        int inside = 0;
        for (size_t k = 0; k < g.points.size(); k++) {
            const CentredNode a = Centred(identity.points[k]), b = Centred(g.points[k]);
            if (a.d >= 1.0f || a.d < 1e-6f) {
                EXPECT_EQ(g.points[k].x, identity.points[k].x);
                EXPECT_EQ(g.points[k].y, identity.points[k].y);
                continue;
            }
            inside++;
            EXPECT_NEAR(b.d, std::pow(double(a.d), e), 2e-6) << k;
            EXPECT_NEAR(std::atan2(b.v, b.u), std::atan2(a.v, a.u), 1e-5) << k;
        }
        EXPECT_GT(inside, 200);
    }
}

TEST(DistortionGrids, TwirlTurnsByTheDistanceToTheRim) {
    DeformationGrid identity, g;
    identity.Init(300, 200, 10);
    TwirlFilter::FillGrid(g, 300, 200, -60);
    for (size_t k = 0; k < g.points.size(); k++) {
        const CentredNode a = Centred(identity.points[k]), b = Centred(g.points[k]);
        if (a.d >= 1.0f) {
            EXPECT_EQ(g.points[k].x, identity.points[k].x);
            continue;
        }
        EXPECT_NEAR(b.d, a.d, 1e-5);
        const double turn = std::remainder(std::atan2(b.v, b.u) - std::atan2(a.v, a.u), 2 * M_PI);
        EXPECT_NEAR(turn, std::remainder((1.0 - a.d) * -60 * 0.04, 2 * M_PI), 1e-4) << k;
    }
}

TEST(DistortionGrids, RippleScalesEachNodeFromTheCentre) {
    DeformationGrid identity, g;
    identity.Init(120, 90, 6);
    RippleFilter::FillGrid(g, 120, 90, 10, 80);
    EXPECT_EQ(g.nx, 20);
    for (size_t k = 0; k < g.points.size(); k++) {
        const CentredNode a = Centred(identity.points[k]), b = Centred(g.points[k]);
        const double fade = a.d > 0.1 ? 1.0 : a.d / 0.1;
        const double want = std::pow(2.0, fade * 0.8 * std::sin(a.d / 0.1));
        EXPECT_NEAR(b.u, a.u * want, 1e-5) << k;
        EXPECT_NEAR(b.v, a.v * want, 1e-5) << k;
    }
    // Amplitude 0 is the identity, but for the rounding of the centred coordinates.
    RippleFilter::FillGrid(g, 120, 90, 10, 0);
    for (size_t k = 0; k < g.points.size(); k++) {
        EXPECT_NEAR(g.points[k].x, identity.points[k].x, 1e-7);
        EXPECT_NEAR(g.points[k].y, identity.points[k].y, 1e-7);
    }
}

TEST(DistortionGrids, WaterJittersWithinItsAmountTheSameEachTime) {
    DeformationGrid identity, a, b;
    identity.Init(100, 80, 10);
    WaterFilter::FillGrid(a, 100, 80, 40);
    WaterFilter::FillGrid(b, 100, 80, 40);
    double largest = 0;
    for (size_t k = 0; k < a.points.size(); k++) {
        EXPECT_EQ(a.points[k].x, b.points[k].x);
        EXPECT_EQ(a.points[k].y, b.points[k].y);
        for (double d :
             {double(a.points[k].x - identity.points[k].x), double(a.points[k].y - identity.points[k].y)}) {
            EXPECT_LE(std::abs(d), 0.08 + 1e-6);
            largest = std::max(largest, std::abs(d));
        }
    }
    EXPECT_GT(largest, 0.06);
    WaterFilter::FillGrid(a, 100, 80, 0);
    for (size_t k = 0; k < a.points.size(); k++) EXPECT_EQ(a.points[k].x, identity.points[k].x);
}

} // namespace

namespace {

// Opens the frame drawing of a distortion to a test.
class OpenPinch : public PinchFilter {
public:
    using PinchFilter::RenderFrame;
};

TEST(DeformFilter, DrawsAPictureOntoItselfAsFromACopy) {
    FilterRunHost host(PinchFilter::FilterDescriptionText);
    host.params->SetInt(PinchFilter::kPinch, 80);
    OpenPinch pinch;
    pinch.host = &host;
    pinch.Init();
    const Picture in = RandomPicture(21, 57, 43, 0xFFFFFFFFu);
    auto src = ToImage(in);
    auto separate = ToImage(in);
    pinch.RenderFrame(src.get(), separate.get());
    auto same = ToImage(in);
    pinch.RenderFrame(same.get(), same.get());
    EXPECT_EQ(FromImage(*same).px, FromImage(*separate).px);
    EXPECT_NE(FromImage(*same).px, in.px);
}

} // namespace
