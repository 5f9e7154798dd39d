/*
 * Checks that the sizers arrange windows as they are filled, without a layout call from the test.
 * A sizer built on a window becomes that window's sizer, while one built on another sizer has to
 * be added to it before it takes part. The tests add blocks of known size and compare the
 * resulting sizes and positions, in one case the pixels on the screen as well. The last test
 * follows the lookup from a wxSizer back to its BaseSizer until the window is deleted.
 */
#include "window/sizers.h"
#include "windowharness.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/statbox.h>

namespace {

using SizersTest = WindowTest;

// A plain window of a fixed best size, standing for a control.
wxWindow* Block(wxWindow* parent, const wxSize& size, const wxColour& colour) {
    // The parent window owns the block and deletes it, so the tests never do.
    auto* block = new wxWindow(parent, wxID_ANY, wxDefaultPosition, size);
    block->SetMinSize(size);
    block->SetBackgroundColour(colour);
    return block;
}

TEST_F(SizersTest, BoxSizerOnAPanelIsItsSizerAndEachAdditionFitsThePanel) {
    wxFrame* frame = MakeFrame(wxSize(400, 300), "box");
    auto* panel = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(10, 10));
    auto* box = new BoxSizer(panel, wxVERTICAL);
    EXPECT_EQ(panel->GetSizer(), box);
    EXPECT_EQ(box->GetKind(), BaseSizer::KindBox);
    EXPECT_EQ(BaseSizer::FromWxSizer(panel->GetSizer()), box);
    box->Add(Block(panel, wxSize(100, 40), *wxRED), 0, wxALL, 5);
    // The 100 by 40 block with a border of 5 on each side needs 110 by 50, so the panel grows from
    // 10 by 10.
    EXPECT_EQ(panel->GetSize(), wxSize(110, 50)) << "no layout call by hand";
    box->Add(Block(panel, wxSize(60, 30), *wxBLUE), 0, wxLEFT, 8);
    // The height grows by 30 to 80. The width stays 110, as the second block needs only 8 + 60 =
    // 68.
    EXPECT_EQ(panel->GetSize(), wxSize(110, 80));
    Settle(50);
    // The blocks as the screen shows them: red at (5, 5), blue at (8, 50).
    const wxImage shown = Grab(panel);
    SaveScreenshot(shown, "sizers_box");
    // Red covers x 5 to 104 and y 5 to 44, blue x 8 to 67 and y 50 to 79. The checks take opposite
    // corners of each block and then a pixel just outside.
    EXPECT_EQ(PixelAt(shown, 5, 5), *wxRED);
    EXPECT_EQ(PixelAt(shown, 104, 44), *wxRED);
    EXPECT_EQ(PixelAt(shown, 8, 50), *wxBLUE);
    EXPECT_EQ(PixelAt(shown, 67, 79), *wxBLUE);
    EXPECT_NE(PixelAt(shown, 4, 4), *wxRED);
    EXPECT_NE(PixelAt(shown, 68, 79), *wxBLUE);
    // Something that is neither a window nor a sizer is remembered and adds nothing.
    box->Add(nullptr);
    EXPECT_EQ(box->Children().size(), 3u);
    EXPECT_EQ(box->GetItemCount(), 2u);
}

TEST_F(SizersTest, ChildSizerBelongsToItsParentOnlyOnceAdded) {
    wxFrame* frame = MakeFrame(wxSize(400, 300), "nested");
    auto* panel = new wxPanel(frame, wxID_ANY, wxPoint(0, 0));
    auto* outer = new BoxSizer(panel, wxVERTICAL);
    auto* row = new BoxSizer(outer, wxHORIZONTAL);
    EXPECT_EQ(outer->GetItemCount(), 0u);
    // The inner sizer finds the panel through its parent, even before it has been added there.
    EXPECT_EQ(row->GetContainingWindow(), panel);
    EXPECT_EQ(panel->GetSizer(), outer) << "a sizer parent does not take the window's place";
    row->Add(Block(panel, wxSize(50, 20), *wxRED));
    outer->Add(row);
    EXPECT_EQ(outer->GetItemCount(), 1u);
    EXPECT_EQ(panel->GetSize(), wxSize(50, 20));
    // A later addition to the inner sizer is laid out up to the panel.
    row->Add(Block(panel, wxSize(30, 35), *wxGREEN));
    // In the row the widths add up, 50 + 30 = 80, and the taller block sets the height, 35.
    EXPECT_EQ(panel->GetSize(), wxSize(80, 35));
}

