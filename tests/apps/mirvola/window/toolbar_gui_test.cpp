/*
 * Checks the frame's toolbar from its tool list down to the pixels on the screen. ShowFrameToolBar
 * is called on one frame with several sizes and then with zero, and each result is compared with
 * expected tables and with colour counts in a screen grab. The other tests build toolbars directly
 * or call the picture helpers, to check the colour rule, the blending of alpha and the scaling of
 * tool pictures.
 */
#include "wholewindowgrab.h"
#include "window/artpictures.h"
#include "window/artprovider.h"
#include "window/toolbar.h"
#include "window/windowids.h"
#include "windowharness.h"

#include <wx/settings.h>

#include <vector>

namespace {

using ToolBarTest = WindowTest;

wxColour ButtonFace() {
    return wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
}

// Pixels of the grab inside the rectangle near the colour.
int CountNear(const wxImage& image, const wxRect& r, const wxColour& c, int tolerance = 40) {
    // The distance is the sum of the three channel differences. At tolerance 40, a pixel off by 10
    // in each channel is 30 away and counts; one off by 14 in each is 42 away and does not.
    int n = 0;
    for (int y = r.y; y < r.GetBottom(); ++y)
        for (int x = r.x; x < r.GetRight(); ++x)
            if (std::abs(image.GetRed(x, y) - c.Red()) + std::abs(image.GetGreen(x, y) - c.Green()) +
                    std::abs(image.GetBlue(x, y) - c.Blue()) <=
                tolerance)
                ++n;
    return n;
}

TEST_F(ToolBarTest, ToolsInOrderWithTheirTextsAtEachSizeAndNoneForZero) {
    // These two ids are looked up by name at run time, while the others are wxWidgets' stock ids.
    const int undo = WindowIdRegistry::GetId("undo"), redo = WindowIdRegistry::GetId("redo");
    const std::vector<int> ids = {wxID_OPEN, wxID_SAVE,      wxID_SEPARATOR, undo,
                                  redo,      wxID_SEPARATOR, wxID_HELP,      wxID_ABOUT};
    // The ids, labels and tips run in parallel by position. Separators have empty texts to keep
    // the indexes aligned, and the loop skips them before reading any text.
    const std::vector<wxString> labels = {"Open", "Save", "", "Undo", "Redo", "", "Help", "About"};
    const std::vector<wxString> tips = {"Opens an existing image",
                                        "Saves the filtered image",
                                        "",
                                        "Undoes the last brush stroke",
                                        "Redoes the last brush stroke",
                                        "",
                                        "Displays the help file",
                                        "About Mirelle 2"};
    wxFrame* frame = MakeFrame(wxSize(700, 300), "toolbar");
    for (int size : {16, 32, 64}) {
        // The same frame is used for each size, so the later rounds also check that a new toolbar
        // takes the place of the one before.
        ShowFrameToolBar(frame, size);
        auto* bar = dynamic_cast<ToolBar*>(frame->GetToolBar());
        ASSERT_NE(bar, nullptr) << size;
        EXPECT_EQ(bar->GetName(), "toolbar");
        EXPECT_TRUE(bar->ToolsAdded());
        // Labels appear from size 17 up: of the sizes here, 16 has none, while 32 and 64 have
        // them.
        EXPECT_EQ(bar->HasFlag(wxTB_TEXT), size >= 17) << size;
        EXPECT_TRUE(bar->HasFlag(wxTB_FLAT));
        EXPECT_TRUE(bar->HasFlag(wxTB_HORIZONTAL));
        EXPECT_EQ(bar->GetToolBitmapSize(), wxSize(size, size));
        EXPECT_EQ(bar->GetBackgroundColour(), ButtonFace());
        // Fatal, because the loop below fetches a tool for each expected position.
        ASSERT_EQ(bar->GetToolsCount(), ids.size());
        for (size_t i = 0; i < ids.size(); ++i) {
            const wxToolBarToolBase* tool = bar->GetToolByPos(int(i));
            if (ids[i] == wxID_SEPARATOR) {
                EXPECT_TRUE(tool->IsSeparator()) << i;
                continue;
            }
            EXPECT_EQ(tool->GetId(), ids[i]) << i;
            EXPECT_EQ(tool->GetLabel(), labels[i]) << i;
            EXPECT_EQ(tool->GetShortHelp(), tips[i]) << i;
            const wxBitmap picture = tool->GetNormalBitmap();
            ASSERT_TRUE(picture.IsOk()) << i;
            EXPECT_EQ(picture.GetSize(), wxSize(size, size)) << i;
        }
        Settle(100);
        // The tools show their pictures: the folder's yellow and the disk's blue are on the screen.
        const wxImage shot = GrabWholeWindow(bar);
        SaveScreenshot(shot, "toolbar_" + std::to_string(size));
        const wxRect barRect(wxPoint(0, 0), shot.GetSize());
        ASSERT_GE(barRect.height, size) << size;
        // The thresholds grow with the picture's area. At size 32 more than 64 yellow pixels and
        // more than 128 blue ones are needed; at size 16 it is 16 and 32.
        EXPECT_GT(CountNear(shot, barRect, wxColour(0xf8, 0xd8, 0x4a)), size * size / 16) << size;
        EXPECT_GT(CountNear(shot, barRect, wxColour(0x35, 0x84, 0xe4)), size * size / 8) << size;
    }
    ShowFrameToolBar(frame, 0);
    EXPECT_EQ(frame->GetToolBar(), nullptr);
    Settle(50);
    // The whole window is grabbed, not just the client area, so a toolbar left behind would be
    // seen.
    const wxImage bare = GrabWholeWindow(frame);
    EXPECT_EQ(CountNear(bare, wxRect(wxPoint(0, 0), bare.GetSize()), wxColour(0xf8, 0xd8, 0x4a), 20), 0)
        << "no pictures left";
}

TEST_F(ToolBarTest, SmallPicturesWithoutLabelsAndCyanMeansTheButtonFace) {
    wxFrame* frame = MakeFrame(wxSize(300, 100));
    // Built directly and not through ShowFrameToolBar, so the test destroys both bars itself at
    // the end.
    auto* bar = new ToolBar(frame, 16);
    EXPECT_FALSE(bar->HasFlag(wxTB_TEXT));
    EXPECT_EQ(bar->GetBackgroundColour(), ButtonFace());
    auto* plain = new nyToolBar(frame, 24);
    EXPECT_TRUE(plain->HasFlag(wxTB_TEXT));
    EXPECT_FALSE(plain->ToolsAdded());
    // The call reports success, yet cyan is replaced by the system's button face; red, set next,
    // is kept as given.
    EXPECT_TRUE(plain->SetBackgroundColour(*wxCYAN));
    EXPECT_EQ(plain->GetBackgroundColour(), ButtonFace());
    plain->SetBackgroundColour(*wxRED);
    EXPECT_EQ(plain->GetBackgroundColour(), *wxRED);
    bar->Destroy();
    plain->Destroy();
}

TEST_F(ToolBarTest, AlphaIsFlattenedOntoTheBackgroundWithMagentaForClear) {
    // Six pixels of one colour that differ in alpha alone. The alpha channel must be created
    // first, as setting the alpha of a single pixel needs it.
    wxImage picture(6, 1);
    picture.SetAlpha();
    // The values lie on both sides of the two limits: 1 is clear and 2 is blended, while 249 is
    // still blended and 250 is the plain picture colour.
    const int alphas[6] = {125, 2, 249, 1, 250, 0};
    for (int x = 0; x < 6; ++x) {
        picture.SetRGB(x, 0, 200, 100, 0);
        picture.SetAlpha(x, 0, (unsigned char)alphas[x]);
    }
    const wxImage flat = FlattenOntoBackground(picture, wxColour(240, 240, 240));
    EXPECT_FALSE(flat.HasAlpha());
    ASSERT_TRUE(flat.HasMask());
    EXPECT_EQ(wxColour(flat.GetMaskRed(), flat.GetMaskGreen(), flat.GetMaskBlue()), wxColour(255, 0, 255));
    // The picture's weight is alpha - 1 out of 249 and the division drops the remainder. At alpha
    // 249 green is (248 x 100 + 1 x 240) / 249 = 100.56, so 100.
    const wxColour expected[6] = {{220, 170, 120}, {239, 239, 239}, {200, 100, 0},
                                  {255, 0, 255},   {200, 100, 0},   {255, 0, 255}};
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(PixelAt(flat, x, 0), expected[x]) << "alpha " << alphas[x];
        EXPECT_EQ(flat.IsTransparent(x, 0), alphas[x] <= 1) << alphas[x];
    }
    // (124 x 200 + 125 x 240) / 249 is 220 in integers; at alpha 2 the picture counts once in 249.
    wxImage opaque(2, 2);
    opaque.SetRGB(wxRect(0, 0, 2, 2), 9, 8, 7);
    // A picture without alpha keeps its colours and gets no mask; the white background plays no
    // part.
    const wxImage same = FlattenOntoBackground(opaque, *wxWHITE);
    EXPECT_FALSE(same.HasMask());
    EXPECT_EQ(PixelAt(same, 1, 1), wxColour(9, 8, 7));
}

TEST_F(ToolBarTest, ToolPicturesAreScaledToTheToolbarOnly) {
    wxFrame* frame = MakeFrame(wxSize(300, 100));
    auto* bar = new nyToolBar(frame, 32);
    // One record serves both sizes: the bar's bitmap size at the time of the call decides how
    // large the result is.
    const u8* open = ArtPictureRecord(ArtProvider::kFirstToolPicture);
    bar->SetToolBitmapSize(wxSize(32, 32));
    const wxBitmap small = MakeToolBitmap(open, *bar);
    EXPECT_EQ(small.GetSize(), wxSize(32, 32));
    EXPECT_TRUE(small.GetMask() != nullptr) << "the clear corners stay clear";
    bar->SetToolBitmapSize(wxSize(64, 64));
    EXPECT_EQ(MakeToolBitmap(open, *bar).GetSize(), wxSize(64, 64));
    // A null record gives an invalid bitmap, which callers can test with IsOk.
    EXPECT_FALSE(MakeToolBitmap(nullptr, *bar).IsOk());
    bar->Destroy();
}

} // namespace
