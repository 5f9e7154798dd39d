#include "engine/filters/filtercatalog.h"
#include "engine/filters/filterrun.h"
#include "engine/presets/presets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// The program's filters in their fixed order: number, display name, description id and the name
// in the description record.
struct ListedFilter {
    int nr;
    const char* name;
    int id;
    const char* recordName;
};

const ListedFilter kFilterOrder[] = {
    {0, "Original", 0x9000, "Original"},
    {1, "Aquarel", 0x1041, "Gather"},
    {2, "Sketch", 0x1011, "Sketch"},
    {3, "Cartoonify", 0x103F, "Cartoonify"},
    {4, "Negative", 0x1017, "Negative"},
    {5, "Bleed", 0x5325, "_Bleed"},
    {6, "Impressionism", 0x5360, "_Painterly"},
    {7, "Oil painting", 0x5350, "_Aquarel"},
    {8, "Screening", 0x5332, "_Screening"},
    {9, "Texturize", 0x5328, "_ApplyTexture"},
    {10, "Watercolor", 0x5351, "_WaterColor"},
    {11, "Paper drawing", 0x9030, "Paper Drawing"},
    {12, "Crayon", 0x100A, "Lines"},
    {13, "Embroidery", 0x101E, "Negative"},
    {14, "Crystallize", 0x100C, "Crystallize"},
    {15, "Color boost", 0x1002, "Color boost"},
    {16, "Fine sketch", 0xAF21, "Fine Sketch"},
    {17, "Acid", 0x1031, "Acid"},
    {18, "Age", 0xCF00, "Age"},
    {19, "Dilation", 0x9728, "Maximum"},
    {20, "Duotone", 0x1030, "Duotone"},
    {21, "Erosion", 0x9720, "Minimum"},
    {22, "Frames and Edges", 0x9250, "Frames"},
    {23, "Film black & white", 0x9140, "Film black & white"},
    {24, "Fur", 0x5338, "_Dust"},
    {25, "Fuzzy smooth", 0x1A120, "Fuzzy Smooth"},
    {26, "Gaussian blur", 0x9320, "Gaussian Blur"},
    {27, "Glow", 0x1A370, "Glow"},
    {28, "Horizontal blur", 0x1A410, "Horizontal Blur"},
    {29, "Kaleidoscope", 0x1034, "Geo Kaleidoscope"},
    {30, "Metal surface", 0x1A4B8, "Metal Surface"},
    {31, "Photo tone", 0x1004, "Colorize"},
    {32, "Pinch", 0x1A210, "Distortion - Pinch"},
    {33, "Ripple", 0x1A230, "Distortion - Ripple"},
    {34, "Solarize", 0x1032, "Solarize"},
    {35, "Sparkle", 0x1A420, "Sparkle"},
    {36, "Splash", 0x1A110, "Splash"},
    {37, "Supertwirl", 0x1A1B0, "Supertwirl"},
    {38, "Threshold", 0x1033, "Threshold"},
    {39, "Twirl", 0x1A220, "Distortion - Twirl"},
    {40, "Vertical blur", 0x1A418, "Vertical Blur"},
    {41, "Vortex", 0x1A1C8, "Vortex"},
    {42, "Water", 0x1A200, "Distortion - Water"},
    {43, "Accentuate", 0x9330, "Unsharp Mask"},
    {44, "Charcoal", 0x100F, "Sketch Combine"},
    {45, "Radial Blur", 0x532C, "Radial Blur"},
    {46, "Shredder", 0x532A, "Shredder"},
    {47, "Haze", 0x5324, "_Glow"},
    {48, "Partial Threshold", 0x5340, "_Partial Threshold"},
    {49, "Dither", 0x5331, "_Dither"},
    {50, "Glitter", 0x5337, "_Sparklez"},
    {51, "Oil stains", 0x5357, "_Wicked"},
    {52, "Twirlies", 0x5354, "_Twirlies"},
    {53, "Overbright", 0x5355, "_OverBright"},
    {54, "Canvas", 0x9006, "Canvas"},
};

const ListedFilter* FindListed(const char* name) {
    for (const ListedFilter& f : kFilterOrder)
        if (std::string(f.name) == name) return &f;
    return nullptr;
}

