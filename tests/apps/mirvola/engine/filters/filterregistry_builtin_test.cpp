/*
 * Checks the filters that the program itself registers, against a reference table of numbers, ids
 * and names and against the stored preset rows. It then runs the filters through the catalogue on
 * small synthetic pictures and compares the output bytes. Most checks go by what is registered at
 * the moment, so they hold for a partial list too. In the runs, a return value of false means that
 * the filter finished.
 */
#include "engine/filters/blendmodelist.h"
#include "engine/filters/filtercatalog.h"
#include "engine/filters/filterrun.h"
#include "engine/presets/presets.h"
#include "imagecodec/codecregistry.h"

#include "../../../../support/filtertable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

TEST(BuiltinFilters, RegisteredInTheProgramsOrderWithTheirOwnRecords) {
    FilterCatalog catalog;
    ASSERT_GT(catalog.GetFilterCount(), 0);
    int previous = -1;
    for (int nr = 0; nr < catalog.GetFilterCount(); nr++) {
        const ListedFilter* listed = FindListedFilter(catalog.GetFilterName(nr));
        ASSERT_NE(listed, nullptr) << catalog.GetFilterName(nr);
        // Strictly rising numbers allow gaps for filters that are not registered, but neither a
        // swap nor a double entry. Numbers 0, 3, 7 would pass; 0, 7, 3 would not.
        EXPECT_GT(listed->nr, previous) << listed->name;
        previous = listed->nr;
        EXPECT_EQ(catalog.GetFilterId(nr), listed->id) << listed->name;
        const RegisteredFilter* f = FilterRegistry::Instance().At(nr);
        EXPECT_EQ(std::string(FilterDescription(f->record).name.Text()), listed->recordName);
        EXPECT_NE(catalog.GetFilter(nr), nullptr) << listed->name;
    }
    // Once every filter is in, the numbers are the program's own.
    if (catalog.GetFilterCount() == 55) {
        for (const ListedFilter& f : kListedFilters) EXPECT_EQ(catalog.FindFilter(f.id), f.nr) << f.name;
    }
}

TEST(BuiltinFilters, EveryRegisteredFilterHasItsStoredPresets) {
    FilterCatalog catalog;
    for (int nr = 0; nr < catalog.GetFilterCount(); nr++) {
        const u32 stored = GetPresetCount(u32(catalog.GetFilterId(nr)));
        // A filter without stored rows still counts one preset, which stands for its default
        // parameters.
        EXPECT_EQ(catalog.GetPresetCount(nr), stored ? int(stored) : 1) << catalog.GetFilterName(nr);
    }
}

TEST(BuiltinFilters, OriginalComesFirstWithoutPresets) {
    FilterCatalog catalog;
    EXPECT_STREQ(catalog.GetFilterName(0), "Original");
    EXPECT_EQ(catalog.GetFilterId(0), 0x9000);
    EXPECT_EQ(catalog.GetPresetCount(0), 1);
    // The single preset counted above has no entry behind it. Code that loops up to the count must
    // be ready for null here.
    EXPECT_EQ(catalog.GetPreset(0, 0), nullptr);
    EXPECT_FALSE(catalog.NeedsBrushing(0));
}

// Gives a repeatable test picture, fully opaque, with a different pattern in each colour channel.
// Red wraps at 256: column 36 has 252 and column 37 has 3.
std::unique_ptr<KelImage> Gradient(u32 w, u32 h) {
    auto image = std::make_unique<KelImage>(w, h, PF_ARGB32);
    for (u32 y = 0; y < h; y++)
        for (u32 x = 0; x < w; x++)
            image->SetPixel(i32(x), i32(y),
                            0xFF000000u | (x * 7 & 0xFF) << 16 | (y * 5 & 0xFF) << 8 | ((x ^ y) & 0xFF));
    return image;
}

// Sizes are compared first, so the row loop stays inside both images. The pixel format is not
// compared; the callers here pass ARGB32 on both sides, which the shared byte count per row relies
// on.
bool SameBytes(const KelImage& a, const KelImage& b) {
    if (a.width != b.width || a.height != b.height) return false;
    for (u32 y = 0; y < a.height; y++)
        if (std::memcmp(a.Row(i32(y)), b.Row(i32(y)), a.BytesPerLine()) != 0) return false;
    return true;
}

// A small picture with smooth fields, edges and fine noise, as a photograph has them.
std::unique_ptr<KelImage> SmallPhoto(u32 w, u32 h) {
    auto image = std::make_unique<KelImage>(w, h, PF_ARGB32);
    // The fixed seed makes the noise the same in each run. The unsigned product wraps by design,
    // and four bits from its upper half give an addition of 0 to 15.
    u32 noise = 12345;
    for (u32 y = 0; y < h; y++)
        for (u32 x = 0; x < w; x++) {
            noise = noise * 1103515245u + 12345u;
            const u32 n = (noise >> 16) & 15;
            // The ranges leave room for the noise at the size used here, 160 x 120: red stays
            // within 40 to 200, green within 60 to 179, and blue is 90 or 220. With 15 added or
            // taken away, no channel leaves its byte. A width above 202 would let red carry into
            // alpha, and a height above 201 would make 200 - y wrap.
            const u32 r = x < w / 2 ? 40 + x * 2 : 200 - y, g = 60 + (x + y) % 120, b = y < h / 3 ? 220 : 90;
            image->SetPixel(i32(x), i32(y), 0xFF000000u | (r + n) << 16 | (g + n) << 8 | (b - n));
        }
    // A highlight and a shadow, as photographs have.
    image->FillRect(i32(w / 4), i32(h / 4), 6, 5, 0xFFFFFFFFu, DM_COPY);
    image->FillRect(i32(w * 3 / 4), i32(h * 2 / 3), 5, 6, 0xFF000000u, DM_COPY);
    return image;
}

