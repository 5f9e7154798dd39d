// The check most line filters' progress tests share: the reports never fall, and the last one is
// where the last line (or group of lines) started.
#pragma once

#include <gtest/gtest.h>

#include <vector>

inline void ExpectProgressRisesTo(const std::vector<float>& p, float last) {
    ASSERT_FALSE(p.empty());
    for (size_t i = 1; i < p.size(); i++) EXPECT_GE(p[i], p[i - 1]);
    EXPECT_FLOAT_EQ(p.back(), last);
}
