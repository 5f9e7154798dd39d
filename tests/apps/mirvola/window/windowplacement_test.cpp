/*
 * Checks how a window's place is stored as text and brought back, and how a fraction becomes a
 * gauge value. PlacementText writes a rectangle as fractions of a display area, ParsePlacement
 * reads such a text or gives nothing, and PlacementRect turns the fractions back into pixels.
 * DecidePlacement takes the text, the area and a test of screen points, and settles both the
 * rectangle and whether to maximise.
 */
#include "window/statusbar.h"
#include "window/windowplacement.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const wxRect kArea(0, 30, 1600, 1170);

bool Anywhere(const wxPoint&) {
    return true;
}

TEST(PlacementTest, TextHoldsFourFractionsAndTheMaximisedWord) {
    // 292 of 1170 rows is 0.24957, written rounded as 0.2496; the 30 rows above the area do not
    // count.
    const wxRect quarter(kArea.x + 400, kArea.y + 292, 800, 585);
    EXPECT_EQ(PlacementText(quarter, kArea, false), "0.2500;0.2496;0.5000;0.5000");
    EXPECT_EQ(PlacementText(wxRect(0, 0, 1600, 1200), wxRect(0, 0, 1600, 1200), true),
              "0.0000;0.0000;1.0000;1.0000;Maximize");
    EXPECT_EQ(PlacementText(wxRect(-160, 30, 160, 117), kArea, false), "-0.1000;0.0000;0.1000;0.1000");
}

TEST(PlacementTest, ATextReadsBackToTheRectangleItWasMadeFrom) {
    // The second frame loses a pixel on the way: x 13 is 0.008125 of 1600, written 0.0081, and
    // 0.0081 x 1600 = 12.96 is cut to 12.
    for (const wxRect& frame :
         {wxRect(400, 322, 800, 585), wxRect(13, 47, 1021, 733), wxRect(0, 30, 1600, 1170)}) {
        const auto parsed = ParsePlacement(PlacementText(frame, kArea, false));
        ASSERT_TRUE(parsed) << frame.x;
        const wxRect back = PlacementRect(*parsed, kArea);
        // Four decimals of a fraction of 1600 pixels: within one pixel either way.
        EXPECT_NEAR(back.x, frame.x, 1);
        EXPECT_NEAR(back.y, frame.y, 1);
        EXPECT_NEAR(back.width, frame.width, 1);
        EXPECT_NEAR(back.height, frame.height, 1);
        EXPECT_FALSE(parsed->maximize);
    }
    const auto parsed = ParsePlacement("0.2500;0.2500;0.5000;0.5000");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(PlacementRect(*parsed, wxRect(0, 0, 1600, 1200)), wxRect(400, 300, 800, 600));
    // Truncated, not rounded: 1170 x 0.3333 is 389.96.
    EXPECT_EQ(PlacementRect(*ParsePlacement("0;0.3333;0.5;0.5"), kArea).y, 30 + 389);
}

TEST(PlacementTest, BadTextsGiveNothing) {
    const std::string longWord(5000, 'x');
    // Rejected are missing or empty fields, other separators, values that are not finite or far
    // too large, sizes of zero or less, and an overlong fifth word. A negative left is fine, as
    // -0.1 in the restoring test shows.
    for (const std::string& text :
         {std::string(), std::string("abc"), std::string("0.1;0.2;0.3"), std::string("0.1;0.2;0.3;"),
          std::string("0.1,0.2,0.3,0.4"), std::string("0.1;;0.3;0.4"), std::string("nan;0.1;0.5;0.5"),
          std::string("0.1;inf;0.5;0.5"), std::string("0.1;0.1;0;0.5"), std::string("0.1;0.1;0.5;-0.5"),
          std::string("1e30;0.1;0.5;0.5"), std::string("0.1;0.1;1e9;0.5"), "0.1;0.1;0.5;0.5;" + longWord})
        EXPECT_FALSE(ParsePlacement(wxString::FromUTF8(text))) << text.substr(0, 40);
}

