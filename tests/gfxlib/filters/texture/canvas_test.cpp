/*
 * Checks the canvas filter against a per-channel mix of the picture with a texture read through
 * the host's accessor. The tests cover the description and its defaults, the tiling and the mix at
 * several intensities, the reuse of the loaded texture between runs, and that the nine textures
 * differ from one another. The filter loads its texture during a run, so the accessor is asked for
 * again after each run that matters.
 */
#include "gfxlib/filters/texture/canvas.h"

#include "../filterrun.h"
#include "gfxlib/accessor.h"
#include "gfxlib/filterdescription.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The texture as a picture of its own, read through its accessor.
Picture TexturePicture(ImageAccessor* t) {
    // Rows are read one by one into a buffer without gaps, so the picture's stride equals its
    // width.
    Picture p{t->GetWidth(), t->GetHeight(),
              std::vector<u32>(size_t(t->GetWidth()) * size_t(t->GetHeight()))};
    for (int y = 0; y < p.h; y++) t->GetLine(0, y, p.w, &p.px[size_t(y) * size_t(p.w)]);
    return p;
}

// Opacity runs from 0, which returns a, to 256, which returns b, and alpha is mixed like the
// colours. With x = 200, y = 100 and opacity 94 the result is (32400 + 9400) >> 8 = 163.
u32 MixChannels(u32 a, u32 b, int opacity) {
    u32 out = 0;
    for (int c = 0; c < 32; c += 8) {
        const u32 x = (a >> c) & 255, y = (b >> c) & 255;
        out |= ((x * u32(256 - opacity) + y * u32(opacity)) >> 8) << c;
    }
    return out;
}

TEST(Canvas, DescriptionOffersTheNineTexturesAndAnIntensity) {
    const FilterDescription d(Mer_Canvas::FilterDescriptionText);
    EXPECT_EQ(d.id, 0x9006);
    EXPECT_STREQ(d.name.Text(), "Canvas");
    FilterParams p(d.params.Text());
    ASSERT_EQ(p.GetCount(), 2);
    Strings items;
    p.GetItems(p.FindParam("Texture"), items);
    // A fatal check, because items[0] is read next.
    ASSERT_EQ(items.Count(), 9u);
    EXPECT_STREQ(items[0].Text(), "Canvas 1");
    EXPECT_EQ(p.GetIntByName("Texture", 0), 0);
    EXPECT_EQ(p.GetIntByName("Intensity", 0), 90);
}

TEST(Canvas, IntensityMixesTextureRepeatedFromTheTopLeftCorner) {
    FilterUnderTest<Mer_Canvas> t;
    t.host.params->SetInt("Texture", 4);
    // Larger than the texture both ways, so it repeats; a rectangle that does not start at 0 still
    // takes the texture pixel under the picture's own coordinates.
    ImageAccessor* texture = t.host.GetTextureImage(4, 0, 0);
    ASSERT_NE(texture, nullptr);
    const Picture tex = TexturePicture(texture);
    ASSERT_GT(tex.w, 0);
    // Two texture widths plus 37 leave room for a rectangle that crosses two vertical seams.
    const int w = tex.w * 2 + 37, h = tex.h + 29;
    const Picture in = RandomPicture(3, w, h, 0xFFFFFFFFu);
    // Runs from tex.w - 5 to 2 * tex.w + 15, so it crosses the seams at tex.w and 2 * tex.w;
    // downwards it crosses the one at tex.h.
    const IntRect r(tex.w - 5, 3, tex.w + 20, h - 3);
    for (int intensity : {0, 1, 37, 90, 100}) {
        t.host.params->SetInt("Intensity", intensity);
        // Integer division truncates: 1 gives 2, 37 gives 94, 90 gives 230, and 100 gives exactly
        // 256, the pure texture.
        const int opacity = intensity * 256 / 100;
        const Picture out = t.Run(in, r);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                const u32 want =
                    inside ? MixChannels(in.at(x, y), tex.at(x % tex.w, y % tex.h), opacity) : 0x5A5A5A5Au;
                ASSERT_EQ(out.at(x, y), want) << x << "," << y << " intensity " << intensity;
            }
        if (intensity == 0) {
            // Nothing of the texture: the picture itself, alpha included.
            for (int y = r.y; y < r.y + r.h; y++)
                for (int x = r.x; x < r.x + r.w; x++) ASSERT_EQ(out.at(x, y), in.at(x, y));
        }
        if (intensity == 100) {
            for (int y = r.y; y < r.y + r.h; y++)
                for (int x = r.x; x < r.x + r.w; x++) ASSERT_EQ(out.at(x, y), tex.at(x % tex.w, y % tex.h));
        }
    }
    // The accessor is held until here, while tex is a copy and does not depend on it.
    GfxFilterHost::ReleaseImage(texture);
}

TEST(Canvas, KeepsItsTextureWhileTheIndexStays) {
    FilterUnderTest<Mer_Canvas> t;
    auto& canvas = static_cast<Mer_Canvas&>(*t.filter);
    // Nothing is loaded before the first run.
    EXPECT_EQ(canvas.TextureAccessor(), nullptr);
    const Picture in = RandomPicture(1, 20, 10);
    t.Run(in);
    ImageAccessor* first = canvas.TextureAccessor();
    ASSERT_NE(first, nullptr);
    const Picture once = t.Run(in);
    EXPECT_EQ(canvas.TextureAccessor(), first);
    // A run with the kept texture must give the same pixels as the run before it.
    EXPECT_EQ(t.Run(in).px, once.px);
    t.host.params->SetInt("Texture", 2);
    const Picture other = t.Run(in);
    EXPECT_NE(canvas.TextureAccessor(), first);
    EXPECT_NE(other.px, once.px);
}

TEST(Canvas, EveryTextureIsARealPictureNotThePlaceholder) {
    FilterUnderTest<Mer_Canvas> t;
    // At full intensity the output is the texture itself, so the checks below judge the texture
    // and not the black input.
    t.host.params->SetInt("Intensity", 100);
    std::set<std::vector<u32>> seen;
    for (int i = 0; i < 9; i++) {
        t.host.params->SetInt("Texture", i);
        const Picture out = t.Run(Picture{64, 64, std::vector<u32>(64 * 64, 0xFF000000u)});
        const std::set<u32> colours(out.px.begin(), out.px.end());
        EXPECT_GT(colours.size(), 8u) << "texture " << i;
        // Fewer than half of the pixels may be plain white, that is fewer than 2048 of 4096.
        EXPECT_EQ(colours.count(0xFFFFFFFFu) * 2 < out.px.size(), true) << "texture " << i;
        // The set compares whole pictures, so two equal textures would collapse into one entry and
        // the final count would fall short of nine.
        seen.insert(out.px);
    }
    // Nine different textures.
    EXPECT_EQ(seen.size(), 9u);
}

} // namespace
