// The value texts that parameter sets, presets and the RPC layer share: the integer and decimal
// readers, the escapes of the name=value form, and the position, int list, font and aspect-ratio
// value types. Numbers are read and written without regard to the process locale.
#pragma once

#include "image/kelstring.h"
#include "image/ptrlist.h"
#include "image/rect.h"
#include "image/types.h"

// "true"/"yes" 1, "false"/"no" 0 (whole text, any case); otherwise from the left: a leading '-', a
// '#' or "0x" that switches to hexadecimal, digits accumulating modulo 2^32, and the first other
// character ends the number. Blanks are not skipped; null gives 0.
i32 ParseIntValue(const char* text);
// Skips leading blanks and tabs; then one sign and one point ('.' or ',') anywhere, and digits. A
// second sign or point, a blank or any other character ends the number; no digits give 0.0.
double ParseDouble(const char* text);

// A newline becomes "\n"; '=', ';', '|' and the backslash get a backslash in front.
String EscapeText(const char* text);
// "\n" becomes a newline, a backslash and any other character that character; a trailing backslash
// is dropped.
String UnescapeText(const char* text);

// "x|y", or one number for both.
IntPoint ParsePos(const char* text);
String PosToText(const IntPoint& p);

String IntListToText(const i32* values, int n);
// Appends the value of each '|'-separated piece and returns how many were appended.
u32 ParseIntList(const char* text, DynArray<i32>& list);

struct FontValue {
    String face = "Arial";
    i32 size = 25;
    i32 colour = 0xFFFFFF;
    i32 x = 0;
    i32 y = 0;

    // "FONTv1|face|size|#colour|#x|#y", the last three in upper-case hexadecimal; y is sign-extended to
    // 64 bits, so a negative y gives 16 digits.
    String ToText() const;
    // Only a text of at least six non-empty pieces that starts with "FONTv1" is taken; otherwise the
    // value is left as it was and false returned.
    bool FromText(const char* text);
};

enum : i32 {
    ASPECT_ANY = 0,
    ASPECT_PORTRAIT = 1,
    ASPECT_LANDSCAPE = 2,
};

struct AspectRatioValue {
    double ratio = 1.0;
    i32 orientation = ASPECT_ANY;

    // Starts from {1.0, any}: "ratio|P", "ratio|L", anything else any.
    static AspectRatioValue FromText(const char* text);
    // The ratio with at most seven decimals, '|', and 'P', 'L' or 'A'.
    String ToText() const;
    // The ratio for an image of that shape. With orientation any it is inverted when the image's
    // shape disagrees with it. A ratio of zero or almost zero (an emptied field) counts as 1.0, so
    // that no infinity reaches frame sizes.
    double GetRatio(int width, int height) const;
};

// The first fraction n/m with n + m from 2 to 500 within 1e-5 of ratio (n >= m for ratios from 1
// up); without one n = ratio, m = 1 and false.
bool FindAspectFraction(double ratio, double& n, double& m);
// "n:m" when a fraction is found, else the ratio with at most four decimals.
String AspectRatioToText(double ratio);

// Truncates toward zero into the i32 range; NaN gives 0. Converting an out-of-range double is
// undefined behaviour, and stored values come from user text.
i32 TruncToInt(double v);
