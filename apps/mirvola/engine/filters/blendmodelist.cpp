/*
 * Converts between blend-mode ids and positions in one fixed table, so reordering its rows changes
 * the meaning of row numbers held elsewhere.
 */
#include "engine/filters/blendmodelist.h"

#include "gfxlib/blend.h"

const BlendModeListRow BlendModeList[kBlendModeListCount] = {
    {"Normal", BLEND_NORMAL},
    {"Darken", BLEND_DARKEN},
    {"Lighten", BLEND_LIGHTEN},
    {"Multiply", BLEND_MULTIPLY},
    {"Screen", BLEND_SCREEN},
    {"Add", BLEND_ADD},
    {"Subtract", BLEND_SUBTRACT},
    {"Screen", BLEND_SCREEN},
    {"Dodge", BLEND_COLOR_DODGE},
    {"Burn", BLEND_COLOR_BURN},
    {"Overlay", BLEND_OVERLAY},
    {"Soft Light", BLEND_SOFT_LIGHT},
    {"Medium Light", BLEND_MEDIUM_LIGHT},
    {"Hard Light", BLEND_HARD_LIGHT},
};

int BlendRowForId(int id) {
    // BLEND_SCREEN stands at rows 4 and 7; the upward search answers 4.
    for (int row = 0; row < kBlendModeListCount; row++)
        if (BlendModeList[row].id == id) return row;
    return 0;
}

int BlendIdForRow(int row) {
    // Row 14 or -1 gives BLEND_NORMAL, the id of row 0.
    if (row < 0 || row >= kBlendModeListCount) row = 0;
    return BlendModeList[row].id;
}
