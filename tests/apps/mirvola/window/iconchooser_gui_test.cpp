/*
 * Drives a button that shows its chosen icon and opens a column of five icons over itself. The
 * fixture builds the button with icon 2 chosen, and the tests then press, drag, type or move the
 * focus and look at the open column, the chosen index and the list of selections reported. A
 * choice can be made by two clicks or by one press, drag and release. The remaining tests cover
 * closing without a choice, through Escape, a press elsewhere, a focus change or the button's
 * destruction. Positions are derived from the icon size of 21 pixels.
 */
#include "window/iconchooser.h"
#include "window/iconlistctrl.h"
#include "windowharness.h"

#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/panel.h>
#include <wx/settings.h>

namespace {

// Index 0 gives (0, 30, 120) and index 4 gives (160, 30, 40). Neighbours differ by 40 in red and
// 20 in blue, well beyond the tolerance of Near.
wxColour Shade(int index) {
    return wxColour(40 * index, 30, 120 - 20 * index);
}

// Brush-like icons: a dark disc of its own shade on white, 21 pixels square.
wxBitmap* Icon(int index) {
    auto* bitmap = new wxBitmap(21, 21);
    wxMemoryDC dc(*bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(Shade(index)));
    // Radii run from 2 for icon 0 to 10 for icon 4, so the centre pixel always carries the shade.
    // Only the larger discs also cover a point 7 pixels off centre, which the test of the chosen
    // icon uses.
    dc.DrawCircle(10, 10, 2 + 2 * index);
    return bitmap;
}

class Chooser : public IconListCtrl {
public:
    using IconListCtrl::IconListCtrl;
    // Records repeated choices of the same icon too, so tests can tell a new report from an
    // unchanged selection.
    void OnSelect(int index) override { selected.push_back(index); }
    std::vector<int> selected;
};

bool Near(const wxColour& a, const wxColour& b, int tolerance = 8) {
    return std::abs(a.Red() - b.Red()) <= tolerance && std::abs(a.Green() - b.Green()) <= tolerance &&
           std::abs(a.Blue() - b.Blue()) <= tolerance;
}

class IconChooserTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        frame = MakeFrame(wxSize(300, 320), "brushes");
        panel = new wxPanel(frame);
        frame->SendSizeEvent(); // the panel fills the frame shown before it
        button = new Chooser(panel, wxID_ANY, wxPoint(100, 150));
        for (int i = 0; i < 5; ++i) EXPECT_EQ(button->AddIcon(Icon(i)), i);
        button->SelectIcon(2);
        // Room for the icon inside the theme's button frame.
        button->SetSize(button->GetBestSize());
        Settle(50);
    }
    wxPoint Middle() const { return wxPoint(button->GetClientSize().x / 2, button->GetClientSize().y / 2); }
    // Null once the column has closed, which is how the tests tell open from closed.
    IconChooser* Open() const { return dynamic_cast<IconChooser*>(button->GetChooser()); }
    // The centre of icon i in the open column, in the button's coordinates.
    wxPoint IconCentre(int i) const {
        // Needs an open column, since Open() is dereferenced. The result may lie outside the
        // button, with a negative y for icons above it.
        const wxPoint column = Open()->ClientToScreen(wxPoint(0, 0));
        return button->ScreenToClient(column + wxPoint(10, 21 * i + 10));
    }

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    Chooser* button = nullptr;
};

