/*
 * Draws each output line as photo first and stretched frame on top, using geometry settled once
 * beforehand. Start works out the frame area, picks the large or small picture, has LoadFrame
 * prepare it and derives the shrink rectangles, so it must run before GetLine. LoadFrame keeps the
 * frame image between runs and exposes its useful part as trimmed_, with the hole measured from
 * that part's corner. GetLine paints the margins and hands the stretch inside the area to
 * WriteFramed.
 */
#include "gfxlib/filters/frame/frames.h"

#include "gfxlib/accessor.h"
#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/frame/framepicture.h"
#include "gfxlib/filters/frame/framepictures.h"
#include "gfxlib/filters/frame/scaleline.h"

#include <algorithm>
#include <cmath>

// clang-format off
const char Mer_Frames::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x9250")
    FILTER_RECORD_ENTRY("name", "Frames")
    FILTER_RECORD_ENTRY("params",
        "opt Frame; def=0; items=Art|Classic 1|Classic 2|Curved|Decorative|Marble|Old|Round 1|Round 2|"
            "Wood|Wood Thick|Wood Basic;"
        "color Background; def=#ffffff;"
        "pct Shrink to fit; def=0;"
        "bool Use custom format (for printing); def=0;"
        "aspectratio Frame proportions; def=1.5;");
// clang-format on

namespace {

constexpr const char* kFrame = "Frame";
constexpr const char* kBackground = "Background";
constexpr const char* kShrinkToFit = "Shrink to fit";
constexpr const char* kCustomFormat = "Use custom format (for printing)";
constexpr const char* kProportions = "Frame proportions";

// The largest side that still takes the small pictures.
constexpr int kSmallSide = 256;

// True when a w x h picture is upright (taller than wide) while the area is not, or the reverse.
bool ShapesDisagree(int w, int h, int areaW, int areaH) {
    // A square counts as not upright: 100 x 100 agrees with a wide area and disagrees with an
    // upright one.
    return (h > w) != (areaH > areaW);
}

// The frame area's size for the custom format: the proportions fitted into the image.
void FitProportions(double ratio, int W, int H, int* fw, int* fh) {
    // An emptied or zero proportions field must not reach a division.
    if (!(ratio > 1e-6) || !std::isfinite(ratio)) ratio = 1.0;
    // With ratio 1.5 a 1000 x 800 image would need width 1200, so the width stays 1000 and the
    // height becomes 666. A 1000 x 600 image gives 900 x 600.
    const double wide = std::trunc(double(H) * ratio);
    if (wide > double(W)) {
        *fw = W;
        *fh = int(std::clamp(std::trunc(double(W) / ratio), 0.0, double(H)));
    } else {
        *fw = int(std::max(wide, 0.0));
        *fh = H;
    }
}

} // namespace

Mer_Frames::~Mer_Frames() {
    GfxFilterHost::DeleteImage(frame_);
    frame_ = nullptr;
}

void Mer_Frames::Init() {
    frame_ = nullptr;
    frameCode_ = -1;
    background_ = 0;
}

void Mer_Frames::ParamsChanged() {
    if (!host) return;
    FilterParams& p = *host->params;
    // The state follows the custom format switch, because Start reads the proportions only when
    // that switch is on.
    p.SetStateByName(kProportions, p.GetIntByName(kCustomFormat, 0) ? 0 : 2);
}

void Mer_Frames::GetInputRect(IntRect* inputRect, int input) {
    // Asks for the whole input whatever the output rectangle, since a shrunk line takes its pixels
    // from elsewhere in the photo. Without an input the rectangle stays as it came.
    ImageAccessor* in = GetInput(input);
    if (in) *inputRect = IntRect(0, 0, in->GetWidth(), in->GetHeight());
}

