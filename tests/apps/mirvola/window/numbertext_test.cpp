/*
 * Checks, from two tables of cases, both directions between a number and its text: formatting a
 * double with a least count of integer digits and a range of decimals, and parsing a whole text
 * into an optional double.
 */
#include "window/numbertext.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatFloatText, PadsRoundsAndTrims) {
    const struct {
        double v;
        int digits, minDecimals, maxDecimals;
        const char* text;
    } cases[] = {
        {2.5, 3, 1, 2, "002.5"},    {2.0, 0, 0, 2, "2"},         {-0.000000000001, 1, 0, 3, "0"},
        {0.125, 1, 0, 2, "0.13"},   {-2.5, 0, 0, 0, "-3"},       {120, 0, 0, 0, "120"},
        {2.5, 0, 0, 0, "3"},        {0.5, 0, 0, 0, "1"},         {1.25, 0, 3, 3, "1.250"},
        {-1.5, 4, 1, 1, "-0001.5"}, {0, 0, 0, 4, "0"},           {0.0001, 0, 0, 4, "0.0001"},
        {1e-13, 1, 0, 2, "0"},      {12.3456, 0, 0, 2, "12.35"}, {400, 2, 0, 0, "400"},
    };
    // Ties go away from zero: 2.5 without decimals gives "3" and -2.5 gives "-3". A negative value
    // that rounds to nothing loses its sign, so -0.000000000001 gives "0".
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloatText(c.v, c.digits, c.minDecimals, c.maxDecimals), c.text)
            << c.v << " " << c.digits << " " << c.minDecimals << " " << c.maxDecimals;
}

TEST(ParseNumberText, WholeTextOnlyWithCommaAsPoint) {
    const struct {
        const char* text;
        bool ok;
        double v;
    } cases[] = {
        {"12", true, 12},    {"12.5", true, 12.5}, {"12,5", true, 12.5}, {"-3", true, -3},
        {"1e2", true, 100},  {"12 ", false, 0},    {"", false, 0},       {"abc", false, 0},
        {"1,2,3", false, 0}, {"12x", false, 0},
    };
    for (const auto& c : cases) {
        const std::optional<double> v = ParseNumberText(c.text);
        EXPECT_EQ(v.has_value(), c.ok) << '"' << c.text << '"';
        // A wrong refusal is already reported above; the test of v keeps an empty optional from
        // being dereferenced.
        if (v && c.ok) {
            EXPECT_DOUBLE_EQ(*v, c.v) << c.text;
        }
    }
}

} // namespace
