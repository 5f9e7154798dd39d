// "Paper drawing": a pencil drawing on paper with a hint of the original colours. The pencil lines
// come from dodging a desaturated copy of the picture with a blurred grey negative of itself; gamma
// and contrast stages then shape the paper and the strokes, the last two by the user's Brightness.
#pragma once

#include "gfxlib/combinedfilter.h"

class Mer_PaperDrawing : public CombinedGfxFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<Mer_PaperDrawing>(host); }

    // The stages, in the order they are made.
    enum Stage : int {
        kColourBoostA,
        kColourBoostB,
        kInvert,
        kBlur,
        kBlend,
        kGammaA,
        kGammaB,
        kContrastA,
        kContrastB,
        kStageCount
    };

    void Init() override;
    void PassParams() override;

    // Null when the stage could not be made.
    GfxFilter* StageFilter(Stage s) const { return stages_[s]; }

private:
    GfxFilter* stages_[kStageCount] = {}; // owned by the network
};

// The values the user's settings give the stages.
struct PaperDrawingValues {
    int colourIntensity = 0; // colour boost A: -100 .. -55
    double blurRadius = 0;   // 1.5 .. 9.5
    int finalBrightness = 0; // contrast B: -15 .. 15
    double finalGamma = 0;   // 0.5 .. 1.1
};
// thickness 0 .. 8, colour strength and brightness 0 .. 1 (the percentages scaled).
PaperDrawingValues PaperDrawingValuesFor(double thickness, double colourStrength, double brightness);
