// The canvas's parts that need no display: the brush outline, the image handle, the stroke payload
// and the zoom steps.
#include "image/kelimage.h"
#include "image/pixelformats.h"
#include "window/brushoutline.h"
#include "window/imageproxy.h"
#include "window/strokedata.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

void FullBrush(KelImage& brush, u32 w, u32 h, u8 value) {
    brush.Create(w, h, PF_GRAY8);
    for (u32 y = 0; y < h; ++y)
        for (u32 x = 0; x < w; ++x) brush.Row(i32(y))[x] = value;
}

TEST(BrushOutline, FullThreeByThreeBrushHasItsEdgeBitsOnTheBorderPixels) {
    KelImage brush;
    FullBrush(brush, 3, 3, 255);
    KelImage edges;
    // The edge image is one pixel larger on each side than the brush, so brush pixel (0, 0) lands
    // at (1, 1) and a 3x3 brush gives 5x5.
    MakeBrushEdgeBits(brush, edges);
    ASSERT_EQ(edges.width, 5u);
    ASSERT_EQ(edges.height, 5u);
    // 1 left, 2 top, 4 right, 8 bottom; the border and the middle carry none.
    const u32 expected[5][5] = {
        {0, 0, 0, 0, 0}, {0, 3, 2, 6, 0}, {0, 1, 0, 4, 0}, {0, 9, 8, 12, 0}, {0, 0, 0, 0, 0}};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(edges.GetPixel(x, y), expected[y][x]) << x << "," << y;

    const auto outline = MakeBrushOutline(brush);
    ASSERT_EQ(outline->width, 5u);
    ASSERT_EQ(outline->height, 5u);
    // Row 1 codes as five runs of one pixel each: 0, 3, 2, 6, 0, then the end mark.
    const std::vector<u32> row1(outline->rows[1], outline->rows[1] + 11);
    // Each run is a pair, its length first and its edge bits second. Five pairs and the closing 0
    // make the 11 values copied above.
    EXPECT_EQ(row1, (std::vector<u32>{1, 0, 1, 3, 1, 2, 1, 6, 1, 0, 0}));
    const std::vector<u32> row0(outline->rows[0], outline->rows[0] + 3);
    // Equal neighbours share a run: the five empty pixels code as the pair 5, 0, followed by the
    // end mark.
    EXPECT_EQ(row0, (std::vector<u32>{5, 0, 0}));
}

TEST(BrushOutline, ValuesBelowTheThresholdAreEmpty) {
    KelImage brush;
    FullBrush(brush, 3, 1, 255);
    brush.Row(0)[1] = kBrushOutlineThreshold - 1; // a gap in the middle
    KelImage edges;
    MakeBrushEdgeBits(brush, edges);
    // With the gap beside it and a brush one pixel high, the pixel has no solid neighbour and
    // carries all four bits: 1 + 2 + 4 + 8 = 15.
    EXPECT_EQ(edges.GetPixel(1, 1), 1u | 2u | 4u | 8u);
    EXPECT_EQ(edges.GetPixel(2, 1), 0u);
    EXPECT_EQ(edges.GetPixel(3, 1), 15u);
    // The threshold itself counts as solid. With the gap closed the left pixel loses its right
    // bit, and the middle one keeps just top and bottom.
    brush.Row(0)[1] = kBrushOutlineThreshold;
    MakeBrushEdgeBits(brush, edges);
    EXPECT_EQ(edges.GetPixel(1, 1), 1u | 2u | 8u);
    EXPECT_EQ(edges.GetPixel(2, 1), 2u | 8u);
}

