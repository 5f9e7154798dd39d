#include "image/kelimage.h"
#include "image/pixelformats.h"
#include "recordingfrontend.h"
#include "window/imagechoice.h"
#include "windowharness.h"

#include <wx/dcmemory.h>
#include <wx/panel.h>
#include <wx/scrolbar.h>
#include <wx/settings.h>

#include <algorithm>

namespace {

wxBitmap Solid(int w, int h, const wxColour& colour) {
    wxBitmap bitmap(w, h);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(colour));
    dc.Clear();
    return bitmap;
}

bool Near(const wxColour& a, const wxColour& b, int tolerance = 8) {
    return std::abs(a.Red() - b.Red()) <= tolerance && std::abs(a.Green() - b.Green()) <= tolerance &&
           std::abs(a.Blue() - b.Blue()) <= tolerance;
}

// The preset list as the side panel has it: three columns beside its scroll bar.
class ImageChoiceTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        frame = MakeFrame(wxSize(420, 360), "presets");
        panel = new wxPanel(frame);
        frame->SendSizeEvent(); // the panel fills the frame shown before it
        grid = new ImageChoice(frontend, panel, wxID_ANY, wxPoint(0, 0), wxSize(310, 330));
        Settle(50);
        posted.clear();
    }
    int Count(const std::string& name) const {
        return int(std::count_if(posted.begin(), posted.end(),
                                 [&](const PostedEvent& e) { return e.name == name; }));
    }
    wxColour Highlight() const { return wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT); }

    RecordingFrontend frontend;
    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    ImageChoice* grid = nullptr;
};

TEST_F(ImageChoiceTest, ItemsGrowWithTheWidthButNeverShrink) {
    // Made 310 wide: (310 - 10) / 3 = 100 per column leaves 90 for an item.
    EXPECT_EQ(grid->GetItemSize(), wxSize(90, 90));
    const struct {
        int width;
        wxSize items;
        bool recreated;
    } steps[] = {
        {250, {90, 90}, false}, // narrower: they stay
        {305, {90, 90}, false}, // columns of 98 hold 90 + gap: no shrinking to 88
        {311, {90, 90}, false}, // one pixel wider than they need is no reason to redraw them
        {313, {91, 91}, true},    {349, {103, 103}, true}, // in whole numbers, never one short of square
        {320, {103, 103}, false},
    };
    for (const auto& step : steps) {
        posted.clear();
        grid->SetSize(step.width, 330);
        Settle(20);
        EXPECT_EQ(grid->GetItemSize(), step.items) << step.width;
        EXPECT_EQ(Count("updatethumbnails"), step.recreated ? 1 : 0) << step.width;
    }
}

TEST_F(ImageChoiceTest, AClickSelectsTheItemUnderItAndPostsItOnce) {
    grid->SetCount(7);
    EXPECT_EQ(grid->GetContentHeight(), 310);
    const struct {
        wxPoint at;
        int selection;
        std::vector<int> presets;
    } clicks[] = {
        {{50, 205}, 6, {6}},        {{150, 205}, 6, {6}}, // index 7 is past the last item
        {{50, 205}, 6, {6}},                              // the same item again posts nothing new
        {{305, 15}, 2, {6, 2}}, // right of the last column still counts as the last column
        {{105, 105}, 4, {6, 2, 4}},
    };
    for (const auto& click : clicks) {
        Click(grid, click.at);
        EXPECT_EQ(grid->GetSelection(), click.selection) << click.at.x << "," << click.at.y;
        std::vector<int> presets;
        for (const PostedEvent& e : posted)
            if (e.name == "presets") {
                presets.push_back(e.data);
                EXPECT_FALSE(e.flag);
                EXPECT_FALSE(e.hasPayload);
                EXPECT_EQ(e.delay, -1);
            }
        EXPECT_EQ(presets, click.presets);
    }
}