// Every preset of every registered filter as the front end asks for it: its own row's parameter
// text, work-on-result flag and blend mode, and a run with it that finishes and changes the picture.
TEST(BuiltinFilters, EveryPresetIsServedFromItsRowAndRuns) {
    // Filters with built-in pictures decode them as the program does.
    RegisterAllCodecs();
    FilterCatalog catalog;
    auto photo = SmallPhoto(160, 120);
    auto output = std::make_unique<KelImage>(160, 120, PF_ARGB32);
    for (int nr = 0; nr < catalog.GetFilterCount(); nr++) {
        const u32 id = u32(catalog.GetFilterId(nr));
        const u32 stored = GetPresetCount(id);
        for (u32 k = 0; k < stored; k++) {
            // Index k has to mean the same preset in the stored table and in the catalogue, since
            // the checks below pair them by it.
            const PresetRow* row = GetPresetRow(id, k);
            ASSERT_NE(row, nullptr);
            SCOPED_TRACE(std::string(catalog.GetFilterName(nr)) + " preset " + std::to_string(k));
            EXPECT_STREQ(catalog.GetPresetParams(nr, int(k)), row->params);
            EXPECT_EQ(catalog.GetPresetWorkOnResult(nr, int(k)), PresetWorksOnResult(*row));
            // The stored row holds a blend mode id while the catalogue answers with a row of the
            // blend list, so the id is converted before comparing.
            EXPECT_EQ(catalog.GetPresetBlendMode(nr, int(k)), BlendRowForId(int(row->blendId)));
            // One output image serves all runs, so it is cleared to keep the pixels of the preset
            // before out of this one.
            output->Fill(0);
            ASSERT_FALSE(catalog.RunFilter(FilterSetting(i32(id), row->params), photo.get(), output.get(),
                                           IntRect(0, 0, 160, 120)));
            EXPECT_FALSE(SameBytes(*output, *photo));
        }
    }
}

TEST(BuiltinFilters, OriginalRunsAsAnExactCopy) {
    FilterCatalog catalog;
    auto source = Gradient(37, 23);
    auto output = std::make_unique<KelImage>(37, 23, PF_ARGB32);
    // The source has alpha 255 throughout, so an output left at zero cannot pass for a copy.
    output->Fill(0);
    EXPECT_FALSE(catalog.RunFilter(FilterSetting(0x9000, catalog.GetDefaultParams(0)), source.get(),
                                   output.get(), IntRect(0, 0, 37, 23)));
    EXPECT_TRUE(SameBytes(*source, *output));
}

TEST(BuiltinFilters, CrystallizeGivesTheSameBytesWhetherRunOrServedFromTheCache) {
    FilterCatalog catalog;
    // An id that is not registered gives -1, which the next line turns into a clear failure.
    const int nr = catalog.FindFilter(0x100C);
    ASSERT_GE(nr, 0);
    auto source = Gradient(64, 48);
    const FilterSetting fine(0x100C, "Regions=2500");
    const FilterSetting coarse(0x100C, "Regions=100");
    auto first = std::make_unique<KelImage>(64, 48, PF_ARGB32);
    auto second = std::make_unique<KelImage>(64, 48, PF_ARGB32);
    ASSERT_FALSE(catalog.RunFilter(fine, source.get(), first.get(), IntRect(0, 0, 64, 48)));
    ASSERT_FALSE(catalog.RunFilter(fine, source.get(), second.get(), IntRect(0, 0, 64, 48)));
    // Two direct runs must agree before anything is said about the cache. They are also the
    // reference for the runs through the runner below.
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
    // The runner finds filters through the catalogue, so it is set before the first run.
    runner.SetCatalog(&catalog);
    ASSERT_FALSE(runner.FilterFull(fine, false, images));
    EXPECT_TRUE(SameBytes(*filtered, *first));
    ASSERT_FALSE(runner.FilterFull(coarse, false, images));
    // The filtered image now holds the coarse result. The match after the third run therefore
    // cannot come from pixels left over from the first one.
    EXPECT_FALSE(SameBytes(*filtered, *first));
    ASSERT_FALSE(runner.FilterFull(fine, false, images));
    EXPECT_TRUE(SameBytes(*filtered, *first));
}

} // namespace

namespace {

TEST(BuiltinFilters, FramesShowsItsProportionsOnlyWithTheCustomFormat) {
    FilterCatalog catalog;
    const int nr = catalog.FindFilter(0x9250);
    ASSERT_GE(nr, 0);
    // Cuts out what follows the label in the status text; 18 is the length of the label with its
    // bar. The rest of the text is returned up to its end, so comparing with a single digit also
    // requires this entry to be the last.
    const auto proportionsState = [&](const char* params) {
        const std::string text = catalog.GetGuiStatus(nr, params).Text();
        const size_t at = text.find("Frame proportions|");
        return at == std::string::npos ? std::string("absent") : text.substr(at + 18);
    };
    EXPECT_EQ(proportionsState(catalog.GetDefaultParams(nr)), "2");
    EXPECT_EQ(proportionsState("Use custom format (for printing)=1"), "0");
    // The text after the line break sets a value with an escaped bar in it. Naming the proportions
    // does not bring them up while the custom format is off.
    EXPECT_EQ(proportionsState("Use custom format (for printing)=0\nFrame proportions=3\\|A"), "2");
}

} // namespace
