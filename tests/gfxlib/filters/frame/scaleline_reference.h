// The line resampler written plainly, channel by channel, to check the fast one against.
#pragma once

#include "image/types.h"

#include <vector>

// src: width x height pixels, row after row.
void ReferenceScaleLine(const std::vector<u32>& src, int width, int height, u32* dst, int n, bool blend,
                        double fx, double fy, double span);
