/*
 * Checks that the "Original" filter copies its input unchanged, alpha included, and leaves output
 * pixels outside the requested rectangle alone.
 */
#include "gfxlib/filters/basic/none.h"

#include "../filterrun.h"
#include "gfxlib/filterdescription.h"

#include <gtest/gtest.h>

namespace {

TEST(Original, DescribesItselfWithoutParameters) {
    const FilterDescription d(Mer_None::FilterDescriptionText);
    EXPECT_EQ(d.id, 0x9000);
    EXPECT_STREQ(d.name.Text(), "Original");
    EXPECT_STREQ(d.params.Text(), "");
    EXPECT_EQ(d.inputNames.Count(), 1u);
}

TEST(Original, GivesThePictureBackByteForByteAlphaIncluded) {
    FilterUnderTest<Mer_None> t;
    // Random alpha as well: nothing may be made opaque or premultiplied.
    for (auto [w, h] : {std::pair{1, 1}, std::pair{37, 23}, std::pair{256, 3}}) {
        const Picture in = RandomPicture(u32(w * h), w, h, 0xFFFFFFFFu);
        EXPECT_EQ(t.Run(in).px, in.px) << w << "x" << h;
    }
}

TEST(Original, WritesOnlyTheRectangle) {
    FilterUnderTest<Mer_None> t;
    const Picture in = RandomPicture(4, 30, 20, 0xFFFFFFFFu);
    // Starts away from the origin and ends before the far edges, so a stray write on any of the
    // four sides shows up.
    const IntRect r(5, 3, 17, 11);
    const Picture out = t.Run(in, r);
    for (int y = 0; y < in.h; y++)
        for (int x = 0; x < in.w; x++) {
            // The far edges are exclusive: columns 5 .. 21 and rows 3 .. 13 are copied, the rest
            // keeps the 0x5A5A5A5A marker.
            const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
            EXPECT_EQ(out.at(x, y), inside ? in.at(x, y) : 0x5A5A5A5Au) << x << "," << y;
        }
}

} // namespace