TEST_F(ImageChoiceTest, SelectionAndPicturesAreDrawnInTheirPlaces) {
    grid->SetCount(7);
    for (int i = 0; i < 7; ++i) grid->SetItemBitmap(i, Solid(90, 90, wxColour(200, 40, 20 * i)));
    // A smaller picture sits centred on light grey.
    grid->SetItemBitmap(5, Solid(30, 20, wxColour(20, 160, 60)));
    Click(grid, wxPoint(150, 150));
    ASSERT_EQ(grid->GetSelection(), 4);
    const wxImage shown = Grab(grid);
    SaveScreenshot(shown, "imagechoice_selection");
    // Selection (105, 105, 100, 100) around the item at (110, 110).
    EXPECT_TRUE(Near(PixelAt(shown, 106, 106), Highlight()));
    EXPECT_TRUE(Near(PixelAt(shown, 204, 204), Highlight()));
    EXPECT_TRUE(Near(PixelAt(shown, 110, 110), wxColour(200, 40, 80)));
    EXPECT_TRUE(Near(PixelAt(shown, 199, 199), wxColour(200, 40, 80)));
    EXPECT_TRUE(Near(PixelAt(shown, 103, 150), wxColour(192, 192, 192))) << "outside the selection";
    EXPECT_TRUE(Near(PixelAt(shown, 10, 10), wxColour(200, 40, 0)));
    // Item 5 at (210, 110): its 30 x 20 picture at (30, 35) inside it.
    EXPECT_TRUE(Near(PixelAt(shown, 210 + 45, 110 + 45), wxColour(20, 160, 60)));
    EXPECT_TRUE(Near(PixelAt(shown, 210 + 29, 110 + 45), wxColour(192, 192, 192)));
    EXPECT_TRUE(Near(PixelAt(shown, 210 + 60, 110 + 45), wxColour(192, 192, 192)));
    EXPECT_TRUE(Near(PixelAt(shown, 210 + 45, 110 + 34), wxColour(192, 192, 192)));
    EXPECT_TRUE(Near(PixelAt(shown, 210 + 45, 110 + 55), wxColour(192, 192, 192)));
}

TEST_F(ImageChoiceTest, ProgressPiesGiveWayToThePictures) {
    grid->SetCount(3);
    for (int i = 0; i < 3; ++i) grid->SetProgress(i, 0.25);
    wxImage shown = Grab(grid);
    SaveScreenshot(shown, "imagechoice_progress");
    // The pie is drawn from twelve o'clock round to the progress angle: at a quarter, the quarter
    // from twelve to three o'clock stays open and the other three quarters are filled.
    for (int i = 0; i < 3; ++i) {
        const wxPoint o = grid->ItemOrigin(i);
        EXPECT_TRUE(Near(PixelAt(shown, o.x + 25, o.y + 45), Highlight())) << i;
        EXPECT_TRUE(Near(PixelAt(shown, o.x + 45, o.y + 70), Highlight())) << i;
        EXPECT_TRUE(Near(PixelAt(shown, o.x + 70, o.y + 55), Highlight())) << i;
        EXPECT_FALSE(Near(PixelAt(shown, o.x + 65, o.y + 25), Highlight())) << i;
        EXPECT_FALSE(Near(PixelAt(shown, o.x + 2, o.y + 2), Highlight())) << "outside the circle " << i;
    }
    // A picture arrives for the first item and its pie is switched off.
    KelImage picture(90, 90, PF_BGR24);
    for (u32 y = 0; y < 90; ++y)
        for (u32 x = 0; x < 90; ++x) {
            u8* p = picture.Row(i32(y)) + x * 3;
            p[0] = u8(x * 2);
            p[1] = 90;
            p[2] = u8(y * 2);
        }
    grid->SetItemImage(0, picture);
    grid->SetProgress(0, -1);
    grid->SetProgress(1, 0.5);
    shown = Grab(grid);
    SaveScreenshot(shown, "imagechoice_pictures");
    const wxPoint o0 = grid->ItemOrigin(0), o1 = grid->ItemOrigin(1);
    for (const wxPoint at :
         {wxPoint(25, 45), wxPoint(45, 70), wxPoint(65, 25), wxPoint(0, 0), wxPoint(89, 89)})
        EXPECT_TRUE(Near(PixelAt(shown, o0.x + at.x, o0.y + at.y), wxColour(at.x * 2, 90, at.y * 2), 2))
            << at.x << "," << at.y;
    // At one half the right half is open.
    EXPECT_FALSE(Near(PixelAt(shown, o1.x + 70, o1.y + 55), Highlight()));
    EXPECT_TRUE(Near(PixelAt(shown, o1.x + 25, o1.y + 45), Highlight()));
}

