/*
 * Runs FilterPixelPlot as a whole filter and compares it with PlainPixelPlot on the cropped
 * rectangle. The cell grid starts at the rectangle's corner, so the crop, whose own grid starts at
 * 0, gives the expected pixels. The filter asks for whole cells of input, yet the output stays
 * limited to the rectangle.
 */
#include "gfxlib/filters/region/pixelplot.h"

#include "../filterrun.h"
#include "gfxlib/filterdescription.h"
#include "pixelplotreference.h"

#include <gtest/gtest.h>

namespace {

TEST(PixelPlot, DescriptionDeclaresItsFourParameters) {
    const FilterDescription d(FilterPixelPlot::FilterDescriptionText);
    EXPECT_EQ(d.id, 0x100E);
    EXPECT_STREQ(d.name.Text(), "Pixel Plot");
    FilterParams p(d.params.Text());
    ASSERT_EQ(p.GetCount(), 4);
    EXPECT_EQ(p.GetIntByName("Radius X", 0), 4);
    EXPECT_EQ(p.GetIntByName("Radius Y", 0), 4);
    EXPECT_DOUBLE_EQ(p.GetDoubleByName("Multiply", 0), 1.0);
    EXPECT_DOUBLE_EQ(p.GetDoubleByName("Add", 0), 0.0);
}

TEST(PixelPlot, InputRectangleIsRoundedUpToWholeCells) {
    FilterUnderTest<FilterPixelPlot> t;
    t.host.params->SetInt("Radius X", 4);
    t.host.params->SetInt("Radius Y", 3);
    // Sizes go up to the next multiple of the cell while the corner stays: 10 wide becomes 12 and
    // 7 high becomes 9, but 8 by 9 already fits.
    const struct {
        IntRect in, out;
    } cases[] = {
        {IntRect(3, 2, 10, 7), IntRect(3, 2, 12, 9)},
        {IntRect(0, 0, 8, 9), IntRect(0, 0, 8, 9)},
        {IntRect(5, 1, 1, 1), IntRect(5, 1, 4, 3)},
    };
    for (const auto& c : cases) {
        IntRect r = c.in;
        t.filter->GetInputRect(&r, 0);
        EXPECT_EQ(r.x, c.out.x);
        EXPECT_EQ(r.y, c.out.y);
        EXPECT_EQ(r.w, c.out.w);
        EXPECT_EQ(r.h, c.out.h);
    }
}

TEST(PixelPlot, CellsStartAtTheRectanglesCornerAndUseTheParameters) {
    const PixelPlotSettings table[] = {
        {4, 4, 1.0, 0.0}, {3, 5, 1.2, -20.0}, {7, 2, 0.4, 100.0}, {1, 1, 2.0, 0.0}};
    const Picture in = RandomPicture(9, 50, 40);
    // Neither corner nor size is a multiple of the cells: the last cells are cut short.
    const IntRect r(5, 3, 33, 29);
    const Picture crop = Crop(in, r);
    FilterUnderTest<FilterPixelPlot> t;
    for (const PixelPlotSettings& s : table) {
        t.host.params->SetInt("Radius X", s.radiusX);
        t.host.params->SetInt("Radius Y", s.radiusY);
        t.host.params->SetDouble("Multiply", s.multiply);
        t.host.params->SetDouble("Add", s.add);
        const Picture out = t.Run(in, r);
        // With 4 by 4 cells, 33 by 29 leaves a last column and a last row of cells one pixel
        // thick, whose means must not take in pixels beyond the rectangle.
        const std::vector<u32> expected = PlainPixelPlot(crop.px, crop.w, crop.h, s);
        for (int y = 0; y < in.h; y++)
            for (int x = 0; x < in.w; x++) {
                const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                // Outside the rectangle the output must still hold its fill value.
                const u32 want =
                    inside ? expected[size_t(y - r.y) * size_t(r.w) + size_t(x - r.x)] : 0x5A5A5A5Au;
                ASSERT_EQ(out.at(x, y), want) << x << "," << y << " cells " << s.radiusX << "x" << s.radiusY;
            }
    }
}

TEST(PixelPlot, SameInputAndParametersGiveTheSameBytes) {
    FilterUnderTest<FilterPixelPlot> a, b;
    const Picture in = RandomPicture(2, 61, 45);
    const Picture first = a.Run(in);
    // The second run of a shows that nothing kept from the first one matters; b has no earlier run
    // at all.
    EXPECT_EQ(a.Run(in).px, first.px);
    EXPECT_EQ(b.Run(in).px, first.px);
}

} // namespace
