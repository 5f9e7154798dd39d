// Stages run one after another by hand, each over the rectangle its consumer asks for and on the
// previous stage's output, to hold a network against the chain it is meant to be.
#pragma once

#include "../filterrun.h"

#include <gtest/gtest.h>

#include <vector>

struct ChainStage {
    GfxFilter* filter;
    FilterRunHost* host;
};

// The last stage runs over rect; every rectangle must lie inside the picture.
inline Picture RunChain(const std::vector<ChainStage>& stages, const Picture& in, const IntRect& rect) {
    std::vector<IntRect> rects(stages.size());
    rects.back() = rect;
    for (size_t i = stages.size() - 1; i > 0; i--) {
        IntRect r = rects[i];
        stages[i].filter->GetInputRect(&r, 0);
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= in.w && r.y + r.h <= in.h)
            << "stage " << i << " asks for " << r.x << "," << r.y << " " << r.w << "x" << r.h;
        rects[i - 1] = r;
    }
    Picture p = in;
    for (size_t i = 0; i < stages.size(); i++) p = RunOnce(*stages[i].filter, *stages[i].host, p, rects[i]);
    return p;
}
