/*
 * Builds the table of built-in frame pictures, each paired with its alpha data, two entries per
 * frame.
 */
#include "gfxlib/filters/frame/framepictures.h"

#include "builtinframes.h"

// Expands to the full-size entry, then the small one, so the frame at position n has entries 2n
// and 2n + 1.
#define FRAME_PICTURES(Name)                                                                                 \
    {kFrame##Name, kFrame##Name##Alpha}, {                                                                   \
        kFrame##Name##Small, kFrame##Name##SmallAlpha                                                        \
    }

// In the order of the filter's "Frame" items.
const FramePicture kFramePictures[2 * kFrameCount] = {
    FRAME_PICTURES(Art),    FRAME_PICTURES(Classic1),   FRAME_PICTURES(Classic2),
    FRAME_PICTURES(Curved), FRAME_PICTURES(Decorative), FRAME_PICTURES(Marble),
    FRAME_PICTURES(Old),    FRAME_PICTURES(Round1),     FRAME_PICTURES(Round2),
    FRAME_PICTURES(Wood),   FRAME_PICTURES(WoodThick),  FRAME_PICTURES(WoodBasic),
};
