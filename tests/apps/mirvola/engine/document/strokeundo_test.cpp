// Stroke masks through the undo history, as the document keeps them.
#include "engine/history/undohistory.h"
#include "engine/paint/brushset.h"
#include "engine/paint/stroke.h"
#include "image/kelimage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Every live mask value over an area, row by row.
std::vector<u8> Values(const Stroke& s, const IntRect& r) {
    std::vector<u8> v;
    for (i32 y = r.y; y < r.y + r.h; ++y)
        for (i32 x = r.x; x < r.x + r.w; ++x) v.push_back(s.LiveValue(x, y));
    return v;
}

// The masks through the undo history as the document uses them: a patch of the live mask before
// each later line, and the patches laid back on undo and redo.
TEST(StrokeMask, UndoPatchesBringEachLineBack) {
    UndoImageHistory history(10000000, 10000000, 2, 2);
    KelImage picture(4, 4, PF_ARGB32);
    history.PushImage(picture);
    BrushSet brushes;
    Stroke s;
    ASSERT_TRUE(s.SetBrush(brushes.Make(0, 41, 1.0f)));
    const IntRect area(-100, -100, 700, 400);
    std::vector<std::vector<u8>> states;
    const i32 lines[][4] = {{0, 0, 150, 20}, {140, 30, 400, 200}, {-50, 180, 90, -60}};
    for (const auto& l : lines) {
        if (s.HasMask()) {
            KelImage view;
            s.ViewLiveMask(view);
            history.PushPatch(view, s.MaskRect());
        }
        s.Begin();
        s.AddLine(l[0], l[1], l[2], l[3], 9, false, 0, 255, 255, 255, 255);
        states.push_back(Values(s, area));
    }
    // Undo from the newest state first records it, so redo can come back.
    {
        KelImage view;
        s.ViewLiveMask(view);
        history.PushPatch(view, s.MaskRect());
    }
    for (int step = 1; step >= 0; --step) {
        ASSERT_FALSE(history.StepBack());
        ASSERT_TRUE(s.SetMask(history.GetPatch(), history.GetPatchRect()));
        EXPECT_EQ(s.DirtyRect(), history.GetPatchRect());
        EXPECT_EQ(Values(s, area), states[size_t(step)]) << "undo to line " << step;
    }
    for (size_t step = 1; step < 3; ++step) {
        ASSERT_FALSE(history.StepForward());
        ASSERT_TRUE(s.SetMask(history.GetPatch(), history.GetPatchRect()));
        EXPECT_EQ(Values(s, area), states[step]) << "redo to line " << step;
    }
    // Painting goes on from the restored mask.
    s.Begin();
    s.Dab(300, 150, true, 255, 255);
    EXPECT_EQ(s.LiveValue(300, 150), 0);
    EXPECT_EQ(s.LiveValue(0, 0), states[2][size_t(100 * 700 + 100)]);
}

} // namespace
