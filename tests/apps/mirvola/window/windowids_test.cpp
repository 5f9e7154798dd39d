/*
 * Checks that control names map to fixed numeric ids and back, with runs of consecutive ids for
 * some names. GetId finds the first id for a name and a count, GetName goes the other way, and the
 * death tests check that a bad request ends the program. Dummy ids keep counting up for the whole
 * process, so their test compares with the first id it gets.
 */
#include "window/windowids.h"

#include <gtest/gtest.h>

#include <wx/defs.h>

namespace {

TEST(WindowIdRegistry, RowsGetTheirFixedIds) {
    const struct {
        const char* name;
        int count, id;
    } cases[] = {
        {"recent_images", 1, 5999}, {"undo", 1, 6000},        {"redo", 1, 6001},
        {"languages", 50, 6003},    {"languages", 1, 6003},   {"shortcutapps", 50, 6053},
        {"examples", 50, 6103},     {"view_result", 1, 6153}, {"about", 1, 6163},
        {"filterchoice", 1, 6171},  {"stroke", 1, 6187},      {"pressurechoice", 1, 6192},
        {"allowpainting", 1, 6200},
    };
    for (const auto& c : cases) {
        // Asking for fewer ids than the run holds is allowed and still gives its first id:
        // languages has 6003 to 6052 and answers 6003 for 50 and for 1.
        EXPECT_EQ(WindowIdRegistry::GetId(c.name, c.count), c.id) << c.name;
        EXPECT_EQ(WindowIdRegistry::GetId(c.name, c.count), c.id) << c.name << " asked again";
    }
    // Our rows lie at and above the toolkit's last standard id.
    EXPECT_GE(WindowIdRegistry::GetId("recent_images"), wxID_HIGHEST);
}

TEST(WindowIdRegistry, DummyIdsAreFreshAndNamedDummy) {
    // Tests of this program may have asked for "dummy" ids before; each new one is the next.
    const int first = WindowIdRegistry::GetId("dummy");
    EXPECT_GE(first, 6201);
    EXPECT_EQ(WindowIdRegistry::GetId("dummy"), first + 1);
    // A count of 7 still uses up one id: the next one, first + 3, has no name yet.
    EXPECT_EQ(WindowIdRegistry::GetId("dummy", 7), first + 2);
    EXPECT_EQ(WindowIdRegistry::GetName(first), "dummy");
    EXPECT_EQ(WindowIdRegistry::GetName(first + 2), "dummy");
    EXPECT_EQ(WindowIdRegistry::GetName(first + 3), "<unknown id>");
}

TEST(WindowIdRegistry, NamesOfIds) {
    const std::pair<int, const char*> cases[] = {
        {5999, "recent_images"}, {6003, "languages"}, {6030, "languages"},    {6052, "languages"},
        {6053, "shortcutapps"},  {6152, "examples"},  {6153, "view_result"},  {6200, "allowpainting"},
        {5000, "dummy"},         {-1, "dummy"},       {7000, "<unknown id>"},
    };
    for (const auto& [id, name] : cases) EXPECT_EQ(WindowIdRegistry::GetName(id), name) << id;
}

TEST(WindowIdRegistryDeathTest, RunTooShortIsFatal) {
    // The call aborts in a child process, so the test program lives on, and the pattern is matched
    // against what the child wrote to stderr.
    EXPECT_EXIT(
        WindowIdRegistry::GetId("languages", 51), testing::KilledBySignal(SIGABRT),
        "^Fatal: range of Id too small, check range for id languages \\(51 requested, 50 assigned\\)\n"
        "Program will be Aborted. \n$");
}

TEST(WindowIdRegistryDeathTest, UnknownNameIsFatalAndNamesAreExact) {
    EXPECT_EXIT(WindowIdRegistry::GetId("nosuchcontrol"), testing::KilledBySignal(SIGABRT),
                "^Fatal: unknown id nosuchcontrol\n");
    EXPECT_EXIT(WindowIdRegistry::GetId("Undo"), testing::KilledBySignal(SIGABRT),
                "^Fatal: unknown id Undo\n");
}

} // namespace
