#include "engine/history/undohistory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A painting reduced to what the history sees: the baked picture (one pixel whose value names the
// bake) and a stroke mask whose first byte names the last line painted into it. It records and
// applies steps the way the document does: a patch of the mask before every new line, the mask
// pushed at the first undo, a whole image at every bake, the skip mark after a redo onto a patch.
class Painting {
public:
    UndoImageHistory history{10000000, 10000000, 2, 2};
    u32 picture = 1;
    int mask = 0; // 0: no mask
    std::vector<std::pair<bool, bool>> statuses;

    Painting() { Bake(); }

    void Line(int name) {
        history.DropRedo();
        if (mask) PushMask();
        mask = name;
    }
    // Bakes the painting into the picture, as a filter change or a blend change does.
    void Consolidate() {
        if (mask) picture = picture * 100 + u32(mask);
        mask = 0;
        Bake();
    }
    bool CanUndo() const {
        return history.CanUndo() || (history.KeepsPatches() && history.Position() == 0 && mask);
    }
    void Undo() {
        if (!CanUndo()) return;
        if (history.Position() == 0 && mask) PushMask();
        Apply(history.StepBack());
        statuses.push_back({CanUndo(), history.CanRedo()});
    }
    void Redo() {
        if (!history.CanRedo()) return;
        const bool whole = history.StepForward();
        Apply(whole);
        if (!whole) history.SetSkipNextPatch();
        statuses.push_back({CanUndo(), history.CanRedo()});
    }

    // "picture/mask", e.g. "1/3": picture 1 with line 3 showing.
    std::string Shown() const { return std::to_string(picture) + "/" + std::to_string(mask); }

private:
    void Bake() {
        KelImage image(1, 1, PF_ARGB32);
        image.SetPixel(0, 0, picture);
        history.PushImage(image);
    }
    void PushMask() {
        KelImage image(3, 2, PF_GRAY8);
        image.Fill(0xFF000000);
        image.SetPixel(0, 0, u32(mask));
        history.PushPatch(image, IntRect(mask, 0, 3, 2));
    }
    void Apply(bool wholeImage) {
        if (wholeImage) {
            const KelImage* image = history.GetImage();
            ASSERT_NE(image, nullptr);
            picture = image->GetPixel(0, 0);
            mask = 0;
        } else {
            const KelImage& patch = history.GetPatch();
            ASSERT_EQ(patch.format, u32(PF_GRAY8));
            mask = int(patch.GetPixel(0, 0));
            // The rectangle travels with its patch.
            EXPECT_EQ(history.GetPatchRect(), IntRect(mask, 0, 3, 2));
        }
    }
};

struct Sequence {
    const char* what;
    const char* steps; // digits paint a line of that name; u undo, r redo, c consolidate
    const char* shown;
    bool canUndo, canRedo;
    u32 patches;
};

TEST(UndoImageHistory, DocumentSequences) {
    const Sequence cases[] = {
        {"one line then undo shows the loaded picture", "1u", "1/0", false, true, 1},
        {"redo brings the line back", "1ur", "1/1", true, false, 1},
        {"three lines undone and a new one: nothing to redo", "123uuu4", "1/4", true, false, 0},
        {"three lines undone, new line, undo", "123uuu4u", "1/0", false, true, 1},
        {"undo, redo, new line records no duplicate patch", "12ur3", "1/3", true, false, 2},
        {"... so three undos walk back line by line", "12ur3uu", "1/1", true, true, 3},
        {"... and the third reaches the picture", "12ur3uuu", "1/0", false, true, 3},
        {"undo steps through the lines", "123uu", "1/1", true, true, 3},
        {"redo after two undos", "123uur", "1/2", true, true, 3},
        {"undo past a bake restores the picture before it", "12cu", "1/0", false, true, 0},
        {"redo of a bake", "12cur", "102/0", true, false, 0},
        // A redo onto a patch marks it as recorded; a bake must drop that mark, or the next line's
        // patch is swallowed and one undo takes two lines away.
        {"bake after a redo keeps later lines apart", "12urc34u", "102/3", true, true, 2},
        {"... and the next undo reaches the bake", "12urc34uu", "102/0", true, true, 2},
        {"nothing to undo on a fresh picture", "u", "1/0", false, false, 0},
        {"nothing to redo at the newest state", "12r", "1/2", true, false, 1},
    };
    for (const Sequence& c : cases) {
        Painting p;
        for (const char* s = c.steps; *s; ++s) {
            if (*s == 'u')
                p.Undo();
            else if (*s == 'r')
                p.Redo();
            else if (*s == 'c')
                p.Consolidate();
            else
                p.Line(*s - '0');
        }
        EXPECT_EQ(p.Shown(), c.shown) << c.what;
        EXPECT_EQ(p.CanUndo(), c.canUndo) << c.what;
        EXPECT_EQ(p.history.CanRedo(), c.canRedo) << c.what;
        EXPECT_EQ(p.history.PatchCount(), c.patches) << c.what;
    }
}