TEST_F(SizersTest, GridPlacesByColumnThenRow) {
    wxFrame* frame = MakeFrame(wxSize(400, 300), "grid");
    auto* panel = new wxPanel(frame, wxID_ANY, wxPoint(0, 0));
    auto* grid = new GridSizer(panel, "GridSizer");
    EXPECT_EQ(grid->GetKind(), BaseSizer::KindGrid);
    EXPECT_EQ(grid->GetName(), "GridSizer");
    wxWindow* corner = Block(panel, wxSize(20, 20), *wxRED);
    wxWindow* placed = Block(panel, wxSize(30, 10), *wxBLUE);
    grid->Add(corner, 0, 0);
    // Add takes the column first and then the row, while wxGBPosition takes the row first, so (1,
    // 2) here is (2, 1) below.
    grid->Add(placed, 1, 2);
    EXPECT_EQ(grid->GetItemPosition(placed), wxGBPosition(2, 1)) << "third row, second column";
    // Below the first row and the empty second one, right of the first column.
    const int empty = grid->GetEmptyCellSize().y;
    EXPECT_EQ(placed->GetPosition(), wxPoint(20, 20 + empty));
    // The width is 20 + 30. The height is the first row's 20, the empty row and the third row's
    // 10.
    EXPECT_EQ(panel->GetSize(), wxSize(50, 30 + empty));
    EXPECT_EQ(grid->GetHGap(), 0);
    EXPECT_EQ(grid->GetVGap(), 0);
}

TEST_F(SizersTest, StaticBoxSizerMakesItsBoxInTheContainingWindow) {
    wxFrame* frame = MakeFrame(wxSize(400, 300), "group");
    auto* panel = new wxPanel(frame, wxID_ANY, wxPoint(0, 0));
    auto* outer = new BoxSizer(panel, wxVERTICAL);
    auto* group = new StaticBoxSizer(outer, wxVERTICAL, "Brush");
    wxStaticBox* box = group->GetStaticBox();
    EXPECT_EQ(box->GetParent(), panel);
    EXPECT_EQ(box->GetName(), "groupBox");
    EXPECT_EQ(box->GetLabel(), "Brush");
    // The box is the group's first child from the start, before anything is added.
    ASSERT_EQ(group->Children().size(), 1u);
    EXPECT_EQ(group->Children()[0], box);
    group->Add(new wxButton(panel, wxID_ANY, "Size"), 0, wxALL, 4);
    outer->Add(group, 1, wxEXPAND);
    Settle(50);
    SaveScreenshot(Grab(panel), "sizers_group");
    // The box frames the button and the panel fits the box, its border included.
    EXPECT_EQ(box->GetRect(), wxRect(wxPoint(0, 0), panel->GetClientSize()));
    // The button was created last, so it is the last of the panel's children. It is a sibling of
    // the box, not inside it, and both rectangles are in panel coordinates.
    const wxRect button = panel->GetChildren().back()->GetRect();
    EXPECT_TRUE(box->GetRect().Contains(button));
    // The border alone would put the button at 4; the top of the box pushes it further down.
    EXPECT_GT(button.y, 4);
}

TEST_F(SizersTest, ScrolledWindowGetsAVirtualSizeAndKeepsItsOwn) {
    wxFrame* frame = MakeFrame(wxSize(400, 300), "scrolled");
    auto* scrolled = new wxScrolledWindow(frame, wxID_ANY, wxPoint(0, 0), wxSize(120, 80));
    auto* box = new BoxSizer(scrolled, wxVERTICAL);
    box->Add(Block(scrolled, wxSize(300, 500), *wxRED));
    // The block is larger than the window, 300 by 500 against 120 by 80. The window must not grow
    // to fit it as a panel does; the content goes into the virtual size.
    EXPECT_EQ(scrolled->GetSize(), wxSize(120, 80));
    EXPECT_GE(scrolled->GetVirtualSize().y, 500);
}

TEST_F(SizersTest, OwnSizersLeaveTheRegistryWhenTheirWindowGoes) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "gone");
    auto* box = new BoxSizer(frame, wxVERTICAL);
    auto* inner = new BoxSizer(box, wxHORIZONTAL);
    box->Add(inner);
    // These pointers are taken while the sizers still exist. After the frame is deleted they serve
    // only as addresses to look up and must not be dereferenced.
    wxSizer* outerWx = box;
    wxSizer* innerWx = inner;
    EXPECT_EQ(BaseSizer::FromWxSizer(outerWx), box);
    EXPECT_EQ(BaseSizer::FromWxSizer(innerWx), inner);
    wxBoxSizer foreign(wxVERTICAL);
    // A sizer that is not one of the program's own has no entry, so the lookup gives null.
    EXPECT_EQ(BaseSizer::FromWxSizer(&foreign), nullptr);
    delete frame; // the window deletes its sizer, which deletes the one it holds
    EXPECT_EQ(BaseSizer::FromWxSizer(outerWx), nullptr);
    EXPECT_EQ(BaseSizer::FromWxSizer(innerWx), nullptr);
}

} // namespace
