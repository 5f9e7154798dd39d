#include "rpc/rpctypes.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

const char* const kTypeNames[kRpcTypeCount] = {
    "unknown", "void",   "bool", "string", "double", "pos", "font",
    "pct",     "option", "seed", "angle",  "color",  "int",
};

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A text whose exponent is negative names a tiny value, otherwise a huge one.
bool HasNegativeExponent(const char* first, const char* last, std::chars_format format) {
    const char mark = format == std::chars_format::hex ? 'p' : 'e';
    for (const char* p = first; p + 1 < last; ++p) {
        if ((*p == mark || *p == mark - 32) && p[1] == '-') return true;
    }
    return false;
}

} // namespace

const char* RpcTypeName(RpcType type) {
    return type >= 0 && type < kRpcTypeCount ? kTypeNames[type] : kTypeNames[RPC_UNKNOWN];
}

int RpcFindType(const char* text) {
    if (!text) return -1;
    for (int i = 0; i < kRpcTypeCount; ++i) {
        if (std::strcmp(kTypeNames[i], text) == 0) return i;
    }
    return -1;
}

bool RpcReadBool(const char* text) {
    if (!text) return false;
    if (std::strcmp(text, "true") == 0 || std::strcmp(text, "True") == 0) return true;
    return std::strtol(text, nullptr, 0) != 0;
}

int RpcReadInt(const char* text) {
    if (!text) return 0;
    const long value = std::strtol(text, nullptr, 0);
    // A 32-bit long saturates here; keep that answer rather than wrapping a 64-bit one.
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return int(value);
}

double RpcReadDouble(const char* text) {
    if (!text) return 0.0;
    const char* p = text;
    while (IsSpace(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    // from_chars takes neither a sign nor the 0x prefix, so both are handled here.
    std::chars_format format = std::chars_format::general;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        const char next = p[2];
        const bool hexDigit = (next >= '0' && next <= '9') || (next >= 'a' && next <= 'f') ||
                              (next >= 'A' && next <= 'F') || next == '.';
        // "0x" with no hexadecimal part reads as the 0 before it.
        if (!hexDigit) return negative ? -0.0 : 0.0;
        p += 2;
        format = std::chars_format::hex;
    }
    const char* last = p + std::strlen(p);
    double value = 0.0;
    const std::from_chars_result r = std::from_chars(p, last, value, format);
    if (r.ec == std::errc::result_out_of_range) {
        // Beyond double's range: infinity or zero, as strtod answers. Long double's wider exponent
        // also rounds a value just below the smallest normal into a subnormal.
        long double wide = 0.0L;
        if (std::from_chars(p, last, wide, format).ec == std::errc()) {
            value = double(wide);
        } else {
            value = HasNegativeExponent(p, last, format) ? 0.0 : HUGE_VAL;
        }
    } else if (r.ec != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

int RpcFormatDouble(double value, char* out) {
    char* p = out;
    if (std::signbit(value)) *p++ = '-';
    const double magnitude = std::fabs(value);
    if (std::isfinite(magnitude)) {
        *p++ = '0';
        *p++ = 'x';
    }
    const std::to_chars_result r =
        std::to_chars(p, out + kRpcDoubleTextSize - 1, magnitude, std::chars_format::hex);
    *r.ptr = '\0';
    return int(r.ptr - out);
}

int RpcFormatInt(int value, char* out) {
    const std::to_chars_result r = std::to_chars(out, out + kRpcIntTextSize - 1, value);
    *r.ptr = '\0';
    return int(r.ptr - out);
}

char* RpcCopyName(const char* name) {
    if (!name) name = "";
    const size_t length = std::strlen(name);
    char* copy = new char[length + 1];
    std::memcpy(copy, name, length + 1);
    return copy;
}