TEST(UndoImageHistory, FirstUndoReportsCanUndoFalseCanRedoTrue) {
    Painting p;
    p.Line(1);
    EXPECT_EQ(p.history.PatchCount(), 0u); // there was no mask before the first line
    p.Undo();
    ASSERT_EQ(p.statuses.size(), 1u);
    EXPECT_EQ(p.statuses[0], std::make_pair(false, true));
    p.Redo();
    EXPECT_EQ(p.statuses[1], std::make_pair(true, false));
    EXPECT_EQ(p.Shown(), "1/1");
}

TEST(UndoImageHistory, StepArithmetic) {
    UndoImageHistory h(0, 1000, 1, 1);
    KelImage image(2, 2, PF_ARGB32), mask(2, 2, PF_GRAY8);
    h.PushImage(image);
    h.PushImage(image);
    h.PushPatch(mask, IntRect(0, 0, 2, 2));
    h.PushPatch(mask, IntRect(1, 1, 2, 2));
    // Four steps: two images, then two patches.
    EXPECT_TRUE(h.CanUndo());
    EXPECT_FALSE(h.CanRedo());
    EXPECT_FALSE(h.StepBack()); // onto the older patch
    EXPECT_EQ(h.GetPatchRect(), IntRect(0, 0, 2, 2));
    EXPECT_TRUE(h.StepBack()); // onto the newest image
    EXPECT_EQ(h.GetImage(), h.Images().GetFromTop(0));
    EXPECT_EQ(h.GetPatchRect(), IntRect(0, 0, 0, 0));
    EXPECT_EQ(h.GetPatch().format, u32(PF_GRAY8));
    EXPECT_FALSE(h.GetPatch().HasPixels());
    EXPECT_TRUE(h.StepBack()); // onto the older image
    EXPECT_EQ(h.GetImage(), h.Images().GetFromTop(1));
    EXPECT_FALSE(h.CanUndo());
    EXPECT_TRUE(h.StepForward());
    EXPECT_FALSE(h.StepForward());
    EXPECT_FALSE(h.StepForward());
    EXPECT_EQ(h.Position(), 0);
    EXPECT_FALSE(h.StepForward()); // at the newest: nothing happens
    EXPECT_EQ(h.Position(), 0);
}

TEST(UndoImageHistory, DropRedoForgetsTheStepsAbove) {
    struct Case {
        int undos;
        u32 images, patches;
    };
    // From two images and three patches.
    const Case cases[] = {{0, 2, 3}, {1, 2, 2}, {2, 2, 1}, {3, 2, 0}, {4, 1, 0}};
    for (const Case& c : cases) {
        UndoImageHistory h(0, 1000, 1, 1);
        KelImage image(2, 2, PF_ARGB32), mask(2, 2, PF_GRAY8);
        h.PushImage(image);
        h.PushImage(image);
        for (int i = 0; i < 3; ++i) h.PushPatch(mask, IntRect(i, 0, 1, 1));
        for (int i = 0; i < c.undos; ++i) h.StepBack();
        h.DropRedo();
        EXPECT_EQ(h.Position(), 0) << c.undos;
        EXPECT_EQ(h.ImageCount(), c.images) << c.undos;
        EXPECT_EQ(h.PatchCount(), c.patches) << c.undos;
        if (c.patches) {
            // The patch now newest is the one the position was on.
            EXPECT_EQ(h.GetPatchRect(), IntRect(int(c.patches) - 1, 0, 1, 1)) << c.undos;
        }
    }
}

