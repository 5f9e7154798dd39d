/*
 * Writes numbers as trimmed fixed-point texts and reads them back, accepting a comma or a point as
 * the decimal sign.
 */
#include "window/numbertext.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

std::string FormatFloatText(double v, int integerDigits, int minDecimals, int maxDecimals) {
    // The nudge lifts exact halves: 0.125 with two decimals would print as 0.12 under half-to-even
    // rounding, and now gives 0.13.
    if (v > 1e-12)
        v += 1e-12;
    else if (v >= -1e-12)
        v = 0;
    else
        v -= 1e-12;
    char format[32];
    std::snprintf(format, sizeof format, "%%.%if", maxDecimals);
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, format, v);
    std::string text = buffer;
    const bool negative = !text.empty() && text[0] == '-';
    // The sign comes off so that padding lands behind it: -5 with three digits becomes -005.
    if (negative) text.erase(0, 1);
    const size_t dot = text.find('.');
    const size_t integerLength = dot == std::string::npos ? text.size() : dot;
    if (int(integerLength) < integerDigits) text.insert(0, size_t(integerDigits) - integerLength, '0');
    const size_t point = text.find('.');
    if (point != std::string::npos) {
        while (text.back() == '0' && int(text.size() - point - 1) > minDecimals) text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    return negative ? "-" + text : text;
}

namespace {

std::optional<double> ParseWhole(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return std::nullopt;
    return v;
}

} // namespace

std::optional<double> ParseNumberText(const std::string& text) {
    // Where the locale uses a point, "1,5" stops at the comma, fails as a whole and succeeds as
    // "1.5"; "1,234.5" fails both times.
    if (std::optional<double> v = ParseWhole(text)) return v;
    std::string dotted = text;
    std::replace(dotted.begin(), dotted.end(), ',', '.');
    return ParseWhole(dotted);
}
