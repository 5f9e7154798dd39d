// The pixel work of the detail convolutions: a float kernel over the bytes of 4-byte pixels, along a
// line or down columns. Each product is rounded to single precision and the products are added in
// double precision in kernel order, so the vector forms give the same bytes as one sum after
// another. A sum becomes its byte rounded to nearest: 255 from 254.5 up (and for a sum that is not
// a number), 0 for a sum not above 0.
#pragma once

#include "image/types.h"

inline u8 DetailByte(double sum) {
    const double s = sum + 0.5;
    if (!(s < 255)) return 255;
    if (!(sum > 0)) return 0;
    return u8(s);
}

// The loops come in forms for what the processor offers; all give the same bytes. kBest is the
// fastest form this processor runs.
enum class DetailPath { kBest, kPlain, kSse2, kAvx2 };
bool DetailPathAvailable(DetailPath path);

// w output pixels from src of w + n - 1 pixels: output pixel i from src pixels i .. i + n - 1.
// scratch holds (w + n - 1) x 4 floats.
void DetailConvolveLine(const u8* src, int w, const float* kernel, int n, float* scratch, u8* out,
                        DetailPath path = DetailPath::kBest);

// One output line of w pixels from n input lines: line k weighs kernel[k].
void DetailConvolveColumns(const u8* const* lines, int n, int w, const float* kernel, u8* out,
                           DetailPath path = DetailPath::kBest);
