/*
 * Checks the catalogue as a lookup over registered filters: numbers, ids, names, parameter texts,
 * presets and status texts, with the answers for numbers out of range. Most tests pass a
 * registration function of their own, so the list is small and known. Behind the catalogues stands
 * one shared registry, which the first catalogue fills and the last one empties. Fetching a filter
 * or asking for its status also changes the host, so the order of these calls matters to whoever
 * reads the host afterwards.
 */
#include "engine/filters/filtercatalog.h"
#include "engine/filters/filterhost.h"
#include "engine/presets/presets.h"
#include "image/hash.h"
#include "testfilters.h"

#include <gtest/gtest.h>

#include <string>

using namespace testfilters;

namespace {

// Returns a copy, so the text outlives a temporary passed in, and the test framework can print it
// when a comparison fails.
std::string S(const String& s) {
    return s.Text();
}

TEST(FilterRegistry, NumbersFiltersInRegistrationOrderUnderTheirDisplayNames) {
    FilterCatalog catalog(RegisterTestFilters);
    ASSERT_EQ(catalog.GetFilterCount(), kTestFilterCount);
    struct Row {
        int nr;
        const char* name;
        int id;
    };
    const Row rows[] = {
        {kOriginal, "Original", 0x9000},    {kPhotoTone, "Photo tone", 0x1004},
        {kCanvas, "Canvas", 0x9006},        {kOilPainting, "Oil painting", 0x5350},
        {kOilStains, "Oil stains", 0x5357},
    };
    for (const Row& r : rows) {
        EXPECT_STREQ(catalog.GetFilterName(r.nr), r.name) << r.nr;
        EXPECT_EQ(catalog.GetFilterId(r.nr), r.id) << r.nr;
        EXPECT_EQ(catalog.FindFilter(r.id), r.nr) << r.name;
        EXPECT_FALSE(catalog.NeedsBrushing(r.nr)) << r.name;
    }
    EXPECT_EQ(catalog.FindFilter(0x1005), -1);
    // The count is the first number past the end. Each getter has its own answer for such a
    // number: -1 for an id, an empty text for a name and null for an instance or a description, so
    // callers cannot use one test for all of them.
    EXPECT_EQ(catalog.GetFilterId(kTestFilterCount), -1);
    EXPECT_STREQ(catalog.GetFilterName(-1), "");
    EXPECT_EQ(catalog.GetFilter(kTestFilterCount), nullptr);
    EXPECT_EQ(catalog.GetParamDescription(kTestFilterCount), nullptr);
}

TEST(FilterRegistry, BuiltinListRegistersOnlyRealFilters) {
    // Without an argument the catalogue takes the program's own list instead of the test filters.
    FilterCatalog catalog;
    // Every registered filter has an instance and a description of its own id; nothing stands in
    // for a filter that is not built.
    for (int nr = 0; nr < catalog.GetFilterCount(); nr++) {
        EXPECT_NE(catalog.GetFilter(nr), nullptr) << nr;
        EXPECT_NE(catalog.GetFilterId(nr), 0) << nr;
        // Going from number to id and back only works while ids are unique: if two filters shared
        // one, the lookup could return just one of their numbers.
        EXPECT_EQ(catalog.FindFilter(catalog.GetFilterId(nr)), nr);
    }
}

TEST(FilterRegistry, ParameterTextsComeFromTheDescription) {
    FilterCatalog catalog(RegisterTestFilters);
    EXPECT_STREQ(catalog.GetParamDescription(kPhotoTone),
                 "int Amount; min=0; max=255; def=10; int Other; min=0; max=255; def=0");
    // The default text is built from the def values of the description, one name and value per
    // line in the same order. A filter without parameters gets an empty text and not null.
    EXPECT_STREQ(catalog.GetDefaultParams(kPhotoTone), "Amount=10\nOther=0");
    EXPECT_STREQ(catalog.GetDefaultParams(kOilPainting), "Amount=1\nOther=2");
    EXPECT_STREQ(catalog.GetDefaultParams(kOilStains), "");
}

TEST(FilterRegistry, StoredPresetsAttachByFilterId) {
    FilterCatalog catalog(RegisterTestFilters);
    struct Row {
        int nr;
        int count;
    };
    // Filters without stored presets count their defaults as one.
    const Row rows[] = {{kOriginal, 1}, {kPhotoTone, 17}, {kCanvas, 8}, {kOilPainting, 7}, {kOilStains, 1}};
    for (const Row& r : rows) {
        EXPECT_EQ(catalog.GetPresetCount(r.nr), r.count) << r.nr;
        const u32 stored = GetPresetCount(u32(catalog.GetFilterId(r.nr)));
        // The count alone cannot tell a stored preset from the defaults, as both can give 1.
        // Whether an entry exists does tell them apart.
        EXPECT_EQ(catalog.GetPreset(r.nr, 0) != nullptr, stored > 0) << r.nr;
    }
    // A row that is not marked to register is left out: "Paint4" stands before "Paint8".
    ASSERT_NE(catalog.GetPreset(kOilPainting, 0), nullptr);
    EXPECT_STREQ(catalog.GetPreset(kOilPainting, 0)->row->name, "Paint8");
    for (int i = 0; i < catalog.GetPresetCount(kOilPainting); i++)
        EXPECT_STRNE(catalog.GetPreset(kOilPainting, i)->row->name, "Paint4");
}

TEST(FilterRegistry, PresetFieldsAndTheirFallbacks) {
    FilterCatalog catalog(RegisterTestFilters);
    struct Row {
        int nr, i;
        const char* params;
        bool workOnResult;
        int blendRow;
    };
    // The defaults use the names in the test filter's description, while the stored presets of the
    // same id use others, such as Intensity. Preset texts are thus handed out as stored, without
    // being matched against the description.
    const char* photoDefaults = "Amount=10\nOther=0";
    // Photo tone has presets 0 to 16, so -1 and 17 lie just outside on either side. They fall back
    // to the default text, no work on the result and blend row 0, as preset 0 does for the two
    // filters without stored presets.
    const Row rows[] = {
        // Multiply is row 3 of the engine's blend list.
        {kCanvas, 0, "Texture=Canvas 3\nIntensity=72", true, 3},
        {kPhotoTone, 0, "Intensity=95\nPureness=45\nColor=#87FF", false, 0},
        {kPhotoTone, 12, "Intensity=100\nColor=#F0C050", true, 0},
        {kPhotoTone, 16, "Intensity=100\nColor=#50F062", true, 0},
        {kPhotoTone, -1, photoDefaults, false, 0},
        {kPhotoTone, 17, photoDefaults, false, 0},
        {kOriginal, 0, "Frame=0\nWidth=5", false, 0},
        {kOilStains, 0, "", false, 0},
    };
    for (const Row& r : rows) {
        EXPECT_STREQ(catalog.GetPresetParams(r.nr, r.i), r.params) << r.nr << "/" << r.i;
        EXPECT_EQ(catalog.GetPresetWorkOnResult(r.nr, r.i), r.workOnResult) << r.nr << "/" << r.i;
        EXPECT_EQ(catalog.GetPresetBlendMode(r.nr, r.i), r.blendRow) << r.nr << "/" << r.i;
        // The hash belongs to the text that is returned, so the fallback to the defaults has one
        // as well and can be found by it.
        EXPECT_EQ(catalog.GetPresetHash(r.nr, r.i), HashString(r.params)) << r.nr << "/" << r.i;
    }
    // An unknown filter gives null here, unlike an unknown preset of a known filter, which gives
    // the defaults.
    EXPECT_EQ(catalog.GetPresetParams(kTestFilterCount, 0), nullptr);
}

TEST(FilterRegistry, FindPresetComparesTheParameterHash) {
    FilterCatalog catalog(RegisterTestFilters);
    struct Row {
        int nr;
        const char* params;
        int expected;
    };
    // The search compares whole texts by hash, not single values. A changed digit or another order
    // of lines finds nothing, and the default text finds preset 0 of a filter that has no stored
    // ones.
    const Row rows[] = {
        {kPhotoTone, "Intensity=95\nPureness=45\nColor=#87FF", 0},
        {kPhotoTone, "Intensity=95\nPureness=46\nColor=#87FF", -1},
        {kPhotoTone, "Intensity=100\nColor=#50F062", 16},
        // The same values in another order are another text.
        {kPhotoTone, "Pureness=45\nIntensity=95\nColor=#87FF", -1},
        {kOriginal, "Frame=0\nWidth=5", 0},
        {kOilStains, "", 0},
        {kOilStains, "Width=5", -1},
        {kTestFilterCount, "", -1},
    };
    for (const Row& r : rows)
        EXPECT_EQ(catalog.FindPreset(r.nr, HashString(r.params)), r.expected) << r.params;
}

TEST(FilterRegistry, AddedPresetsFollowTheStoredOnes) {
    FilterCatalog catalog(RegisterTestFilters);
    // The entry keeps a pointer to this row, so the row is static and outlives the catalogue.
    static const PresetRow extra{0x9000, "Mine", 5, kPresetRegister | kPresetWorkOnResult, "Frame=1"};
    // The entry carries a row of the blend list and the preset row a blend mode id: id 5 stands in
    // row 3. The catalogue answers with the entry's 3.
    catalog.AddPreset(kOriginal, new PresetEntry{&extra, 3, HashString(extra.params)});
    // The count stays at 1 because the defaults were counted only for want of a real preset; the
    // added one takes their place.
    EXPECT_EQ(catalog.GetPresetCount(kOriginal), 1);
    EXPECT_STREQ(catalog.GetPresetParams(kOriginal, 0), "Frame=1");
    EXPECT_TRUE(catalog.GetPresetWorkOnResult(kOriginal, 0));
    EXPECT_EQ(catalog.GetPresetBlendMode(kOriginal, 0), 3);
    // The filter number passed in decides where the preset goes, not the id in the row: this row
    // names 0x9000 and still lands under Canvas, after its eight stored presets, at index 8.
    catalog.AddPreset(kCanvas, new PresetEntry{&extra, 0, HashString(extra.params)});
    EXPECT_EQ(catalog.GetPresetCount(kCanvas), 9);
    EXPECT_EQ(catalog.FindPreset(kCanvas, HashString("Frame=1")), 8);
}

TEST(FilterRegistry, GuiStatusLetsTheFilterSetStatesForThoseValues) {
    FilterCatalog catalog(RegisterTestFilters);
    // The status text is a chain of names and states. This test filter makes the state of Width
    // depend on Frame: 0 when Frame is 1, and 2 when it is 0.
    EXPECT_EQ(S(catalog.GetGuiStatus(kOriginal, "Frame=1\nWidth=9")), "Frame|0|Width|0");
    // Asking for the status has a side effect: the values of the text stay in the host's
    // parameters.
    EXPECT_EQ(catalog.GetHost()->params->GetIntByName("Width", 0), 9);
    EXPECT_EQ(S(catalog.GetGuiStatus(kOriginal, "Frame=0")), "Frame|0|Width|2");
    // A text that leaves a parameter out gets its default, not the value of the call before.
    EXPECT_EQ(catalog.GetHost()->params->GetIntByName("Width", 0), 5);
    EXPECT_EQ(S(catalog.GetGuiStatus(kOriginal, "Frame=1")), "Frame|0|Width|0");
}

TEST(FilterRegistry, GetFilterPointsTheHostAtThatFilter) {
    FilterCatalog catalog(RegisterTestFilters);
    FilterHost* host = catalog.GetHost();
    GfxFilter* photo = catalog.GetFilter(kPhotoTone);
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->host, host);
    EXPECT_EQ(catalog.GetFilter(kPhotoTone), photo);
    EXPECT_EQ(host->description->id, 0x1004);
    EXPECT_EQ(S(host->description->name), "Photo tone");
    EXPECT_EQ(host->params->GetCount(), 2);
    // The result is not needed; the call is made for its effect on the host, whose description and
    // parameters now belong to Canvas. Anything read from the host before this describes the
    // former filter.
    catalog.GetFilter(kCanvas);
    EXPECT_EQ(host->description->id, 0x9006);
    EXPECT_EQ(host->params->GetCount(), 1);
    EXPECT_NE(catalog.GetFilter(kOilPainting), photo);
}

