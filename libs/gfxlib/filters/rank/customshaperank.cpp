/*
 * Runs a rank filter line by line over a shape chosen by the subclass. GetInputRect brings shape
 * and rank up to date through Prepare; GetLine only uses them, so it relies on GetInputRect having
 * run since the last parameter change.
 */
#include "gfxlib/filters/rank/customshaperank.h"

#include "gfxlib/accessor.h"

void Mer_CustomShapeRank::Init() {
    paramHash_ = 0;
    channels_ = 0;
}

void Mer_CustomShapeRank::Prepare() {
    if (!host) return;
    const u32 h = host->params->GetHash();
    ImageAccessor* in = GetInput(0);
    const int c = in ? in->BytesPerPixel() : 4;
    // The count test forces a build while no shape exists, even if the hash happens to match.
    if (shape_.count > 0 && h == paramHash_ && c == channels_) return;
    paramHash_ = h;
    channels_ = c;
    // GetRank also replaces shape_, so the clamps against its count must follow.
    rankIndex_ = GetRank();
    if (rankIndex_ < 0) rankIndex_ = 0;
    if (rankIndex_ > shape_.count - 1) rankIndex_ = shape_.count - 1;
}

void Mer_CustomShapeRank::GetInputRect(IntRect* inputRect, int input) {
    (void)input;
    Prepare();
    // A shape 5 wide with originX -2 turns x = 10, w = 100 into x = 8, w = 104.
    inputRect->x += shape_.originX;
    inputRect->y += shape_.originY;
    inputRect->w += shape_.width - 1;
    inputRect->h += shape_.height - 1;
}

void Mer_CustomShapeRank::GetLine(int x, int y, int w, ImageAccessor* out) {
    ImageAccessor* in = GetInput(0);
    if (!in || w <= 0 || shape_.count <= 0) return;
    u8** lines = in->GetLines(
        IntRect(x + shape_.originX, y + shape_.originY, shape_.width + w - 1, shape_.height), this);
    u8* dst = out->GetWriteLine(x, y, w);
    if (!lines || !dst) return;
    line_.Run(shape_, rankIndex_, lines, w, dst);
    out->FlushWrite();
}
