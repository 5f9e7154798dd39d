/*
 * Checks the user pixel plot filter against the stage it drives and against a plain reference. A
 * run translates the grid, Brightness and Ambient into the stage's radii, multiplier and offset,
 * which stay readable in the stage's host afterwards. Further tests compare a rectangle and whole
 * pictures with the reference, follow the arithmetic at the dark end, and repeat runs to show that
 * no state carries over.
 */
#include "gfxlib/filters/region/userpixelplot.h"

#include "../filterrun.h"
#include "gfxlib/filterdescription.h"
#include "pixelplotreference.h"

#include <gtest/gtest.h>

namespace {

TEST(Embroidery, DescriptionDeclaresGridBrightnessAndAmbient) {
    const FilterDescription d(FilterUserPixelPlot::FilterDescriptionText);
    EXPECT_EQ(d.id, 0x101E);
    EXPECT_STREQ(d.name.Text(), "Negative");
    FilterParams p(d.params.Text());
    ASSERT_EQ(p.GetCount(), 4);
    EXPECT_EQ(p.GetIntByName("Grid Width", 0), 4);
    EXPECT_EQ(p.GetIntByName("Grid Height", 0), 4);
    EXPECT_EQ(p.GetIntByName("Brightness", 0), 15);
    EXPECT_EQ(p.GetIntByName("Ambient", 0), 0);
}

TEST(Embroidery, PassesGridBrightnessAndAmbientToThePlotStage) {
    // Multiply is Brightness x 0.08 and Add is Ambient x 2.56: 15 gives 1.2, 100 gives 8.0 and
    // -100 gives -256. The unequal grid sizes would show the two radii swapped.
    const struct {
        int gw, gh, brightness, ambient;
        double multiply, add;
    } cases[] = {
        {4, 4, 15, 0, 1.2, 0.0},
        {7, 3, 15, -100, 1.2, -256.0},
        {1, 32, 100, 100, 8.0, 256.0},
        // 1 x 0.08 is below the stage's range, which starts at 0.1.
        {32, 1, 1, -1, 0.1, -2.56},
    };
    FilterUnderTest<FilterUserPixelPlot> t;
    auto& embroidery = static_cast<FilterUserPixelPlot&>(*t.filter);
    ASSERT_NE(embroidery.Stage(), nullptr);
    FilterParams& sub = *embroidery.Stage()->host->params;
    const Picture in = RandomPicture(1, 9, 9);
    for (const auto& c : cases) {
        t.host.params->SetInt("Grid Width", c.gw);
        t.host.params->SetInt("Grid Height", c.gh);
        t.host.params->SetInt("Brightness", c.brightness);
        t.host.params->SetInt("Ambient", c.ambient);
        t.Run(in);
        EXPECT_EQ(sub.GetIntByName("Radius X", 0), c.gw);
        EXPECT_EQ(sub.GetIntByName("Radius Y", 0), c.gh);
        // The factors have no exact binary form, so the products are compared within a small
        // tolerance.
        EXPECT_NEAR(sub.GetDoubleByName("Multiply", 0), c.multiply, 1e-12);
        EXPECT_NEAR(sub.GetDoubleByName("Add", 0), c.add, 1e-12);
    }
}

TEST(Embroidery, IsThePixelPlotOfTheRectangle) {
    FilterUnderTest<FilterUserPixelPlot> t;
    t.host.params->SetInt("Grid Width", 5);
    t.host.params->SetInt("Grid Height", 3);
    t.host.params->SetInt("Brightness", 20);
    t.host.params->SetInt("Ambient", -10);
    const Picture in = RandomPicture(4, 60, 44);
    const IntRect r(3, 6, 47, 31);
    Picture crop{r.w, r.h, std::vector<u32>(size_t(r.w) * size_t(r.h))};
    for (int y = 0; y < r.h; y++)
        for (int x = 0; x < r.w; x++) crop.at(x, y) = in.at(r.x + x, r.y + y);
    // Computed from the crop alone with the stage's values, 1.6 and -25.6, so the filter may use
    // neither pixels nor coordinates from outside the rectangle.
    const std::vector<u32> expected =
        PlainPixelPlot(crop.px, r.w, r.h, PixelPlotSettings{5, 3, 20 * 0.08, -10 * 2.56});
    const Picture out = t.Run(in, r);
    for (int y = 0; y < in.h; y++)
        for (int x = 0; x < in.w; x++) {
            const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
            ASSERT_EQ(out.at(x, y),
                      inside ? expected[size_t(y - r.y) * size_t(r.w) + size_t(x - r.x)] : 0x5A5A5A5Au)
                << x << "," << y;
        }
}

TEST(Embroidery, DarkestAmbientLeavesOnlyTheBrightestBytes) {
    // Ambient -100 subtracts 256: with Brightness 15 (x 1.2) a byte survives only from 214 up, and
    // with Brightness 12 (x 0.96) none does.
    FilterUnderTest<FilterUserPixelPlot> t;
    // Only Ambient is set: the reference below relies on the declared defaults, a 4 x 4 grid and
    // Brightness 15.
    t.host.params->SetInt("Ambient", -100);
    const Picture white{8, 8, std::vector<u32>(64, 0xFFFFFFFFu)};
    // 160 x 1.2 - 256 is -64, so these bytes end at 0, while 255 x 1.2 - 256 leaves 50 in the
    // white picture.
    const Picture grey{8, 8, std::vector<u32>(64, 0xFFA0A0A0u)};
    const Picture out = t.Run(white);
    const std::vector<u32> expected = PlainPixelPlot(white.px, 8, 8, PixelPlotSettings{4, 4, 1.2, -256.0});
    EXPECT_EQ(out.px, expected);
    bool anyLit = false;
    // Alpha is masked out, so a lit pixel needs at least one colour byte above 0.
    for (u32 p : out.px) anyLit |= (p & 0xFFFFFF) != 0;
    EXPECT_TRUE(anyLit);
    for (u32 p : t.Run(grey).px) EXPECT_EQ(p, 0u);
    t.host.params->SetInt("Brightness", 12);
    for (u32 p : t.Run(white).px) EXPECT_EQ(p, 0u);
}

TEST(Embroidery, SameInputAndParametersGiveTheSameBytes) {
    FilterUnderTest<FilterUserPixelPlot> a, b;
    const Picture in = RandomPicture(5, 41, 39);
    const Picture first = a.Run(in);
    EXPECT_EQ(a.Run(in).px, first.px);
    EXPECT_EQ(b.Run(in).px, first.px);
}

} // namespace
