/*
 * Checks that the crystallize filter paints each region in the one input colour found under the
 * region's point, and that the region map is reused until the region count or the rectangle's size
 * changes. The tests read the map through the filter after a run, since running is what builds it.
 * The layout has to be reproducible from count and size, which lets separate filter objects be
 * compared pixel by pixel.
 */
#include "gfxlib/filters/region/crystallize.h"

#include "../filterrun.h"
#include "gfxlib/filterdescription.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(Crystallize, DescriptionDeclaresTheRegionCount) {
    const FilterDescription d(FilterPixelCrystalize::FilterDescriptionText);
    EXPECT_EQ(d.id, 0x100C);
    EXPECT_STREQ(d.name.Text(), "Crystallize");
    FilterParams p(d.params.Text());
    ASSERT_EQ(p.GetCount(), 1);
    EXPECT_EQ(p.GetIntByName("Regions", 0), 5000);
}

TEST(Crystallize, EveryPixelTakesTheColourUnderItsRegionsPoint) {
    const struct {
        int regions, w, h;
    } cases[] = {{100, 10, 10}, {100, 120, 90}, {400, 64, 200}, {5000, 150, 150}};
    // The first case asks for as many regions as there are pixels, so it skips the last check; the
    // 5000 case just qualifies, with 20000 against 22500 pixels.
    for (const auto& c : cases) {
        FilterUnderTest<FilterPixelCrystalize> t;
        t.host.params->SetInt("Regions", c.regions);
        const Picture in = RandomPicture(u32(c.w), c.w, c.h);
        const Picture out = t.Run(in);
        const auto& f = static_cast<FilterPixelCrystalize&>(*t.filter);
        const std::vector<u32>& points = f.Map().Points();
        std::set<u32> colours;
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++) {
                // A map entry is an index into the flat list of points, where x sits at v and y at
                // v + 1. Zero is no valid entry, so it would mean a pixel without a region.
                const u32 v = f.Map().Row(y)[x];
                ASSERT_NE(v, 0u) << x << "," << y;
                ASSERT_EQ(out.at(x, y), in.at(int(points[v]), int(points[v + 1]))) << x << "," << y;
                colours.insert(out.at(x, y));
            }
        // An upper bound, not an equality, because two points can lie on equal colours and a
        // region may own no pixel.
        EXPECT_LE(colours.size(), size_t(c.regions));
        // Regions, not noise: far fewer colours than pixels where there are far fewer regions.
        if (size_t(c.regions) * 4 <= size_t(c.w) * size_t(c.h)) {
            EXPECT_LT(colours.size() * 4, size_t(c.w) * size_t(c.h));
        }
    }
}

TEST(Crystallize, RectangleGetsItsOwnRegions) {
    FilterUnderTest<FilterPixelCrystalize> whole, part;
    whole.host.params->SetInt("Regions", 150);
    part.host.params->SetInt("Regions", 150);
    const Picture in = RandomPicture(12, 80, 60);
    const IntRect r(11, 7, 40, 30);
    // The crop holds just the rectangle's pixels. Equal results mean that the layout depends on
    // the rectangle's size, not its position, and that no colour comes from outside it.
    Picture crop{r.w, r.h, std::vector<u32>(size_t(r.w) * size_t(r.h))};
    for (int y = 0; y < r.h; y++)
        for (int x = 0; x < r.w; x++) crop.at(x, y) = in.at(r.x + x, r.y + y);
    const Picture alone = whole.Run(crop);
    const Picture out = part.Run(in, r);
    for (int y = 0; y < in.h; y++)
        for (int x = 0; x < in.w; x++) {
            const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
            ASSERT_EQ(out.at(x, y), inside ? alone.at(x - r.x, y - r.y) : 0x5A5A5A5Au) << x << "," << y;
        }
}

TEST(Crystallize, KeepsItsMapWhileCountAndSizeStay) {
    FilterUnderTest<FilterPixelCrystalize> t;
    t.host.params->SetInt("Regions", 200);
    const auto& f = static_cast<FilterPixelCrystalize&>(*t.filter);
    const Picture a = RandomPicture(1, 50, 40), b = RandomPicture(2, 50, 40);
    const Picture first = t.Run(a);
    EXPECT_EQ(f.Map().BuildCount(), 1);
    // Other pixels, same size: the same regions, coloured from the new picture.
    t.Run(b);
    EXPECT_EQ(f.Map().BuildCount(), 1);
    EXPECT_EQ(t.Run(a).px, first.px);
    EXPECT_EQ(f.Map().BuildCount(), 1);
    t.host.params->SetInt("Regions", 201);
    t.Run(a);
    EXPECT_EQ(f.Map().BuildCount(), 2);
    // One column narrower with the count still 201: the rectangle's size decides, although the
    // picture is the same.
    t.Run(a, IntRect(0, 0, 49, 40));
    EXPECT_EQ(f.Map().BuildCount(), 3);
    // Back to the first settings: the same layout as before, from a fresh build.
    t.host.params->SetInt("Regions", 200);
    EXPECT_EQ(t.Run(a).px, first.px);
    // A new filter with no earlier builds must give the same picture, so the layout can't depend
    // on what a filter ran before.
    FilterUnderTest<FilterPixelCrystalize> other;
    other.host.params->SetInt("Regions", 200);
    EXPECT_EQ(other.Run(a).px, first.px);
}

} // namespace
