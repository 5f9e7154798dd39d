/*
 * Checks how raw tablet pressure is scaled and how a stored toolbar setting becomes a mode and a
 * picture size. The pressure tests work on fields of the application object, which other tests
 * share, so they set their starting values or put the running instance back.
 */
#include "shell/toolbarmode.h"
#include "shelltestapp.h"

namespace {

TEST(TabletPressure, ScalesByTheStrongestSoFarAndDropsTheLowestTenth) {
    TestApp& app = App();
    // The maximum starts tiny but not zero, so the first real reading replaces it and the division
    // by it stays defined.
    app.pressure = 1.0;
    app.maxPressure = 1e-10;
    struct Step {
        double raw;
        double pressure;
        double maximum;
    };
    // The order matters, as the maximum carries over. Raw 0.25 against 0.5 is 0.5, which gives 0.4
    // / 0.9. Raw 0.04 is 0.08, below a tenth, so 0. After 0.8 raises the maximum, 0.0801 is
    // 0.100125, just above the cut.
    const Step steps[] = {
        {0.5, 1.0, 0.5},
        {0.25, (0.5 - 0.1) / 0.9, 0.5},
        {0.04, 0.0, 0.5},
        {-1.0, 0.0, 0.5},
        {0.8, 1.0, 0.8},
        {0.04, 0.0, 0.8},
        {0.0801, (0.0801 / 0.8 - 0.1) / 0.9, 0.8},
    };
    for (const Step& s : steps) {
        // Any value other than 0 would do; it makes the reset by the call visible.
        app.mouseEventsSinceTablet = 7;
        UpdateTabletPressure(app, s.raw, 3, 4);
        EXPECT_NEAR(app.pressure, s.pressure, 1e-9) << s.raw;
        EXPECT_DOUBLE_EQ(app.maxPressure, s.maximum) << s.raw;
        EXPECT_EQ(app.mouseEventsSinceTablet, 0u);
        EXPECT_EQ(app.tabletPosition, wxPoint(3, 4));
    }
}

TEST(TabletPressure, FieldsStartAsNoTabletWasSeen) {
    // Constructing a wxWidgets application object makes it the global instance, so the running one
    // is saved here and set again after the temporary one is gone.
    wxAppConsole* running = wxApp::GetInstance();
    {
        const TestApp fresh;
        EXPECT_EQ(fresh.pressure, 1.0);
        EXPECT_EQ(fresh.maxPressure, 1e-10);
        EXPECT_EQ(fresh.tabletPosition, wxPoint(-1, -1));
        EXPECT_EQ(fresh.mouseEventsSinceTablet, 1000000u);
    }
    wxApp::SetInstance(running);
}

TEST(ToolbarMode, StoredValuesGiveModesAndPictureSizes) {
    // 3 and -3 give the large pictures, 0 hides the toolbar, and other values fall back to the
    // small ones. INT32_MIN is included because its negation does not fit an int.
    const std::pair<int, int> cases[] = {{-3, 64}, {3, 64},  {2, 32}, {1, 32},  {0, 0},         {7, 32},
                                         {-2, 32}, {-1, 32}, {4, 32}, {-7, 32}, {INT32_MIN, 32}};
    for (const auto& [stored, size] : cases) {
        const int mode = ToolbarModeFromSetting(stored);
        // The mode is used as an index on the next line, so it has to be a valid one for any
        // stored number.
        EXPECT_TRUE(mode == 0 || mode == 2 || mode == 3) << stored;
        EXPECT_EQ(ToolbarBitmapSizes[mode], size) << stored;
    }
    EXPECT_EQ(ToolbarSettingFor(true), -3);
    EXPECT_EQ(ToolbarSettingFor(false), 0);
}

} // namespace
