// The pixel work of "Sketch": the gradient of a pixel's byte sum across its four neighbours, its
// length raised to a power, and the result as a mix of two colours. The power depends only on the
// squared length, a whole number of at most 2 x 255 x 255, so a run computes it once per length
// into a table instead of once per pixel.
#pragma once

#include "image/types.h"

#include <vector>

constexpr int kMaxSquaredGradient = 2 * 255 * 255;

// Which gradient components count: Pos only falling ones (<= 0), Neg only rising ones (>= 0).
enum SketchRange : int { kSketchPos = 0, kSketchNeg = 1, kSketchAbs = 2 };

struct SketchEdgeCurve {
    double e = 1; // the power, Exponent x 0.1
    double k = 1; // the gain, 10 / (Multiply x 0.1)^e
};
SketchEdgeCurve MakeSketchEdgeCurve(int multiply, int exponent);

// (sqrt(g2))^e x K as an unsigned 32-bit value (saturating), limited to 0 .. 255.
u8 SketchEdgeTone(int g2, const SketchEdgeCurve& curve);
// The tone of every squared length 0 .. kMaxSquaredGradient.
void BuildSketchTones(const SketchEdgeCurve& curve, u8* tones);
// Colour A towards colour B by t / 256, byte by byte; opaque.
u32 SketchEdgeColour(u32 a, u32 b, int t);

// The byte sums of the three input rows of the last line of 4-byte pixels and the squared lengths
// of one line. Lines asked for one after another share two of their three rows, so those sums are
// kept from one line to the next.
class SketchEdgeScratch {
public:
    // The input may have changed: the next line computes all three rows.
    void Forget() { valid_ = false; }
    // The sums of lines[0 .. 2] (w + 2 pixels each) for the output line (x, y, w).
    void NextSums(const u8* const* lines, int x, int y, int w, const i16*& above, const i16*& at,
                  const i16*& below);

    std::vector<i32> lengths;

private:
    std::vector<i16> rows[3];
    bool valid_ = false;
    int x_ = 0, y_ = 0, w_ = 0;
};

// One output line (x, y) of w pixels: lines are the input rows above, at and below it, each of
// w + 2 pixels of b bytes starting one column to the left. The output has ob bytes per pixel (the
// colour word's bytes, then zeros).
void SketchEdgeRow(const u8* const* lines, int x, int y, int w, int b, int range, const u8* tones,
                   const u32* colours, u8* out, int ob, SketchEdgeScratch& scratch);
