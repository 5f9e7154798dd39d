// The painted mask of a document: how much of the filtered image shows at each pixel (0 = none,
// 255 = full weight), the mask as it was when the current stroke line began, the brush that
// stamps it, and the area changed since the last redraw.
#pragma once

#include "image/kelimage.h"
#include "image/rect.h"
#include "image/types.h"

#include <memory>
#include <vector>

class Stroke {
public:
    Stroke();
    Stroke(const Stroke&) = delete;
    Stroke& operator=(const Stroke&) = delete;

    // No mask and nothing dirty; the mask images are kept for the next stroke.
    void Reset();
    void ResetDirty() { dirty_ = IntRect(); }
    // The brush becomes a copy of an 8-bit grey image; any other image leaves it empty, and an
    // empty brush paints nothing. False when the brush is empty afterwards.
    bool SetBrush(const KelImage& brush);
    // Takes the live mask as the start of a new stroke line.
    void Begin();

    // Moves the mask rectangle left and up by left and top and widens it by left + right and
    // top + bottom, keeping every mask value at its image position; the new area is 0. Negative
    // amounts count as 0. False, changing nothing, when there is no mask or memory runs out.
    bool GrowMasks(i32 left, i32 top, i32 right, i32 bottom);
    // Makes the mask contain the pixel (x, y), starting a mask of that one pixel when there is none.
    bool IncludePoint(i32 x, i32 y);
    // The same for the full brush's square centred on (x, y).
    bool IncludeDab(i32 x, i32 y);
    // Both masks become copies of an 8-bit grey image lying at rect (parts of rect that the image
    // does not cover are 0); rect becomes the mask and the dirty rectangle. A rect of negative
    // width leaves no mask.
    bool SetMask(const KelImage& image, const IntRect& rect);

    // Paints or erases amount (0 .. 255) over the rectangle, on top of the start mask.
    void FillRect(i32 x, i32 y, i32 w, i32 h, int amount, bool erase);
    // One stamp of the brush scaled to (radius + 1) / 256 of its size, its values scaled by
    // opacity / 256; opacity and radius are 0 .. 255.
    void Dab(i32 x, i32 y, bool erase, int opacity, int radius);
    // Stamps the brush every spacing pixels from (x1, y1) to (x2, y2), the stamps numbered from 0
    // at the first point; those before firstIndex are left out. Opacity and radius go linearly
    // from the first values to the second.
    void AddLine(i32 x1, i32 y1, i32 x2, i32 y2, i32 spacing, bool erase, int firstIndex, int opacity1,
                 int opacity2, int radius1, int radius2);

    // Slack that the mask images take on when they grow never reaches past this area (where the
    // mask can get to), so it costs no memory the mask could never use. Unset: no limit.
    void SetSlackLimit(const IntRect& area) { slackLimit_ = area; }

    bool HasMask() const { return maskRect_.w >= 0; }
    // Where the masks lie in image coordinates; width -1 when there is no mask.
    const IntRect& MaskRect() const { return maskRect_; }
    // Changed since the last ResetDirty; width -1 when nothing was.
    const IntRect& DirtyRect() const { return dirty_; }
    const KelImage& Brush() const { return brush_; }

    // The masks at image point (x, y), which must lie inside MaskRect; the row runs on to the
    // rectangle's right edge.
    const u8* LiveAt(i32 x, i32 y) const { return live_->Row(y - originY_) + (i64(x) - originX_); }
    const u8* StartAt(i32 x, i32 y) const { return start_->Row(y - originY_) + (i64(x) - originX_); }
    // The mask values at any image point: 0 outside the mask.
    u8 LiveValue(i32 x, i32 y) const;
    u8 StartValue(i32 x, i32 y) const;
    // A view of the live mask over exactly the mask rectangle (what an undo step keeps), valid
    // until the mask next changes; empty when there is no mask.
    void ViewLiveMask(KelImage& view) const;

private:
    // Grows the mask rectangle to contain [x0, x1) x [y0, y1), or starts the mask there.
    bool Cover(i64 x0, i64 y0, i64 x1, i64 y1);
    bool StartMask(i64 x0, i64 y0, i64 x1, i64 y1);
    bool Reallocate(i64 x0, i64 y0, i64 x1, i64 y1, i64 cx0, i64 cy0, i64 cx1, i64 cy1);
    bool Contains(i32 x, i32 y) const;
    u8* LiveRow(i64 x, i64 y) { return live_->Row(i32(y - originY_)) + (x - originX_); }
    u8* StartRow(i64 x, i64 y) { return start_->Row(i32(y - originY_)) + (x - originX_); }
    void GrowDirty(i64 x, i64 y, i64 w, i64 h);

    IntRect dirty_;
    // The mask images may be larger than the mask rectangle, with slack on the sides they have
    // grown towards, so that a long stroke does not copy them at every dab. Outside the mask
    // rectangle both are always 0.
    std::unique_ptr<KelImage> live_, start_;
    KelImage brush_{PF_GRAY8};
    // Scratch of a dab smaller than the brush, sized with the brush: the source column of every
    // dab column (for the dab width in sampledWidth_) and one sampled brush row.
    std::vector<u32> sourceColumn_;
    std::vector<u8> sampledRow_;
    i64 sampledWidth_ = 0;
    IntRect maskRect_;
    // The image point of pixel (0, 0) of both mask images.
    i64 originX_ = 0, originY_ = 0;
    IntRect slackLimit_;
};