TEST(FilterRegistry, FilledByTheFirstCatalogueAndEmptiedByTheLast) {
    FilterRegistry& registry = FilterRegistry::Instance();
    // This test needs a registry that no living catalogue has filled, or the counts below would
    // start from somewhere else.
    ASSERT_EQ(registry.Count(), 0);
    // The counter is global and other tests raise it too, so it starts again from zero here.
    initCount = 0;
    {
        FilterCatalog first(RegisterTestFilters);
        // Every instance is made up front.
        EXPECT_EQ(initCount, kTestFilterCount);
        GfxFilter* instance = first.GetFilter(kCanvas);
        {
            FilterCatalog second(RegisterTestFilters);
            EXPECT_EQ(registry.Count(), kTestFilterCount);
            // A second catalogue joins the filled registry: it gets the same instances and makes
            // none, and only the number of catalogues rises.
            EXPECT_EQ(second.GetFilter(kCanvas), instance);
            EXPECT_EQ(initCount, kTestFilterCount);
            EXPECT_EQ(registry.catalogCount, 2);
        }
        // The inner catalogue is gone, but the first still uses the registry, so filters and
        // instances must survive.
        EXPECT_EQ(registry.Count(), kTestFilterCount);
        EXPECT_EQ(first.GetFilter(kCanvas), instance);
        EXPECT_EQ(instance->host, first.GetHost());
    }
    EXPECT_EQ(registry.Count(), 0);
    EXPECT_EQ(registry.catalogCount, 0);
    // The host pointer must be cleared with the last catalogue, as it would otherwise point at
    // something that is gone.
    EXPECT_EQ(registry.host, nullptr);
    {
        FilterCatalog again(RegisterTestFilters);
        EXPECT_EQ(again.GetFilterCount(), kTestFilterCount);
        // A refill makes new instances, hence twice the count, while the presets are attached
        // afresh and not added to the earlier 17.
        EXPECT_EQ(initCount, 2 * kTestFilterCount);
        EXPECT_EQ(again.GetPresetCount(kPhotoTone), 17);
    }
}

// The four entries share one class and one record and differ only in the display name given last.
// Any difference in the answers must therefore come from that name.
void RegisterBrushedNames(FilterRegistrationCallback add) {
    add(CreateFilter<FrameStates>, kOriginalRecord, "Remove red eye");
    add(CreateFilter<FrameStates>, kOriginalRecord, "Red Eye");
    add(CreateFilter<FrameStates>, kOriginalRecord, "eye of the redwood");
    add(CreateFilter<FrameStates>, kOriginalRecord, "Reduce");
}

TEST(FilterRegistry, BrushingIsForNamesWithRedAndEye) {
    FilterCatalog catalog(RegisterBrushedNames);
    // The name must contain both "red" and "eye" in lower case, in either order and also inside
    // longer words. "Red Eye" fails on its capitals, "eye of the redwood" passes, and "Reduce" has
    // neither part.
    const bool expected[] = {true, false, true, false};
    for (int nr = 0; nr < 4; nr++) EXPECT_EQ(catalog.NeedsBrushing(nr), expected[nr]) << nr;
}

} // namespace
