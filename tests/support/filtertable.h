// The program's 55 filters in their fixed order, as the tests know them: number, display name,
// description id, the name in the description record and the number of presets it registers. The
// one copy for every test that needs the list.
#pragma once

#include <array>
#include <cstring>

// One row of the list. The display name and the record name are separate vocabularies and may
// cross: row 1 is shown as "Aquarel" but its record says "Gather", while "_Aquarel" is the record
// name of row 7, "Oil painting".
struct ListedFilter {
    int nr;
    const char* name;
    // Unique within the table, so a row can be found by it alone.
    int id;
    // Not a key: "Negative" stands in both row 4 and row 13.
    const char* recordName;
    // May be 0, as for "Original" and "Oil stains", so a test must not expect a preset from each
    // filter.
    int presets;
};

// Each row's nr equals its index, so kListedFilters[nr] is that filter's row; keep this when
// inserting or moving one. The size is fixed: a surplus row does not compile, but a missing one
// leaves a zeroed row at the end, whose null name would break the strcmp below.
inline constexpr std::array<ListedFilter, 55> kListedFilters = {{
    {0, "Original", 0x9000, "Original", 0},
    {1, "Aquarel", 0x1041, "Gather", 9},
    {2, "Sketch", 0x1011, "Sketch", 8},
    {3, "Cartoonify", 0x103F, "Cartoonify", 5},
    {4, "Negative", 0x1017, "Negative", 7},
    {5, "Bleed", 0x5325, "_Bleed", 7},
    {6, "Impressionism", 0x5360, "_Painterly", 4},
    {7, "Oil painting", 0x5350, "_Aquarel", 7},
    {8, "Screening", 0x5332, "_Screening", 7},
    {9, "Texturize", 0x5328, "_ApplyTexture", 7},
    {10, "Watercolor", 0x5351, "_WaterColor", 7},
    {11, "Paper drawing", 0x9030, "Paper Drawing", 7},
    {12, "Crayon", 0x100A, "Lines", 6},
    {13, "Embroidery", 0x101E, "Negative", 6},
    {14, "Crystallize", 0x100C, "Crystallize", 9},
    {15, "Color boost", 0x1002, "Color boost", 6},
    {16, "Fine sketch", 0xAF21, "Fine Sketch", 5},
    {17, "Acid", 0x1031, "Acid", 11},
    {18, "Age", 0xCF00, "Age", 6},
    {19, "Dilation", 0x9728, "Maximum", 3},
    {20, "Duotone", 0x1030, "Duotone", 12},
    {21, "Erosion", 0x9720, "Minimum", 3},
    {22, "Frames and Edges", 0x9250, "Frames", 12},
    {23, "Film black & white", 0x9140, "Film black & white", 10},
    {24, "Fur", 0x5338, "_Dust", 7},
    {25, "Fuzzy smooth", 0x1A120, "Fuzzy Smooth", 6},
    {26, "Gaussian blur", 0x9320, "Gaussian Blur", 3},
    {27, "Glow", 0x1A370, "Glow", 8},
    {28, "Horizontal blur", 0x1A410, "Horizontal Blur", 3},
    {29, "Kaleidoscope", 0x1034, "Geo Kaleidoscope", 4},
    {30, "Metal surface", 0x1A4B8, "Metal Surface", 3},
    {31, "Photo tone", 0x1004, "Colorize", 17},
    {32, "Pinch", 0x1A210, "Distortion - Pinch", 6},
    {33, "Ripple", 0x1A230, "Distortion - Ripple", 4},
    {34, "Solarize", 0x1032, "Solarize", 3},
    {35, "Sparkle", 0x1A420, "Sparkle", 4},
    {36, "Splash", 0x1A110, "Splash", 4},
    {37, "Supertwirl", 0x1A1B0, "Supertwirl", 4},
    {38, "Threshold", 0x1033, "Threshold", 6},
    {39, "Twirl", 0x1A220, "Distortion - Twirl", 5},
    {40, "Vertical blur", 0x1A418, "Vertical Blur", 3},
    {41, "Vortex", 0x1A1C8, "Vortex", 5},
    {42, "Water", 0x1A200, "Distortion - Water", 4},
    {43, "Accentuate", 0x9330, "Unsharp Mask", 4},
    {44, "Charcoal", 0x100F, "Sketch Combine", 3},
    {45, "Radial Blur", 0x532C, "Radial Blur", 6},
    {46, "Shredder", 0x532A, "Shredder", 6},
    {47, "Haze", 0x5324, "_Glow", 5},
    {48, "Partial Threshold", 0x5340, "_Partial Threshold", 8},
    {49, "Dither", 0x5331, "_Dither", 7},
    {50, "Glitter", 0x5337, "_Sparklez", 5},
    {51, "Oil stains", 0x5357, "_Wicked", 0},
    {52, "Twirlies", 0x5354, "_Twirlies", 6},
    {53, "Overbright", 0x5355, "_OverBright", 6},
    {54, "Canvas", 0x9006, "Canvas", 8},
}};

// The row of that display name, or null.
inline const ListedFilter* FindListedFilter(const char* name) {
    // The match is exact, case included: "Radial Blur" is found, "Radial blur" is not, though
    // "Gaussian blur" is spelt with a small b. The name must not be null.
    for (const ListedFilter& f : kListedFilters)
        if (std::strcmp(f.name, name) == 0) return &f;
    // Callers have to test for this before reading a row.
    return nullptr;
}

// The row of that description id, or null.
inline const ListedFilter* FindListedFilterById(int id) {
    // At most one row can match. The pointer refers into the constant table, so it stays valid for
    // the whole run and is not freed.
    for (const ListedFilter& f : kListedFilters)
        if (f.id == id) return &f;
    return nullptr;
}
