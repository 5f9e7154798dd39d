/*
 * Runs the maximum, minimum and circular rank filters and holds their output, byte for byte,
 * against a plain sort of the values under the shape. PlainRank takes a shape and an index into
 * the sorted values, so one reference serves all three: the last index for the maximum, 0 for the
 * minimum, and a percentage of the way between for the circular rank. The remaining tests pin ids
 * and names, shape sizes and rank indices, and results that are known without the reference.
 */
#include "../pixelcases.h"
#include "gfxlib/accessor.h"
#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/rank/circlerank.h"
#include "gfxlib/filters/rank/rankmax.h"
#include "gfxlib/filters/rank/rankmin.h"

#include <algorithm>

namespace {

// Each byte the rank-th of the bytes under the shape, edges mirrored, by sorting.
Picture PlainRank(const Picture& in, const RankShape& s, int rank) {
    Picture out{in.w, in.h, std::vector<u32>(in.px.size())};
    std::vector<u8> values;
    for (int y = 0; y < in.h; y++)
        for (int x = 0; x < in.w; x++) {
            u32 word = 0;
            for (int c = 0; c < 4; c++) {
                // The four bytes are ranked apart, alpha included, so one output pixel can combine
                // bytes from different input pixels.
                values.clear();
                for (int r = 0; r < s.height; r++)
                    for (int q = 0; q < s.width; q++)
                        if (s.flags[size_t(r * s.width + q)]) {
                            // The origin is minus half the size: a shape 5 wide covers x - 2 to x
                            // + 2. Mirroring brings back coordinates outside the picture, which
                            // even the middle pixel needs when the picture is smaller than the
                            // shape.
                            const int sx = MapEdgeCoordinate(x + s.originX + q, in.w, EDGE_MIRROR);
                            const int sy = MapEdgeCoordinate(y + s.originY + r, in.h, EDGE_MIRROR);
                            values.push_back(u8(Byte(in.at(sx, sy), c)));
                        }
                std::sort(values.begin(), values.end());
                // The rank must lie in 0 to s.count - 1, as values holds one entry per set flag
                // and nothing checks the index.
                word |= u32(values[size_t(rank)]) << (8 * c);
            }
            out.at(x, y) = word;
        }
    return out;
}

TEST(Rank, Records) {
    struct Case {
        const char* text;
        int id;
        const char* name;
    };
    const Case cases[] = {{Mer_RankMax::FilterDescriptionText, 0x9728, "Maximum"},
                          {Mer_RankMin::FilterDescriptionText, 0x9720, "Minimum"},
                          {Mer_CircleRank::FilterDescriptionText, 0x9710, "Circular Rank"}};
    for (const Case& c : cases) {
        const FilterDescription d(c.text);
        EXPECT_EQ(d.id, c.id);
        EXPECT_STREQ(d.name.Text(), c.name);
    }
}

TEST(Rank, RankIndexOfEachFilter) {
    FilterUnderTest<Mer_RankMax> max;
    FilterUnderTest<Mer_RankMin> min;
    FilterUnderTest<Mer_CircleRank> circle;
    // The pixels don't matter here. The runs come first because shape and index are read from the
    // filter as its last run left them.
    const Picture one{3, 3, std::vector<u32>(9)};
    max.Run(one);
    min.Run(one);
    circle.Run(one);
    auto& mx = static_cast<Mer_RankMax&>(*max.filter);
    auto& cr = static_cast<Mer_CircleRank&>(*circle.filter);
    EXPECT_EQ(mx.Shape().count, 21);
    EXPECT_EQ(mx.RankIndex(), 20);
    EXPECT_EQ(static_cast<Mer_RankMin&>(*min.filter).RankIndex(), 0);
    // Radius 2: a 13-pixel disc, median 6; radius 2.5 with rank 50 gives index 10.
    EXPECT_EQ(cr.Shape().count, 13);
    // The index is (count - 1) * rank / 100 in integers: 12 * 50 / 100 = 6 here, and 20 * 50 / 100
    // = 10 for the 21-pixel disc below.
    EXPECT_EQ(cr.RankIndex(), 6);
    circle.host.params->SetDouble("Radius", 2.5);
    circle.Run(one);
    EXPECT_EQ(cr.Shape().count, 21);
    EXPECT_EQ(cr.RankIndex(), 10);
    // Only the area changes: the shape is rebuilt.
    max.host.params->SetOption("Area", "Square");
    max.Run(one);
    EXPECT_EQ(mx.Shape().count, 25);
}

TEST(Rank, ErosionOfOneBlackPixelIsABlock) {
    FilterUnderTest<Mer_RankMin> t;
    t.host.params->SetDouble("Radius", 1);
    t.host.params->SetOption("Area", "Square");
    Picture in{7, 7, std::vector<u32>(49, 0xFFFFFFFFu)};
    in.at(3, 3) = 0xFF000000u;
    const Picture out = t.Run(in);
    for (int y = 0; y < 7; y++)
        for (int x = 0; x < 7; x++) {
            // A 3 x 3 square reaches the black pixel at (3, 3) from columns and rows 2 to 4. Alpha
            // is 255 everywhere, so its minimum stays 255.
            const bool block = x >= 2 && x <= 4 && y >= 2 && y <= 4;
            EXPECT_EQ(out.at(x, y), block ? 0xFF000000u : 0xFFFFFFFFu) << x << "," << y;
        }
}

// The disc shrinks to one pixel, so the sorted list has a single entry and every byte, random
// alpha included, comes back as it was.
TEST(Rank, CircleOfRadiusZeroIsTheIdentity) {
    FilterUnderTest<Mer_CircleRank> t;
    t.host.params->SetDouble("Radius", 0);
    const Picture in = RandomPicture(2, 13, 9, 0xFFFFFFFFu);
    EXPECT_EQ(t.Run(in).px, in.px);
}

TEST(Rank, WholeFiltersMatchSortingWithMirroredEdges) {
    FilterUnderTest<Mer_RankMax> max;
    FilterUnderTest<Mer_RankMin> min;
    FilterUnderTest<Mer_CircleRank> circle;
    u32 seed = 70;
    for (auto [w, h] : EdgeSizes()) {
        const Picture in = RandomPicture(seed++, w, h, 0xFFFFFFFFu);
        for (const char* area : {"Circular", "Square"}) {
            max.host.params->SetOption("Area", area);
            min.host.params->SetOption("Area", area);
            // No radius is set on the maximum and minimum, so the reference has to use their
            // default of 2.5.
            const RankShape s = BuildRankShape(area[0] == 'C' ? kRankDisc : kRankSquare, 2.5 + 1e-6);
            ASSERT_EQ(max.Run(in).px, PlainRank(in, s, s.count - 1).px) << w << "x" << h << " " << area;
            ASSERT_EQ(min.Run(in).px, PlainRank(in, s, 0).px) << w << "x" << h << " " << area;
        }
        for (int rank : {0, 30, 50, 100}) {
            circle.host.params->SetDouble("Radius", 3.3);
            circle.host.params->SetInt("Rank", rank);
            const RankShape s = BuildRankShape(kRankDisc, 3.3 + 1e-6);
            // Multiplying before dividing matters, and the division truncates: 13 pixels at rank
            // 30 would give 12 * 30 / 100 = 3.
            ASSERT_EQ(circle.Run(in).px, PlainRank(in, s, (s.count - 1) * rank / 100).px)
                << w << "x" << h << " rank " << rank;
        }
    }
    const Picture in = RandomPicture(3, 40, 30, 0xFFFFFFFFu);
    const IntRect r(6, 5, 19, 13);
    const RankShape s = BuildRankShape(kRankDisc, 2.5 + 1e-6);
    // The loop above left the area on Square. Index 20 below is the last of the 21 pixels in the
    // disc.
    max.host.params->SetOption("Area", "Circular");
    // The reference covers the whole picture, so pixels at the rectangle's border must draw on
    // real neighbours outside it, not on mirrored ones.
    const Picture want = PlainRank(in, s, 20), out = max.Run(in, r);
    for (int y = 0; y < in.h; y++)
        for (int x = 0; x < in.w; x++) {
            const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
            ASSERT_EQ(out.at(x, y), inside ? want.at(x, y) : 0x5A5A5A5Au) << x << "," << y;
        }
}

} // namespace