TEST(BuiltinFilters, RegisteredInTheProgramsOrderWithTheirOwnRecords) {
    FilterCatalog catalog;
    ASSERT_GT(catalog.GetFilterCount(), 0);
    int previous = -1;
    for (int nr = 0; nr < catalog.GetFilterCount(); nr++) {
        const ListedFilter* listed = FindListed(catalog.GetFilterName(nr));
        ASSERT_NE(listed, nullptr) << catalog.GetFilterName(nr);
        EXPECT_GT(listed->nr, previous) << listed->name;
        previous = listed->nr;
        EXPECT_EQ(catalog.GetFilterId(nr), listed->id) << listed->name;
        const RegisteredFilter* f = FilterRegistry::Instance().At(nr);
        EXPECT_EQ(std::string(FilterDescription(f->record).name.Text()), listed->recordName);
        EXPECT_NE(catalog.GetFilter(nr), nullptr) << listed->name;
    }
    // Once every filter is in, the numbers are the program's own.
    if (catalog.GetFilterCount() == 55) {
        for (const ListedFilter& f : kFilterOrder) EXPECT_EQ(catalog.FindFilter(f.id), f.nr) << f.name;
    }
}

TEST(BuiltinFilters, EveryRegisteredFilterHasItsStoredPresets) {
    FilterCatalog catalog;
    for (int nr = 0; nr < catalog.GetFilterCount(); nr++) {
        const u32 stored = GetPresetCount(u32(catalog.GetFilterId(nr)));
        EXPECT_EQ(catalog.GetPresetCount(nr), stored ? int(stored) : 1) << catalog.GetFilterName(nr);
    }
}

TEST(BuiltinFilters, OriginalComesFirstWithoutPresets) {
    FilterCatalog catalog;
    EXPECT_STREQ(catalog.GetFilterName(0), "Original");
    EXPECT_EQ(catalog.GetFilterId(0), 0x9000);
    EXPECT_EQ(catalog.GetPresetCount(0), 1);
    EXPECT_EQ(catalog.GetPreset(0, 0), nullptr);
    EXPECT_FALSE(catalog.NeedsBrushing(0));
}

std::unique_ptr<KelImage> Gradient(u32 w, u32 h) {
    auto image = std::make_unique<KelImage>(w, h, PF_ARGB32);
    for (u32 y = 0; y < h; y++)
        for (u32 x = 0; x < w; x++)
            image->SetPixel(i32(x), i32(y),
                            0xFF000000u | (x * 7 & 0xFF) << 16 | (y * 5 & 0xFF) << 8 | ((x ^ y) & 0xFF));
    return image;
}

bool SameBytes(const KelImage& a, const KelImage& b) {
    if (a.width != b.width || a.height != b.height) return false;
    for (u32 y = 0; y < a.height; y++)
        if (std::memcmp(a.Row(i32(y)), b.Row(i32(y)), a.BytesPerLine()) != 0) return false;
    return true;
}

TEST(BuiltinFilters, OriginalRunsAsAnExactCopy) {
    FilterCatalog catalog;
    auto source = Gradient(37, 23);
    auto output = std::make_unique<KelImage>(37, 23, PF_ARGB32);
    output->Fill(0);
    EXPECT_FALSE(catalog.RunFilter(FilterSetting(0x9000, catalog.GetDefaultParams(0)), source.get(),
                                   output.get(), IntRect(0, 0, 37, 23)));
    EXPECT_TRUE(SameBytes(*source, *output));
}

TEST(BuiltinFilters, CrystallizeGivesTheSameBytesWhetherRunOrServedFromTheCache) {
    FilterCatalog catalog;
    const int nr = catalog.FindFilter(0x100C);
    ASSERT_GE(nr, 0);
    auto source = Gradient(64, 48);
    const FilterSetting fine(0x100C, "Regions=2500");
    const FilterSetting coarse(0x100C, "Regions=100");
    auto first = std::make_unique<KelImage>(64, 48, PF_ARGB32);
    auto second = std::make_unique<KelImage>(64, 48, PF_ARGB32);
    ASSERT_FALSE(catalog.RunFilter(fine, source.get(), first.get(), IntRect(0, 0, 64, 48)));
    ASSERT_FALSE(catalog.RunFilter(fine, source.get(), second.get(), IntRect(0, 0, 64, 48)));
    EXPECT_TRUE(SameBytes(*first, *second));
    EXPECT_FALSE(SameBytes(*first, *source));

    // Through the document's runs: fine, coarse, then fine again from the cache.
    auto result = std::make_unique<KelImage>(64, 48, PF_ARGB32);
    result->Fill(0xFFFFFFFFu);
    auto filtered = std::make_unique<KelImage>(64, 48, PF_ARGB32);
    FilterRunImages images;
    images.original = source.get();
    images.result = result.get();
    images.filtered = filtered.get();
    FilterRunner runner;
    runner.SetCatalog(&catalog);
    ASSERT_FALSE(runner.FilterFull(fine, false, images));
    EXPECT_TRUE(SameBytes(*filtered, *first));
    ASSERT_FALSE(runner.FilterFull(coarse, false, images));
    EXPECT_FALSE(SameBytes(*filtered, *first));
    ASSERT_FALSE(runner.FilterFull(fine, false, images));
    EXPECT_TRUE(SameBytes(*filtered, *first));
}

} // namespace