void Mer_Frames::Start() {
    if (!host) return;
    FilterParams& p = *host->params;
    const int W = imageWidth, H = imageHeight;
    int fw = W, fh = H;
    if (p.GetIntByName(kCustomFormat, 0)) {
        AspectRatioValue proportions = p.GetAspectRatioByName(kProportions);
        if (!(proportions.ratio > 1e-6)) proportions.ratio = 1.0;
        FitProportions(proportions.GetRatio(fw, fh), W, H, &fw, &fh);
    }
    // An odd leftover pixel goes to the right or bottom margin. LoadFrame compares shapes with
    // this area, so it has to be set before that call.
    frameArea_ = IntRect((W - fw) >> 1, (H - fh) >> 1, fw, fh);
    // The option's range is wider than the table.
    const int frame = std::clamp(p.GetIntByName(kFrame, 0), 0, kFrameCount - 1);
    // Both sides must fit the small size: frame 3 in a 200 x 150 area gives code 7, in a 257 x 150
    // area code 6.
    const int code = 2 * frame + (fw <= kSmallSide && fh <= kSmallSide ? 1 : 0);
    LoadFrame(code, u32(p.GetIntByName(kBackground, 0)));

    const double s = p.GetDoubleByName(kShrinkToFit, 1.0);
    shrinking_ = s > 1e-5 && trimmed_.width && trimmed_.height;
    if (shrinking_) {
        const double kx = double(fw) / trimmed_.width, ky = double(fh) / trimmed_.height;
        const IntRect& th = trimmedHole_;
        // The hole is scaled from the trimmed picture to the area. Its left and top are cut down
        // and its right and bottom rounded up, so that pixels the hole covers partly get photo
        // too.
        const int tx = int(std::trunc(th.x * kx + frameArea_.x));
        const int ty = int(std::trunc(th.y * ky + frameArea_.y));
        // Narrowing to float drops the tiny excess a double product can carry: 800.0000000001
        // becomes 800, and ceil adds no extra column.
        const float right = float(frameArea_.x + (th.x + th.w) * kx);
        const float bottom = float(frameArea_.y + (th.y + th.h) * ky);
        shrinkTarget_ = IntRect(tx, ty, int(std::ceil(right)) - tx, int(std::ceil(bottom)) - ty);
        // Blends from the target rectangle itself (s near 0, photo unscaled) to the whole photo (s
        // = 1). With W = 1000, a target at x 100 of width 800 and s = 0.5, the source starts at 50
        // and is 900 wide.
        shrinkSource_ =
            FloatRect(float(tx * (1 - s)), float(ty * (1 - s)), float(W * s + shrinkTarget_.w * (1 - s)),
                      float(H * s + shrinkTarget_.h * (1 - s)));
        // WriteFramed divides by the target's sides, so an empty target turns shrinking off.
        shrinking_ = shrinkTarget_.w > 0 && shrinkTarget_.h > 0;
    }
}

void Mer_Frames::LoadFrame(int code, u32 background) {
    // Forced opaque before the comparison, so that a colour differing only in its alpha byte does
    // not cause a reload.
    background |= 0xFF000000u;
    if (code != frameCode_ || background != background_ || !frame_) {
        frameCode_ = code;
        background_ = background;
        GfxFilterHost::DeleteImage(frame_);
        const FramePicture& picture = kFramePictures[code];
        frame_ = host->CreateImage(picture.colour, 0, 0, 0);
        host->ApplyResourceAlpha(frame_, picture.alpha, 0);
        turned_ = false;
        hole_ = FillOutside(*frame_, background_);
        // The old view pointed into the image just deleted. It is emptied here and attached to the
        // new one below.
        trimmed_.Attach(nullptr, 0, 0, PF_ARGB32);
    } else if (!(code / 2 != kMarble &&
                 ShapesDisagree(int(trimmed_.width), int(trimmed_.height), frameArea_.w, frameArea_.h))) {
        // Same picture and background, and the shape still suits the area or must not be turned:
        // the view and the hole stay valid.
        return;
    }
    IntRect trim = TrimRect(*frame_, background_);
    if (code / 2 != kMarble && ShapesDisagree(trim.w, trim.h, frameArea_.w, frameArea_.h)) {
        // The turn changes the pixels of frame_ itself, so the trim is measured again before the
        // view is attached.
        turned_ = TurnFrame(*frame_, hole_, turned_);
        trim = TrimRect(*frame_, background_);
    }
    trimmed_.AttachSubImage(*frame_, trim.x, trim.y, u32(trim.w), u32(trim.h));
    trimmedHole_ = IntRect(hole_.x - trim.x, hole_.y - trim.y, hole_.w, hole_.h);
}

