// The points of a drawn line: from the upper end down, one point per step along the longer axis,
// each with the anti-aliased pair of colours for the point and its neighbour (one column right on a
// steep line, one row down on a flat one).
#pragma once

#include "image/types.h"

#include <algorithm>
#include <cstdlib>

struct LineSteps {
    i64 x, y;
    i64 xStep = 1;
    bool steep;
    // n + 1 points.
    u64 n;

    LineSteps(i32 x0, i32 y0, i32 x1, i32 y1) {
        const i64 dx = std::abs(i64(x1) - x0), dy = std::abs(i64(y1) - y0);
        x = x0;
        y = y0;
        if (x0 > x1) {
            if (dy == 0)
                x = x1;
            else
                xStep = -1;
        }
        if (y0 > y1) {
            x = x1;
            y = y1;
            xStep = -xStep;
        }
        steep = dx <= dy;
        n = u64(std::max(dx, dy));
        minor_ = u64(steep ? dx : dy);
        err_ = n >> 1;
        // The slope is a 24-bit fraction; minor << 24 needs 64 bits for lines longer than 255 pixels.
        slope_ = n ? (minor_ << 24) / n : 0;
    }

    i64 NeighbourX() const { return steep ? x + xStep : x; }
    i64 NeighbourY() const { return steep ? y : y + 1; }

    // The colours of point i and its neighbour: argb's alpha shared between them by the fraction of
    // the minor axis the line has covered.
    void Pair(u64 i, u32 argb, u32* onPoint, u32* onNeighbour) const {
        constexpr u64 kOne = u64(1) << 24;
        const u64 alpha = argb >> 24, colour = argb & 0xFFFFFF;
        const u64 f = (i * slope_) & (kOne - 1);
        *onPoint = u32(((alpha * (kOne - f)) >> 24) << 24 | colour);
        *onNeighbour = u32(((alpha * f) >> 24) << 24 | colour);
    }

    // On to the next point.
    void Next() {
        if (steep)
            y++;
        else
            x += xStep;
        err_ += minor_;
        if (err_ >= n) {
            if (steep)
                x += xStep;
            else
                y++;
            err_ -= n;
        }
    }

private:
    u64 minor_, err_, slope_;
};
