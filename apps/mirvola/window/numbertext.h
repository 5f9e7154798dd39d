// The number texts of the numeric entry.
#pragma once

#include <optional>
#include <string>

// v as fixed point with at most maxDecimals decimals, trailing zeros dropped down to minDecimals,
// the integer part padded with '0' to integerDigits. Halves round away from zero; tiny values
// print as 0.
std::string FormatFloatText(double v, int integerDigits, int minDecimals, int maxDecimals);
// The whole text as a number in the C library's current numeric locale, else with every ',' read
// as '.'; nothing for an empty text or one with anything left over.
std::optional<double> ParseNumberText(const std::string& text);