TEST_F(ImageChoiceTest, ProgressRepaintsOnlyForADegreeOrForOnAndOff) {
    grid->SetCount(1);
    const struct {
        double set, stored;
    } steps[] = {
        {0.5, 0.5}, {0.501, 0.5}, {0.4, 0.5}, {0.51, 0.51}, {-1, -1}, {-1, -1}, {0, 0}, {0.002, 0}, {-1, -1},
    };
    for (const auto& step : steps) {
        grid->SetProgress(0, step.set);
        EXPECT_DOUBLE_EQ(grid->GetProgress(0), step.stored) << step.set;
    }
}

TEST_F(ImageChoiceTest, TheScrollBarFollowsTheContentAndScrollsTheGrid) {
    auto* bar = new wxScrollBar(panel, wxID_ANY, wxPoint(320, 0), wxSize(18, 330), wxSB_VERTICAL);
    grid->SetScrollBar(bar);
    grid->SetCount(4); // 10 + 2 x 100 = 210 fit in 330
    Settle(20);
    EXPECT_FALSE(bar->IsEnabled());
    grid->SetCount(12); // 10 + 5 x 100 = 510
    Settle(20);
    EXPECT_TRUE(bar->IsEnabled());
    EXPECT_EQ(bar->GetRange(), 510);
    EXPECT_EQ(bar->GetThumbSize(), 330);
    for (int i = 0; i < 12; ++i) grid->SetItemBitmap(i, Solid(90, 90, wxColour(10 * i, 100, 200)));
    const wxImage before = Grab(grid);
    // A person drags the bar's thumb down.
    Drag(bar, wxPoint(9, 40), wxPoint(9, 140), 10);
    const int scroll = bar->GetThumbPosition();
    ASSERT_GT(scroll, 20);
    const wxImage after = Grab(grid);
    SaveScreenshot(Grab(panel), "imagechoice_scrolled");
    // What showed at y + scroll now shows at y.
    EXPECT_TRUE(Near(PixelAt(after, 50, 315 - scroll), wxColour(90, 100, 200)));
    EXPECT_FALSE(Near(PixelAt(before, 50, 315 - scroll), wxColour(90, 100, 200)));
    // A click goes to the item under it after scrolling.
    Click(grid, wxPoint(50, 310 - scroll + 45));
    EXPECT_EQ(grid->GetSelection(), 9);
    // Detached, the bar's scrolling no longer touches the grid.
    grid->SetScrollBar(nullptr);
    bar->Destroy();
    Settle(20);
    Click(grid, wxPoint(50, 15));
    EXPECT_EQ(grid->GetSelection(), 0);
}

TEST_F(ImageChoiceTest, LabelsSitAtTheFootOfTheirItems) {
    grid->SetCount(2);
    grid->SetItemBitmap(0, Solid(90, 90, *wxWHITE));
    grid->SetItemBitmap(1, Solid(90, 90, *wxWHITE));
    grid->SetItemLabel(0, "Wide");
    const wxImage shown = Grab(grid);
    SaveScreenshot(shown, "imagechoice_label");
    auto dark = [&](int x0, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x0 + 90; ++x) n += shown.GetRed(x, y) < 100;
        return n;
    };
    EXPECT_GT(dark(10, 80, 100), 10);
    EXPECT_EQ(dark(10, 10, 60), 0);
    EXPECT_EQ(dark(110, 10, 100), 0);
}

} // namespace
