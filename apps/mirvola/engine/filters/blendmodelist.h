// The engine's blend-mode list: what the front end offers in its blend choice, as rows that map onto
// blend-mode ids. "Screen" stands twice, so going from an id to a row takes the first row with it.
#pragma once

#include "image/types.h"

struct BlendModeListRow {
    const char* name;
    int id;
};

constexpr int kBlendModeListCount = 14;
extern const BlendModeListRow BlendModeList[kBlendModeListCount];

// The first row with that id; row 0 when no row has it.
int BlendRowForId(int id);
// The id of a row; a row outside the list is taken as row 0.
int BlendIdForRow(int row);
