/*
 * Draws edges by table lookup, so that no power or colour mix is worked out per pixel. Start
 * builds a table from squared gradient to tone and one from tone to colour; GetLine fetches three
 * input lines and lets SketchEdgeRow go through both tables. The sums kept in scratch_ carry over
 * from one line to the next, which makes GetLine depend on state and on Start having run.
 */
#include "gfxlib/filters/sketch/sketchedge.h"

#include "gfxlib/accessor.h"
#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/sketch/sketchedgeline.h"

// clang-format off
const char FilterSketchEdge::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x1011")
    FILTER_RECORD_ENTRY("name", "Sketch")
    FILTER_RECORD_ENTRY("params",
        "int Multiply; min=1; max=2000; def=100;"
        "int Exponent; min=4; max=32; def=10;"
        "opt Range; items=Pos|Neg|Abs; def=2;"
        "color Color A; def=#FFFFFF;"
        "color Color B; def=#000000;");
// clang-format on

namespace {

struct SketchSettings {
    int multiply = 1;  // 1 .. 2000
    int exponent = 10; // 4 .. 32, tenths of the power
    int range = kSketchAbs;
    u32 a = 0, b = 0;
};

SketchSettings ReadSettings(FilterParams& p) {
    SketchSettings s;
    s.multiply = p.GetIntByName(FilterSketchEdge::kMultiply, 0);
    s.exponent = p.GetIntByName(FilterSketchEdge::kExponent, 0);
    s.range = p.GetIntByName(FilterSketchEdge::kRange, 0);
    s.a = u32(p.GetIntByName(FilterSketchEdge::kColorA, 0));
    s.b = u32(p.GetIntByName(FilterSketchEdge::kColorB, 0));
    return s;
}

} // namespace

void FilterSketchEdge::Start() {
    if (!host) return;
    const SketchSettings s = ReadSettings(*host->params);
    range_ = s.range;
    // The tone table depends on Multiply and Exponent alone, so a change of colours or Range keeps
    // it.
    if (s.multiply != tonesMultiply_ || s.exponent != tonesExponent_ || tones_.empty()) {
        tones_.resize(kMaxSquaredGradient + 1);
        BuildSketchTones(MakeSketchEdgeCurve(s.multiply, s.exponent), tones_.data());
        tonesMultiply_ = s.multiply;
        tonesExponent_ = s.exponent;
        toneBuilds_++;
    }
    for (int t = 0; t < 256; t++) colours_[t] = SketchEdgeColour(s.a, s.b, t);
    // The kept sums are matched by x, y and w only, so those of an earlier run could be taken for
    // this picture's.
    scratch_.Forget();
}

void FilterSketchEdge::GetInputRect(IntRect* inputRect, int input) {
    (void)input;
    // Each pixel reads its left, right, upper and lower neighbours, hence one pixel more on every
    // side.
    inputRect->x -= 1;
    inputRect->y -= 1;
    inputRect->w += 2;
    inputRect->h += 2;
}

void FilterSketchEdge::GetLine(int x, int y, int w, ImageAccessor* out) {
    ImageAccessor* in = GetInput(0);
    if (!in || w <= 0 || tones_.empty()) return;
    // The lines start one pixel left of x and one line above y; SketchEdgeRow relies on this
    // offset.
    u8** lines = in->GetLines(IntRect(x - 1, y - 1, w + 2, 3), this);
    u8* dst = out->GetWriteLine(x, y, w);
    if (!lines || !dst) return;
    SketchEdgeRow(lines, x, y, w, in->BytesPerPixel(), range_, tones_.data(), colours_, dst,
                  out->BytesPerPixel(), scratch_);
    out->FlushWrite();
}