// The rule written out pixel by pixel, for comparison with the row-pointer version.
void ReferenceEdgeBits(const KelImage& brush, std::vector<u32>& out, u32& w, u32& h) {
    w = brush.width + 2;
    h = brush.height + 2;
    // The solid map has an empty frame one pixel wide, so the four neighbour lookups below stay
    // inside the vector even for pixels on the brush's border.
    std::vector<u32> solid(size_t(w) * h, 0);
    for (u32 y = 0; y < brush.height; ++y)
        for (u32 x = 0; x < brush.width; ++x)
            solid[(y + 1) * w + x + 1] = brush.GetPixel(i32(x), i32(y)) >= kBrushOutlineThreshold;
    out.assign(size_t(w) * h, 0);
    for (u32 y = 1; y + 1 < h; ++y)
        for (u32 x = 1; x + 1 < w; ++x) {
            // An empty pixel keeps 0 even beside a solid one: the outline belongs to the brush's
            // own border pixels, not to those around it.
            if (!solid[y * w + x]) continue;
            u32 bits = 0;
            if (!solid[y * w + x - 1]) bits |= 1;
            if (!solid[(y - 1) * w + x]) bits |= 2;
            if (!solid[y * w + x + 1]) bits |= 4;
            if (!solid[(y + 1) * w + x]) bits |= 8;
            out[y * w + x] = bits;
        }
}

TEST(BrushOutline, MatchesThePlainRuleOnRandomBrushes) {
    std::mt19937 random(5);
    // One pixel, single columns and single rows are included because their pixels are border on
    // opposite sides at once.
    for (const auto& [bw, bh] : std::vector<std::pair<u32, u32>>{{1, 1}, {1, 7}, {7, 1}, {13, 5}, {31, 29}}) {
        KelImage brush(bw, bh, PF_GRAY8);
        for (u32 y = 0; y < bh; ++y)
            for (u32 x = 0; x < bw; ++x) brush.Row(i32(y))[x] = u8(random() % 40);
        KelImage edges;
        MakeBrushEdgeBits(brush, edges);
        std::vector<u32> expected;
        u32 w = 0, h = 0;
        ReferenceEdgeBits(brush, expected, w, h);
        ASSERT_EQ(edges.width, w);
        ASSERT_EQ(edges.height, h);
        for (u32 y = 0; y < h; ++y)
            for (u32 x = 0; x < w; ++x)
                ASSERT_EQ(edges.GetPixel(i32(x), i32(y)), expected[y * w + x])
                    << bw << "x" << bh << " " << x << "," << y;
    }
}

TEST(BrushOutline, DrawsTheBrushBorderAtTwiceItsSize) {
    KelImage brush;
    FullBrush(brush, 3, 3, 255);
    const auto outline = MakeBrushOutline(brush);
    KelImage canvas(12, 12, PF_RGB32);
    canvas.Fill(0, DM_COPY);
    // The outline is 5x5 and the box 10x10, so one outline pixel covers two canvas pixels each
    // way.
    const IntRect box(0, 0, 10, 10);
    outline->DrawOutline(&canvas, 0x888888, &box);
    // Pixel column 1 of 5 scales to x 2 .. 4: the left edge of the brush is the line x = 2 from y 2 to 8.
    EXPECT_EQ(canvas.GetPixelARGB(2, 2) & 0xFFFFFF, 0x888888u);
    EXPECT_EQ(canvas.GetPixelARGB(2, 7) & 0xFFFFFF, 0x888888u);
    // The brush's last column and row have index 3 in the outline and scale to 6 .. 8, so their
    // right and bottom edge lines meet at (8, 8).
    EXPECT_EQ(canvas.GetPixelARGB(8, 8) & 0xFFFFFF, 0x888888u);
    EXPECT_EQ(canvas.GetPixelARGB(5, 5) & 0xFFFFFF, 0u); // inside stays empty
    EXPECT_EQ(canvas.GetPixelARGB(1, 1) & 0xFFFFFF, 0u); // the empty border draws nothing
}

// Images of a fixed size, with every lock and unlock recorded.
class FakeImages : public DocumentImages {
public:
    // The lock is counted even when the answer is null. That lets a test see whether a failed
    // mapping is still paired with its unlock.
    KelImage* LockImage(int kind, int, int) override {
        calls.push_back("lock " + std::to_string(kind));
        ++locks[kind];
        return kind == missing ? nullptr : &image;
    }
    void UnlockImage(int kind) override {
        calls.push_back("unlock " + std::to_string(kind));
        --locks[kind];
        // Stays set once a kind has been unlocked more often than locked, even if a later lock
        // brings the count back to zero.
        if (locks[kind] < 0) negative = true;
    }
    void UnmapImages() override { calls.push_back("unmap"); }

