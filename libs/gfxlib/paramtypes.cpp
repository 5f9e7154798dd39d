/*
 * Finds a type's code by linear search; the table must keep the enum's order, so "pct" at index 1
 * gives PARAM_PCT.
 */
#include "gfxlib/paramtypes.h"

#include "image/kelstring.h"

const char* const ParamTypeNames[PARAM_TYPE_COUNT] = {
    "int",    "pct", "bool", "seed", "angle",       "opt",       "color",
    "double", "pos", "font", "text", "aspectratio", "histogram", "gui_label",
};

int FindParamType(const char* name) {
    for (int i = 0; i < PARAM_TYPE_COUNT; i++)
        if (StrCompare(name, ParamTypeNames[i]) == 0) return i;
    return PARAM_UNKNOWN;
}
