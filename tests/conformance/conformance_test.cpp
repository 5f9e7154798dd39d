// The rules every filter of the catalogue keeps, whatever it draws: its record parses, its presets
// name only what it declares, a run reads only declared names, writes exactly the requested rectangle
// (also away from the origin and on pictures one pixel wide or high), gives the same bytes every time
// and from every instance, stops when cancelled and reports progress that only rises within 0 .. 1.
// Each check runs with the filter's defaults and, for the filters the program lists, with every
// preset it registers.
#include "../gfxlib/filters/filterrun.h"
#include "../support/filtertable.h"
#include "engine/presets/presets.h"
#include "gfxlib/combinedfilter.h"
#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/catalogue.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr u32 kUnwritten = 0x5A5A5A5Au;

// One way to set up a filter: its defaults (no text) or one preset's parameter text.
struct Setting {
    std::string label;
    const char* params = nullptr;
};

i32 RowId(const CatalogueFilter& row) {
    return FilterDescription(row.record).id;
}

// The defaults, then every preset the program registers for a listed filter, in preset order.
std::vector<Setting> SettingsOf(const CatalogueFilter& row) {
    std::vector<Setting> settings{{"defaults", nullptr}};
    const i32 id = RowId(row);
    if (!FindListedFilterById(id)) return settings;
    int nr = 0;
    for (const PresetRow* p = PresetTable; p->filterId; ++p)
        if (p->filterId == u32(id) && (p->flags & kPresetRegister))
            settings.push_back({"preset " + std::to_string(nr++), p->params});
    return settings;
}

// A filter of the row made by its factory for a host of its own, with one setting loaded.
struct RowUnderTest {
    FilterRunHost host;
    std::unique_ptr<GfxFilter> filter;

    RowUnderTest(const CatalogueFilter& row, const Setting& setting) : host(row.record) {
        filter.reset(row.factory(&host));
        if (setting.params) host.params->LoadText(setting.params);
    }
    Picture Run(const Picture& in, IntRect rect = IntRect(0, 0, -1, -1), u32 fill = kUnwritten) {
        return RunOnce(*filter, host, in, rect, fill);
    }
};

// The parameter sets of the filter and of every stage of its network, nested networks included.
void CollectParams(GfxFilter* filter, std::set<GfxFilter*>& seen, std::vector<FilterParams*>& out) {
    if (!filter || !filter->host || !seen.insert(filter).second) return;
    out.push_back(filter->host->params);
    const auto* network = dynamic_cast<const CombinedGfxFilter*>(filter);
    if (!network) return;
    for (int i = 0; const CombinedGfxFilter::ConnectionInfo* c = network->GetConnection(i); i++) {
        CollectParams(c->source, seen, out);
        CollectParams(c->target, seen, out);
    }
}

u32 UnknownNames(GfxFilter* filter) {
    std::set<GfxFilter*> seen;
    std::vector<FilterParams*> params;
    CollectParams(filter, seen, params);
    u32 n = 0;
    for (FilterParams* p : params) n += p->GetUnknownNameCount();
    return n;
}

// A second fill, so that a filter which writes the first one's value (a grey of 90 with alpha 90)
// does not count as leaving the pixel unwritten.
constexpr u32 kUnwrittenToo = 0xA5A5A5A5u;

// Pixels inside rect that were never written, and outside it that were: out was run over a picture
// filled with kUnwritten, outToo with kUnwrittenToo.
void ExpectWritesExactly(const Picture& out, const Picture& outToo, const IntRect& rect) {
    int unwrittenInside = 0, writtenOutside = 0;
    for (int y = 0; y < out.h; y++)
        for (int x = 0; x < out.w; x++) {
            const bool inside = x >= rect.x && x < rect.x + rect.w && y >= rect.y && y < rect.y + rect.h;
            const bool kept = out.at(x, y) == kUnwritten && outToo.at(x, y) == kUnwrittenToo;
            if (inside && kept) unwrittenInside++;
            if (!inside && !kept) writtenOutside++;
        }
    EXPECT_EQ(unwrittenInside, 0) << "pixels of the rectangle left unwritten";
    EXPECT_EQ(writtenOutside, 0) << "pixels outside the rectangle written";
}

class FilterConformance : public testing::TestWithParam<size_t> {
protected:
    const CatalogueFilter& Row() const { return FilterCatalogue()[GetParam()]; }
};

TEST_P(FilterConformance, RecordParses) {
    const FilterDescription d(Row().record);
    EXPECT_NE(d.id, 0);
    EXPECT_FALSE(d.name.IsEmpty());
    // One row per id.
    EXPECT_EQ(FindCatalogueFilter(d.id), &Row());
    FilterParams p(d.params.Text());
    for (int i = 0; i < p.GetCount(); i++) {
        SCOPED_TRACE(p.GetName(i).Text());
        EXPECT_NE(p.GetType(i), PARAM_UNKNOWN);
        EXPECT_FALSE(p.GetName(i).IsEmpty());
        // Names are found without regard to case, so two that differ only in case hide one another.
        EXPECT_EQ(p.FindParam(p.GetName(i).Text()), i);
    }
    if (!d.params.IsEmpty()) {
        EXPECT_GT(p.GetCount(), 0);
    }
    if (const ListedFilter* listed = FindListedFilterById(d.id)) {
        EXPECT_STREQ(d.name.Text(), listed->recordName);
        EXPECT_EQ(GetPresetCount(u32(d.id)), u32(listed->presets));
    }
}

