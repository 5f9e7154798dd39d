// The parameter type codes of the parameter language: each code is the index of its name in
// ParamTypeNames, which is where a declared type name is looked up.
#pragma once

#include "image/types.h"

enum ParamType : int {
    PARAM_UNKNOWN = -1, // a declared type name not in the table: no value, every setter ignored
    PARAM_INT = 0,
    PARAM_PCT,
    PARAM_BOOL,
    PARAM_SEED,
    PARAM_ANGLE,
    PARAM_OPT,
    PARAM_COLOR,
    PARAM_DOUBLE,
    PARAM_POS,
    PARAM_FONT,
    PARAM_TEXT,
    PARAM_ASPECTRATIO,
    PARAM_HISTOGRAM,
    PARAM_GUI_LABEL,
    PARAM_TYPE_COUNT
};

extern const char* const ParamTypeNames[PARAM_TYPE_COUNT];

// The code of an exact (already lower-cased) type name, or PARAM_UNKNOWN.
int FindParamType(const char* name);

// Types whose value is one i32 that SetInt stores unchanged.
inline bool IsIntLikeParamType(int type) {
    return type >= PARAM_INT && type <= PARAM_COLOR;
}
