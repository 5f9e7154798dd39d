// The pictures of the material generator, drawn from fixed seeds in floating point: grey or colour
// samples 0 .. 1 per channel, row after row.
#pragma once

#include <vector>

struct MaterialPicture {
    int w = 0, h = 0;
    std::vector<float> rgb; // w x h x 3
};

// 16 light-on-dark scratch shapes of 16 x 16 side by side: hairs, scuffs, specks and tears.
MaterialPicture DrawScratches();
// A light star on black: a soft core, four long rays and four short ones.
MaterialPicture DrawGlint();
// A grey height field that tiles: mottled corrosion with pits and fine grain, 0.5 as the level.
MaterialPicture DrawBumps();
