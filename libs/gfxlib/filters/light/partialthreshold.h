// "Partial Threshold": the dark pixels (or, when asked, the bright ones) become one colour; a pixel
// is bright when its smallest channel lies above the threshold. Also the first stage of "Overbright".
#pragma once

#include "gfxlib/filters/common/pointfilter.h"

class Tal_Threshold : public PointFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<Tal_Threshold>(host); }
    static constexpr const char* kThreshold = "Threshold";
    static constexpr const char* kReplacementColor = "Replacement color";
    static constexpr const char* kReplaceBright = "Replace bright colors";

    void Start() override;

protected:
    void MapRow(const u32* in, u32* out, int w) override;

private:
    int threshold_ = 0;
    u32 colour_ = 0;
    bool bright_ = false;
};