TEST_P(FilterConformance, PresetsNameOnlyDeclaredParameters) {
    const FilterParams declared(FilterDescription(Row().record).params.Text());
    for (const Setting& s : SettingsOf(Row())) {
        if (!s.params) continue;
        SCOPED_TRACE(s.label);
        const std::string text = s.params;
        for (size_t start = 0; start <= text.size();) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            const std::string line = text.substr(start, end - start);
            const size_t eq = line.find('=');
            ASSERT_NE(eq, std::string::npos) << line;
            EXPECT_GE(const_cast<FilterParams&>(declared).FindParam(line.substr(0, eq).c_str()), 0) << line;
            start = end + 1;
        }
    }
}

TEST_P(FilterConformance, ReadsOnlyDeclaredNames) {
    for (const Setting& s : SettingsOf(Row())) {
        SCOPED_TRACE(s.label);
        RowUnderTest t(Row(), s);
        const u32 before = UnknownNames(t.filter.get());
        t.Run(RandomPicture(1, 23, 17));
        EXPECT_EQ(UnknownNames(t.filter.get()), before);
    }
}

TEST_P(FilterConformance, WritesExactlyTheRequestedRectangle) {
    const Picture in = RandomPicture(2, 23, 17);
    const IntRect rects[] = {IntRect(0, 0, 23, 17), IntRect(3, 2, 16, 12), IntRect(9, 16, 14, 1),
                             IntRect(22, 4, 1, 9)};
    for (const Setting& s : SettingsOf(Row())) {
        for (const IntRect& r : rects) {
            SCOPED_TRACE(s.label + ", rectangle " + std::to_string(r.x) + "," + std::to_string(r.y) + " " +
                         std::to_string(r.w) + "x" + std::to_string(r.h));
            RowUnderTest t(Row(), s);
            const Picture out = t.Run(in, r);
            ExpectWritesExactly(out, t.Run(in, r, kUnwrittenToo), r);
        }
    }
}

TEST_P(FilterConformance, PicturesOnePixelWideOrHigh) {
    const int sizes[][2] = {{1, 1}, {1, 9}, {9, 1}};
    for (const Setting& s : SettingsOf(Row())) {
        for (const auto& size : sizes) {
            SCOPED_TRACE(s.label + ", " + std::to_string(size[0]) + "x" + std::to_string(size[1]));
            RowUnderTest t(Row(), s);
            const Picture in = RandomPicture(3, size[0], size[1]);
            const IntRect all(0, 0, in.w, in.h);
            const Picture out = t.Run(in, all);
            ExpectWritesExactly(out, t.Run(in, all, kUnwrittenToo), all);
        }
    }
}

TEST_P(FilterConformance, RunsAndInstancesGiveTheSameBytes) {
    const Picture in = RandomPicture(4, 23, 17);
    const IntRect r(2, 3, 19, 11);
    for (const Setting& s : SettingsOf(Row())) {
        SCOPED_TRACE(s.label);
        RowUnderTest a(Row(), s), b(Row(), s);
        const Picture first = a.Run(in, r);
        EXPECT_EQ(a.Run(in, r).px, first.px) << "second run";
        EXPECT_EQ(b.Run(in, r).px, first.px) << "second instance";
    }
}

TEST_P(FilterConformance, CancelStopsTheRun) {
    const Picture in = RandomPicture(5, 64, 48);
    for (const Setting& s : SettingsOf(Row())) {
        // From the first question on, and from a later one, when a filter rendering at once is inside
        // its own loops.
        for (int cancelAfter : {0, 1, 2}) {
            SCOPED_TRACE(s.label + ", cancelled from question " + std::to_string(cancelAfter));
            RowUnderTest t(Row(), s);
            t.host.cancelAfter = cancelAfter;
            t.Run(in);
            EXPECT_LE(t.host.questions - cancelAfter, 3) << "asked on after the answer was to stop";
        }
    }
}

TEST_P(FilterConformance, ProgressOnlyRisesWithinZeroAndOne) {
    const Picture in = RandomPicture(6, 23, 17);
    for (const Setting& s : SettingsOf(Row())) {
        SCOPED_TRACE(s.label);
        RowUnderTest t(Row(), s);
        t.Run(in, IntRect(1, 4, 20, 12));
        float last = 0.0f;
        for (size_t i = 0; i < t.host.progress.size(); i++) {
            const float p = t.host.progress[i];
            EXPECT_GE(p, 0.0f) << "report " << i;
            EXPECT_LE(p, 1.0f) << "report " << i;
            EXPECT_GE(p, last) << "report " << i;
            last = p;
        }
    }
}

std::string TestName(const testing::TestParamInfo<size_t>& info) {
    const FilterDescription d(FilterCatalogue()[info.param].record);
    std::string name;
    for (const char* c = d.name.Text(); *c; c++) name += std::isalnum(u8(*c)) ? *c : '_';
    char id[16];
    std::snprintf(id, sizeof id, "_0x%X", unsigned(d.id));
    return name + id;
}

std::vector<size_t> RowIndices() {
    std::vector<size_t> rows(FilterCatalogue().size());
    for (size_t i = 0; i < rows.size(); i++) rows[i] = i;
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, FilterConformance, testing::ValuesIn(RowIndices()), TestName);

} // namespace