    KelImage image{64, 48, PF_RGB32};
    std::vector<std::string> calls;
    std::map<int, int> locks;
    bool negative = false;
    int missing = -1;
};

TEST(ImageProxy, LearnsTheSizeByOneMappingOfTheOriginal) {
    FakeImages images;
    ImageProxy proxy(images, "a.jpg");
    EXPECT_EQ(proxy.GetWidth(), 64);
    EXPECT_EQ(proxy.GetHeight(), 48);
    EXPECT_EQ(proxy.GetWidth(), 64);
    // Three size queries cost one lock and one unlock, so the proxy keeps the size after the first
    // and does not hold the image.
    EXPECT_EQ(images.calls, (std::vector<std::string>{"lock 0", "unlock 0"}));
    EXPECT_EQ(proxy.GetName(), "a.jpg");
}

TEST(ImageProxy, NestedMappingsOfDifferentKindsReleaseTheirOwnKind) {
    FakeImages images;
    ImageProxy proxy(images, "a.jpg");
    ASSERT_NE(proxy.Map(IMAGE_ORIGINAL), nullptr);
    ASSERT_NE(proxy.Map(IMAGE_COMPOSITED), nullptr);
    proxy.Unmap();
    proxy.Unmap();
    proxy.Unmap(); // one too many does nothing
    // The mappings come off in reverse order, the latest first. Releasing by a single remembered
    // kind would unlock 2 twice and leave 0 locked.
    EXPECT_EQ(images.calls, (std::vector<std::string>{"lock 0", "lock 2", "unlock 2", "unlock 0"}));
    EXPECT_FALSE(images.negative);
    // The last kind mapped is the composited one.
    proxy.Map(IMAGE_LAST_MAPPED);
    EXPECT_EQ(images.calls.back(), "lock 2");
    proxy.Unmap();
    EXPECT_EQ(images.calls.back(), "unlock 2");
}

TEST(ImageProxy, AFailedMappingIsStillReleasedAndTeachesNoSize) {
    FakeImages images;
    images.missing = IMAGE_RESULT;
    ImageProxy proxy(images, "a.jpg");
    EXPECT_EQ(proxy.Map(IMAGE_RESULT), nullptr);
    proxy.Unmap();
    // Map answered null, yet the lock had been counted, so the count is back at 0 only because
    // Unmap released it all the same.
    EXPECT_EQ(images.locks[IMAGE_RESULT], 0);
    // The size query maps the original, which this fake does provide. Had the failed mapping of
    // the result stored a size, 64 would not come out here.
    EXPECT_EQ(proxy.GetWidth(), 64); // still learnt from the original
    proxy.SetNone();
    EXPECT_EQ(proxy.GetName(), "none");
}

TEST(ImageProxy, DestroyingTheHandleUnmapsTheDocumentImages) {
    FakeImages images;
    { ImageProxy proxy(images, "a.jpg"); }
    // Nothing was mapped through this handle, so the list holds no lock or unlock; the destructor
    // asks for the unmapping regardless.
    EXPECT_EQ(images.calls, (std::vector<std::string>{"unmap"}));
}

TEST(StrokeData, PrintsTheSegment) {
    testing::internal::CaptureStdout();
    StrokeData(10, 20, 10, 20, false, true, 255, 255).Print();
    StrokeData(1, 2, 3, 4, true, false, 7, 9).Print();
    // The fifth argument prints "inverted" and the sixth "startline". A flag that is off leaves
    // its surrounding spaces in place, hence the runs of blanks in the expected text.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "stroke 10,20 - 10,20   startline  pressure1 255 pressure2 255\n"
              "stroke 1,2 - 3,4  inverted   pressure1 7 pressure2 9\n");
}

} // namespace
