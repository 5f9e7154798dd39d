/*
 * Checks an ordered dither against a slow version that recomputes everything for each pixel.
 * LiteralRank counts a position's place in the filling order, and LiteralDither compares it with
 * the brightness of the pixel's cell to pick the light or the dark colour. The tests first pin the
 * rank tables, then run the filter on hand-made and random pictures, whole and by rectangle, and
 * last check how a rectangle grows to whole cells.
 */
#include "gfxlib/filters/light/dither.h"

#include "../pixelcases.h"
#include "gfxlib/accessor.h"

namespace {

// The rank of (col, row): how many positions come before it in the matrix's filling order.
float LiteralRank(int matrix, int s, int col, int row) {
    if (matrix == Tal_Dither::kHorizontal) return float(row * s + col);
    if (matrix == Tal_Dither::kVertical) return float(col * s + row);
    int before = 0;
    for (int r = 0; r < s; r++)
        for (int c = 0; c < s; c++)
            if (c + r < col + row || (c + r == col + row && c < col)) before++;
    return float(before);
}

// Each pixel from the mean of its whole cell in the image's grid, pixels past the edges mirrored.
Picture LiteralDither(const Picture& in, const IntRect& r, int matrix, int s, u32 dark, u32 light) {
    // The filler marks pixels outside r, which the filter's output must hold there too.
    Picture out{in.w, in.h, std::vector<u32>(in.px.size(), 0x5A5A5A5Au)};
    for (int y = r.y; y < r.y + r.h; y++)
        for (int x = r.x; x < r.x + r.w; x++) {
            // Cells are anchored at the picture's corner, not at r: with s = 5, x = 7 belongs to
            // the cell starting at 5.
            const int cx = x / s * s, cy = y / s * s;
            int sum = 0;
            for (int j = 0; j < s; j++)
                for (int i = 0; i < s; i++) {
                    const u32 p = in.at(MapEdgeCoordinate(cx + i, in.w, EDGE_MIRROR),
                                        MapEdgeCoordinate(cy + j, in.h, EDGE_MIRROR));
                    // Each pixel's mean is cut to a whole number before it is summed: 255, 255,
                    // 254 counts as 254.
                    sum += int(float(Byte(p, 0) + Byte(p, 1) + Byte(p, 2)) / 3.0f);
                }
            const float v = float(sum) / 255.0f;
            // v runs from 0 to s x s. A white cell gives s x s, above the highest rank s x s - 1,
            // so it is all light; a black one gives 0, which is not above rank 0, so it is all
            // dark.
            out.at(x, y) = v * v / float(s * s) > LiteralRank(matrix, s, x - cx, y - cy) ? light : dark;
        }
    return out;
}

TEST(Dither, RankMatrices) {
    // Ranks are listed row by row, at col + s * row: the 2 here is column 1 of row 0.
    EXPECT_EQ(DitherRanks(Tal_Dither::kPyramid, 2), (std::vector<float>{0, 2, 1, 3}));
    EXPECT_EQ(DitherRanks(Tal_Dither::kPyramid, 3), (std::vector<float>{0, 2, 5, 1, 4, 7, 3, 6, 8}));
    EXPECT_EQ(DitherRanks(Tal_Dither::kHorizontal, 2), (std::vector<float>{0, 1, 2, 3}));
    EXPECT_EQ(DitherRanks(Tal_Dither::kVertical, 3), (std::vector<float>{0, 3, 6, 1, 4, 7, 2, 5, 8}));
    for (int m = 0; m < 3; m++)
        for (int s : {2, 5, 20}) {
            const std::vector<float> rank = DitherRanks(m, s);
            for (int row = 0; row < s; row++)
                for (int col = 0; col < s; col++)
                    ASSERT_EQ(rank[size_t(col + s * row)], LiteralRank(m, s, col, row)) << m << " " << s;
        }
}

TEST(Dither, TwoByTwoCells) {
    FilterUnderTest<Tal_Dither> t;
    t.host.params->SetInt(Tal_Dither::kSize, 2);
    t.host.params->SetInt(Tal_Dither::kDark, i32(0xFF102030u));
    t.host.params->SetInt(Tal_Dither::kLight, i32(0x80F0E0D0u));
    // Cells of grey 128, white, black: 4 x 128 / 255 squared over 4 is 1.0079, above ranks 0 and 1.
    Picture in{6, 2, {}};
    for (u32 v : {0xFF808080u, 0xFFFFFFFFu, 0xFF000000u})
        for (int i = 0; i < 2; i++) in.px.push_back(v);
    in.px.insert(in.px.end(), in.px.begin(), in.px.end());
    const u32 D = 0xFF102030u, L = 0x80F0E0D0u;
    // No matrix is set, and the expected rows follow the horizontal order: grey passes ranks 0 and
    // 1 in the first row and fails 2 and 3 in the second. White reaches 4 and passes all four.
    EXPECT_EQ(t.Run(in).px, (std::vector<u32>{L, L, L, L, D, D, D, D, L, L, D, D}));
}

TEST(Dither, EveryPixelFromItsWholeCell) {
    u32 seed = 3;
    for (int matrix = 0; matrix < 3; matrix++)
        for (int s : {2, 3, 5, 20}) {
            FilterUnderTest<Tal_Dither> t;
            t.host.params->SetInt(Tal_Dither::kMatrix, matrix);
            t.host.params->SetInt(Tal_Dither::kSize, s);
            t.host.params->SetInt(Tal_Dither::kDark, i32(0x11223344u));
            t.host.params->SetInt(Tal_Dither::kLight, i32(0xFFEEDDCCu));
            for (auto [w, h] : EdgeSizes()) {
                const Picture in = RandomPicture(seed++, w, h, 0xFFFFFFFFu);
                const IntRect all(0, 0, w, h);
                ASSERT_EQ(t.Run(in).px, LiteralDither(in, all, matrix, s, 0x11223344u, 0xFFEEDDCCu).px)
                    << matrix << " size " << s << " " << w << "x" << h;
            }
            // A rectangle starting and ending inside cells still uses the whole cells.
            const Picture in = RandomPicture(seed++, 61, 47, 0xFFFFFFFFu);
            const IntRect r(7, 4, 41, 33);
            ASSERT_EQ(t.Run(in, r).px, LiteralDither(in, r, matrix, s, 0x11223344u, 0xFFEEDDCCu).px)
                << matrix << " size " << s;
        }
}

TEST(Dither, CellRectangleIsWhole) {
    // Columns 7 to 47 widen to 5 to 49, and rows 4 to 36 to 0 to 39. A rectangle already on cell
    // borders stays as it is.
    EXPECT_EQ(DitherCellRect(IntRect(7, 4, 41, 33), 5), IntRect(5, 0, 45, 40));
    EXPECT_EQ(DitherCellRect(IntRect(0, 0, 10, 10), 5), IntRect(0, 0, 10, 10));
}

} // namespace
