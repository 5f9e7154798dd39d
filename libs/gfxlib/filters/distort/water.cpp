/*
 * Adds a random offset to both coordinates of every grid node, in proportion to the amount;
 * BuildGrid supplies that from the params, or 0 without them.
 */
#include "gfxlib/filters/distort/water.h"

#include "gfxlib/filterdescription.h"
#include "gfxlib/filterparams.h"
#include "image/random.h"

// clang-format off
const char WaterFilter::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x1A200")
    FILTER_RECORD_ENTRY("name", "Distortion - Water")
    FILTER_RECORD_ENTRY("params", "pct Amount; def=10;");
// clang-format on

void WaterFilter::FillGrid(DeformationGrid& grid, int width, int height, int amount) {
    grid.Init(width, height, 10);
    const double scale = amount * 0.002;
    // A fixed seed: the water looks the same on every run.
    RandomGenerator random(12345);
    for (GridPoint& p : grid.points) {
        // Amount 10 moves a coordinate by up to 0.02. The generator is drawn for x, then y, node
        // by node, so another order would change the pattern.
        p.x = float(p.x + double(random.NextFloat(-1.0f, 1.0f)) * scale);
        p.y = float(p.y + double(random.NextFloat(-1.0f, 1.0f)) * scale);
    }
}

void WaterFilter::BuildGrid(int width, int height) {
    FillGrid(grid, width, height, params ? params->GetIntByName(kAmount, 0) : 0);
}
