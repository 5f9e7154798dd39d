// The histogram form of the rank line: per byte of the pixel, counts of each value under the shape,
// slid along the line by each run's leaving and entering pixel, with the answer moved through them to
// the rank. Exact: the same bytes as sorting the values.
#pragma once

#include "gfxlib/filters/rank/rankshape.h"

#include <vector>

// Writes the first `bytes` (3 or 4) bytes of each of the w output pixels; lines and rank as for
// RankLine::Run, rank 0 .. count - 1. runs is scratch kept by the caller between lines.
void HistogramRankLine(const RankShape& shape, int rank, const u8* const* lines, int w, u8* out, int bytes,
                       std::vector<const u8*>& runs);