TEST(UndoImageHistory, ClearAndPushImageDropTheSkipMark) {
    KelImage image(2, 2, PF_ARGB32), mask(2, 2, PF_GRAY8);
    {
        UndoImageHistory h(0, 1000, 1, 1);
        h.SetSkipNextPatch();
        h.PushImage(image);
        EXPECT_FALSE(h.SkipsNextPatch());
        h.PushPatch(mask, IntRect(0, 0, 2, 2));
        EXPECT_EQ(h.PatchCount(), 1u);
    }
    {
        UndoImageHistory h(0, 1000, 1, 1);
        h.PushImage(image);
        h.SetSkipNextPatch();
        h.Clear();
        EXPECT_FALSE(h.SkipsNextPatch());
        EXPECT_EQ(h.ImageCount(), 0u);
        h.PushPatch(mask, IntRect(0, 0, 2, 2));
        EXPECT_EQ(h.PatchCount(), 1u);
    }
    {
        UndoImageHistory h(0, 1000, 1, 1);
        h.PushImage(image);
        h.SetSkipNextPatch();
        h.PushPatch(mask, IntRect(0, 0, 2, 2)); // swallowed once
        EXPECT_EQ(h.PatchCount(), 0u);
        EXPECT_FALSE(h.SkipsNextPatch());
        h.PushPatch(mask, IntRect(0, 0, 2, 2));
        EXPECT_EQ(h.PatchCount(), 1u);
    }
}

TEST(UndoImageHistory, TiersKeepTheirBudgets) {
    // Each whole image is 4,000,000 bytes; the minimum count wins over the budget.
    UndoImageHistory h(10000000, 1000000, 2, 2);
    KelImage image(1000, 1000, PF_ARGB32);
    KelImage mask(1000, 600, PF_GRAY8);
    for (int i = 0; i < 5; ++i) h.PushImage(image);
    EXPECT_EQ(h.ImageCount(), 2u);
    EXPECT_EQ(h.Images().BytesUsed(), 8000000u);
    for (int i = 0; i < 4; ++i) h.PushPatch(mask, IntRect(0, 0, 1000, 600));
    EXPECT_EQ(h.PatchCount(), 2u);
    EXPECT_EQ(h.Patches()->BytesUsed(), 1200000u);
}

TEST(UndoImageHistory, LimitsCanDropAndRemakeThePatchTier) {
    UndoImageHistory h(10000000, 0, 2, 2);
    KelImage image(4, 4, PF_ARGB32), mask(4, 4, PF_GRAY8);
    h.PushImage(image);
    h.PushImage(image);
    EXPECT_FALSE(h.KeepsPatches());
    h.PushPatch(mask, IntRect(0, 0, 4, 4));
    EXPECT_EQ(h.PatchCount(), 0u);
    EXPECT_TRUE(h.StepBack()); // every step is a whole image

    // The document's limits after opening a file: half the engine's total each, minimum count + 1.
    h.SetLimits(33554432 / 2, 1 + 1, 33554432 / 2, 1 + 1);
    ASSERT_TRUE(h.KeepsPatches());
    EXPECT_EQ(h.Patches()->ByteBudget(), 16777216u);
    EXPECT_EQ(h.Images().ByteBudget(), 16777216u);
    EXPECT_EQ(h.Images().MinimumCount(), 2u);
    h.DropRedo();
    h.PushPatch(mask, IntRect(0, 0, 4, 4));
    EXPECT_EQ(h.PatchCount(), 1u);
    h.SetLimits(16777216, 2, 0, 2);
    EXPECT_FALSE(h.KeepsPatches());
    EXPECT_EQ(h.PatchCount(), 0u);
}

TEST(Mask, IsADeepCopyWithItsRectangle) {
    KelImage source(5, 3, PF_GRAY8);
    source.Fill(0xFF000000);
    source.SetPixel(4, 2, 200);
    KelImage* patch = new Mask(source, IntRect(10, 20, 5, 3));
    source.SetPixel(4, 2, 7);
    EXPECT_EQ(patch->format, u32(PF_GRAY8));
    EXPECT_EQ(patch->width, 5u);
    EXPECT_EQ(patch->height, 3u);
    EXPECT_NE(patch->pixels, source.pixels);
    EXPECT_EQ(patch->GetPixel(4, 2), 200u);
    EXPECT_EQ(static_cast<Mask*>(patch)->rect, IntRect(10, 20, 5, 3));
    delete patch; // through the base: the copy's block is freed with it
}

} // namespace