TEST_F(IconChooserTest, AClickOpensTheColumnOverTheButtonAndASecondClickChooses) {
    // The press opens the column and the release lands on icon 2, so this one click already
    // reports a selection.
    Click(button, Middle());
    IconChooser* chooser = Open();
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->IsShown());
    EXPECT_EQ(chooser->GetState(), omPopupWindowBase::kOpenedByClick);
    // The release was over the chosen icon, which is chosen again; the column stays.
    EXPECT_EQ(button->selected, std::vector<int>{2});
    EXPECT_EQ(button->GetSelectedIcon(), 2);
    // The chosen icon (2) lies centred over the button, two icons of 21 above it.
    const wxPoint origin = button->ClientToScreen(wxPoint(0, 0));
    const wxSize size = button->GetClientSize();
    EXPECT_EQ(chooser->GetColumnSize(), wxSize(21, 105));
    EXPECT_EQ(chooser->GetClientSize(), wxSize(21, 105));
    // A button whose client area is 31 pixels square would put the column at (5, -37): 5 to centre
    // it across, and 42 up less 5 to centre icon 2.
    EXPECT_EQ(chooser->ClientToScreen(wxPoint(0, 0)),
              origin + wxPoint(-(21 - size.x) / 2, -42 - (21 - size.y) / 2));
    SaveScreenshot(Grab(panel), "iconchooser_open");
    const wxImage column = Grab(chooser);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(Near(PixelAt(column, 10, 21 * i + 10), Shade(i))) << i;
    // The icon under the pointer is outlined.
    EXPECT_EQ(chooser->GetHovered(), 2);
    // Row 52 is the middle of icon 2. Its disc has radius 6 and spans x = 4 to 16, so the pixel at
    // x = 0 is white unless the outline is drawn there.
    EXPECT_TRUE(Near(PixelAt(column, 0, 42 + 10), wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
    MoveMouse(button, IconCentre(4));
    EXPECT_EQ(chooser->GetHovered(), 4);
    const wxImage hovered = Grab(chooser);
    EXPECT_TRUE(Near(PixelAt(hovered, 0, 84 + 10), wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
    EXPECT_TRUE(Near(PixelAt(hovered, 0, 42 + 10), *wxWHITE));
    Click(button, IconCentre(4));
    Settle(50);
    EXPECT_EQ(Open(), nullptr);
    EXPECT_EQ(button->GetSelectedIcon(), 4);
    EXPECT_EQ(button->selected.back(), 4);
    const wxImage shown = Grab(button);
    SaveScreenshot(shown, "iconchooser_chosen");
    EXPECT_TRUE(Near(PixelAt(shown, Middle().x, Middle().y), Shade(4)));
    EXPECT_TRUE(Near(PixelAt(shown, Middle().x + 7, Middle().y), Shade(4))) << "the whole icon shows";
}

TEST_F(IconChooserTest, ADragFromTheButtonChoosesOnRelease) {
    // Press on the button, drag up two icons, let go.
    const wxPoint start = Middle();
    MoveMouse(button, start);
    input.MouseDown();
    Settle(30);
    ASSERT_NE(Open(), nullptr);
    // The offsets are 1, 7 and so on to 37. Starting near row 52 of the column, the last move ends
    // near row 15, inside icon 0.
    for (int dy = 1; dy <= 42; dy += 6) MoveMouse(button, start - wxPoint(0, dy));
    EXPECT_EQ(Open()->GetState(), omPopupWindowBase::kDragging);
    EXPECT_EQ(Open()->GetHovered(), 0);
    input.MouseUp();
    Settle(50);
    EXPECT_EQ(Open(), nullptr);
    EXPECT_EQ(button->GetSelectedIcon(), 0);
    // Exactly one report: opening by a press and passing over icon 1 must not count as choices.
    EXPECT_EQ(button->selected, std::vector<int>{0});
}

TEST_F(IconChooserTest, EscapeOrAPressOutsideClosesWithoutAChoice) {
    Click(button, Middle());
    ASSERT_NE(Open(), nullptr);
    // The opening click has reported icon 2 again, so the list is emptied before checking that
    // closing reports nothing.
    button->selected.clear();
    // Hovering another icon first means that a choice wrongly made on Escape would show up as icon
    // 0.
    MoveMouse(button, IconCentre(0));
    Key(WXK_ESCAPE);
    Settle(50);
    EXPECT_EQ(Open(), nullptr);
    EXPECT_EQ(button->GetSelectedIcon(), 2);
    EXPECT_TRUE(button->selected.empty());

    Click(button, Middle());
    ASSERT_NE(Open(), nullptr);
    button->selected.clear();
    // Inside the panel but well clear of both the button at (100, 150) and its column.
    Click(panel, wxPoint(250, 280));
    Settle(50);
    EXPECT_EQ(Open(), nullptr);
    EXPECT_EQ(button->GetSelectedIcon(), 2);
    EXPECT_TRUE(button->selected.empty());
    // A press on the part of the button beside the column closes it and does not open it again.
    Click(button, Middle());
    ASSERT_NE(Open(), nullptr);
    button->selected.clear();
    Click(button, wxPoint(2, Middle().y));
    Settle(50);
    EXPECT_EQ(Open(), nullptr);
    EXPECT_EQ(button->GetSelectedIcon(), 2);
    EXPECT_TRUE(button->selected.empty());
}

TEST_F(IconChooserTest, TheButtonCanGoWhileItsColumnIsOpen) {
    Click(button, Middle());
    // A weak reference turns null when the window is destroyed, where a plain pointer would dangle
    // and could not be tested.
    wxWeakRef<wxWindow> column = Open();
    ASSERT_TRUE(column);
    // From here on the fixture's button pointer is dangling, so the rest of the test goes through
    // the panel only.
    button->Destroy();
    Settle(50);
    EXPECT_FALSE(column) << "the column went with its button";
    // Input afterwards reaches nothing that pointed at the button.
    Click(panel, wxPoint(250, 280));
    Key(WXK_ESCAPE);
}

TEST_F(IconChooserTest, ItClosesWhenTheInputGoesElsewhere) {
    auto* other = new wxButton(panel, wxID_ANY, "Other", wxPoint(180, 260));
    Settle(20);
    Click(button, Middle());
    ASSERT_NE(Open(), nullptr);
    // Moves the focus without any mouse press, so the column has to close on the focus change
    // alone.
    other->SetFocus();
    Settle(50);
    EXPECT_EQ(Open(), nullptr);
    EXPECT_EQ(button->GetSelectedIcon(), 2);
}

TEST_F(IconChooserTest, TheKeyboardOpensItToo) {
    // Key events go to the focused window, so the button needs the focus before the space bar is
    // sent.
    button->SetFocus();
    Settle(20);
    Key(WXK_SPACE);
    ASSERT_NE(Open(), nullptr);
    Key(WXK_ESCAPE);
    Settle(50);
    EXPECT_EQ(Open(), nullptr);
}

} // namespace
