/*
 * Turns each cell of the picture about its centre and mixes the result with the picture. Start
 * opens the input, sizes the cells and tabulates one sine per cell column. GetLine depends on
 * these and gives the shared line writer Shredder1Source as the rule for where to sample.
 */
#include "gfxlib/filters/shred/shredder1.h"

#include "gfxlib/filterdescription.h"
#include "image/memory.h"

#include <cmath>

// clang-format off
const char Tal_Shredder1::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x5329")
    FILTER_RECORD_ENTRY("name", "_Shredder")
    FILTER_RECORD_ENTRY("params",
        "int Parts; min=1; max=100; def=5;"
        "int Amplitude; min=1; max=3600; def=1383;");
// clang-format on

namespace {

constexpr u32 kOpacity = 127;
constexpr float kDegree = 3.14159265358979323846f / 180.0f;

} // namespace

void Shredder1Source(int x, int y, int cw, int ch, float k, float columnSin, float* sx, float* sy) {
    const int cellX = x / cw, cellY = y / ch;
    const float cx = float(cw * cellX) + 0.5f * float(cw), cy = float(ch * cellY) + 0.5f * float(ch);
    float dx = float(x) - cx;
    const float dy = float(y) - cy;
    float dist = std::sqrt(dx * dx + dy * dy) + 1e-9f;
    // A pixel straight above or below the centre would divide by zero, and the centre itself would
    // give 0 / 0.
    if (dx == 0.0f) dx = 1e-10f;
    const float a = std::atan(dy / dx);
    const float turn = (columnSin + std::cos(float(cellY) * 0.1f)) * k * kDegree;
    const float angle = turn + a;
    // atan covers half the circle.
    if (dx < 0.0f) dist = -dist;
    *sx = cx + std::cos(angle) * dist;
    *sy = cy + std::sin(angle) * dist;
}

void Tal_Shredder1::Start() {
    cw_ = ch_ = 0;
    columnSin_.clear();
    if (!host || !OpenWrapSampler(GetInput(0), this, in_)) return;
    const int parts = host->params->GetIntByName(kParts, 0);
    cw_ = in_.w / parts;
    ch_ = in_.h / parts;
    // A picture narrower or lower than the parts has no cells to turn.
    if (cw_ == 0 || ch_ == 0) return;
    // Integer division: Amplitude 1383 on cells 100 wide gives 13, so the turn stays within 26
    // degrees, and cells wider than Amplitude do not turn.
    k_ = float(host->params->GetIntByName(kAmplitude, 0) / cw_);
    // The extra entry serves a cut-off last column: w = 103 with cells 20 wide reaches column 5,
    // the sixth entry.
    columnSin_.resize(size_t(in_.w / cw_ + 1));
    for (size_t c = 0; c < columnSin_.size(); c++) columnSin_[c] = std::sin(float(c) * 0.1f);
}

void Tal_Shredder1::GetLine(int x, int y, int w, ImageAccessor* out) {
    WriteCellLine(x, y, w, kOpacity, out, [&](int X, float* sx, float* sy) {
        Shredder1Source(X, y, cw_, ch_, k_, columnSin_[size_t(X / cw_)], sx, sy);
    });
}