void Mer_Frames::GetLine(int x, int y, int w, ImageAccessor* out) {
    u32* line = reinterpret_cast<u32*>(out->GetWriteLine(x, y, w));
    if (!line) return;
    const u32 bg = background_ | 0xFF000000u;
    const IntRect& area = frameArea_;
    const int c0 = std::max(x, area.x), c1 = std::min(x + w, area.x + area.w);
    // An area without width or height always ends in this branch, which keeps the divisions by its
    // sides in WriteFramed from meeting zero.
    if (y < area.y || y >= area.y + area.h || c1 <= c0 || !frame_) {
        std::fill(line, line + w, bg);
    } else {
        std::fill(line, line + (c0 - x), bg);
        std::fill(line + (c1 - x), line + w, bg);
        WriteFramed(y, c0, c1 - c0, line + (c0 - x));
    }
    out->FlushWrite();
}

// Writes the m pixels from column c0 on; run points at the pixel of c0, and GetLine has made sure
// that the whole run lies inside the frame area. The photo or background has to be written first,
// as the frame is then blended over it.
void Mer_Frames::WriteFramed(int y, int c0, int m, u32* run) {
    ImageAccessor* in = GetInput(0);
    const u32 bg = background_ | 0xFF000000u;
    if (!in) {
        std::fill(run, run + m, bg);
    } else if (!shrinking_) {
        const u32* src = reinterpret_cast<const u32*>(in->GetLinePtr(c0, y, m, this));
        if (src)
            std::copy(src, src + m, run);
        else
            std::fill(run, run + m, bg);
    } else {
        const IntRect& t = shrinkTarget_;
        std::fill(run, run + m, bg);
        const int r0 = std::max(c0, t.x), r1 = std::min(c0 + m, t.x + t.w);
        // Rows and columns outside the shrink target keep the background just filled in.
        if (y >= t.y && y < t.y + t.h && r1 > r0) {
            const int r = r1 - r0;
            const double sx = double(shrinkSource_.w) / t.w, sy = double(shrinkSource_.h) / t.h;
            const double fx = shrinkSource_.x + (r0 - t.x) * sx;
            const double fy = shrinkSource_.y + (y - t.y) * sy;
            const double span = sx * r;
            const int bx = int(std::floor(fx)), by = int(std::floor(fy));
            // The two spare columns leave room for the right-hand neighbour the sampler reads: fx
            // = 50.5 with span 90 gives bx = 50 and bw = 93.
            const int bw = int(std::ceil(fx + span)) - bx + 2;
            const int bh = int(std::ceil(fy + sy)) - by + 2;
            u8** lines = in->GetLines(IntRect(bx, by, bw, bh), this);
            if (lines) {
                const double ry = fy - by;
                // ry is below 1, so row comes out as 0 and the line mixes the block's first two
                // rows. A ry of 0.25 gives y256 = 64, the weight of the lower row.
                const i64 y256 = i64(std::trunc(ry * 256.0));
                const int row = int(std::min<i64>(y256 >> 8, bh - 1));
                ScaleRows rows;
                rows.width = bw;
                rows.a = reinterpret_cast<const u32*>(lines[row]);
                rows.b = reinterpret_cast<const u32*>(lines[row + 1 < bh ? row + 1 : row]);
                // The block starts at bx, so only the fraction of fx is passed on.
                ScaleLine(rows, run + (r0 - c0), r, false, fx - bx, u32(y256 & 255), span);
            }
        }
    }
    // The frame over the run.
    if (!trimmed_.width || !trimmed_.height) return;
    const IntRect& area = frameArea_;
    const double kx = double(trimmed_.width) / area.w, ky = double(trimmed_.height) / area.h;
    u32 ty = 0;
    const ScaleRows rows = RowsAt(reinterpret_cast<const u32*>(trimmed_.pixels), trimmed_.stride / 4,
                                  int(trimmed_.width), int(trimmed_.height), (y - area.y) * ky, &ty);
    // Blending lets the photo show where the frame is transparent. A 400 pixel wide frame over a
    // 1000 pixel area has kx = 0.4, so a run starting 250 pixels into the area starts at frame
    // column 100.
    ScaleLine(rows, run, m, true, (c0 - area.x) * kx, ty, m * kx);
}