TEST(PlacementTest, AFifthWordAsksForMaximising) {
    struct Case {
        const char* text;
        bool maximize;
    };
    const Case cases[] = {{"0.1000;0.1000;0.5000;0.5000;Maximize", true},
                          {"0.1;0.1;0.5;0.5;anything", true},
                          {"0.1;0.1;0.5;0.5; x", true},
                          {"0.1;0.1;0.5;0.5", false},
                          {"0.1;0.1;0.5;0.5;", false},
                          {"0.1;0.1;0.5;0.5;   ", false},
                          {"0.1;0.1;0.5;0.5 Maximize", false}};
    // What counts is text other than blanks after a fourth semicolon. Without that semicolon the
    // trailing word is ignored and the height still reads 0.5.
    for (const Case& c : cases) {
        const auto parsed = ParsePlacement(c.text);
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->maximize, c.maximize) << c.text;
        EXPECT_FLOAT_EQ(parsed->left, 0.1f) << c.text;
        EXPECT_FLOAT_EQ(parsed->height, 0.5f) << c.text;
    }
}

TEST(PlacementTest, RestoringMaximisesWithoutAUsableReachablePlacement) {
    const wxRect screen(0, 0, 1600, 1200);
    auto onScreen = [&](const wxPoint& p) { return screen.Contains(p); };

    PlacementDecision none = DecidePlacement(std::nullopt, kArea, onScreen);
    EXPECT_FALSE(none.rect);
    EXPECT_TRUE(none.maximize);
    for (const char* bad : {"abc", "0.1;0.2;0.3"}) {
        const PlacementDecision d = DecidePlacement(wxString(bad), kArea, onScreen);
        EXPECT_FALSE(d.rect) << bad;
        EXPECT_TRUE(d.maximize) << bad;
    }
    // Both top corners off every display; then only the right one on it, then only the left one.
    const PlacementDecision away = DecidePlacement(wxString("1.5;0.1;0.2;0.2"), kArea, onScreen);
    EXPECT_FALSE(away.rect);
    EXPECT_TRUE(away.maximize);
    // y is 30 - 234 = -204, so both top corners are above the screen, although the lowest rows of
    // the window would still show.
    const PlacementDecision above = DecidePlacement(wxString("0.1;-0.2;0.2;0.2"), kArea, onScreen);
    EXPECT_FALSE(above.rect);
    // x is -160 and the width 320, so the left corner is off the screen and the right one near 160
    // is on it: one reachable top corner is enough to keep the rectangle.
    const PlacementDecision right = DecidePlacement(wxString("-0.1;0.1;0.2;0.2"), kArea, onScreen);
    ASSERT_TRUE(right.rect);
    EXPECT_EQ(right.rect->x, -160);
    EXPECT_FALSE(right.maximize);
    const PlacementDecision left = DecidePlacement(wxString("0.9;0.1;0.2;0.2"), kArea, onScreen);
    ASSERT_TRUE(left.rect);

    const PlacementDecision max =
        DecidePlacement(wxString("0.1000;0.1000;0.5000;0.5000;Maximize"), kArea, Anywhere);
    ASSERT_TRUE(max.rect);
    EXPECT_EQ(*max.rect, wxRect(160, 30 + 117, 800, 585));
    EXPECT_TRUE(max.maximize);
}

TEST(GaugeTest, FractionsBecomeTruncatedValuesInTheRange) {
    const std::pair<double, int> cases[] = {{1.2, 1000}, {-0.1, 0},   {0.0005, 0},  {0.4567, 456},
                                            {0.0, 0},    {1.0, 1000}, {0.999, 999}, {1e300, 1000}};
    for (const auto& [fraction, value] : cases) EXPECT_EQ(GaugeValueFor(fraction), value) << fraction;
    // NaN fails every ordering comparison, so limits alone would not catch it, and converting it
    // to int is undefined.
    EXPECT_EQ(GaugeValueFor(std::nan("")), 0);
}

} // namespace
