// A programming error a filter cannot go on from (a pixel format the catalogue never delivers). It
// stops the program in every build type: a Release build defines NDEBUG, which would drop an assert.
#pragma once

#include "image/messages.h"

// Reports "Assertion failed: <condition>, file <file>" and aborts when ok is false.
inline void FilterCheck(bool ok, const char* condition, const char* file) {
    if (!ok) FatalError("Assertion failed: %s, file %s", condition, file);
}
