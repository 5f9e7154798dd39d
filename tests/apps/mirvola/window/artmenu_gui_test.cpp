/*
 * Checks the two drawn cursors and the menus built from the registry. The cursors are examined as
 * images, pixel by pixel, and then through the X server, which tells what is really on the screen.
 * The menus are described once in a MenuRegistry and built twice, to show that each call gives a
 * separate wxMenu with the same content. The menu test needs the window ids by name, so it takes
 * them from WindowIdRegistry.
 */
#include "window/artprovider.h"
#include "window/menuregistry.h"
#include "window/windowids.h"
#include "windowharness.h"

#include <wx/bitmap.h>
#include <wx/cursor.h>
#include <wx/image.h>
#include <wx/menu.h>

#include <X11/extensions/Xfixes.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <memory>

namespace {

using ArtTest = WindowTest;

TEST_F(ArtTest, CursorsAreSixteenPixelsInThreeColoursWithTheSpotAtTheTopLeft) {
    ArtProvider art;
    for (int slot : {ArtProvider::kBrushCursor, ArtProvider::kEraserCursor}) {
        ASSERT_NE(art.GetPicture(slot), nullptr) << slot;
        const wxImage* image = art.GetImage(slot);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetSize(), wxSize(16, 16));
        // Of the 256 pixels each must be black, white or clear; the lower limits below rule out a
        // blank or solid picture.
        int black = 0, white = 0, clear = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const bool transparent = image->IsTransparent(x, y);
                const wxColour c(image->GetRed(x, y), image->GetGreen(x, y), image->GetBlue(x, y));
                if (transparent)
                    ++clear;
                else if (c == *wxBLACK)
                    ++black;
                else if (c == *wxWHITE)
                    ++white;
                else
                    ADD_FAILURE() << "slot " << slot << " has another colour at " << x << "," << y;
            }
        EXPECT_GT(black, 10) << slot;
        EXPECT_GT(white, 10) << slot;
        EXPECT_GT(clear, 100) << slot;
        // The hot spot is the top left pixel, so a clear one there would make the cursor point
        // from outside its own drawing.
        EXPECT_FALSE(image->IsTransparent(0, 0)) << "the hot spot is on the picture";
        const wxCursor* cursor = art.GetCursor(slot);
        ASSERT_NE(cursor, nullptr);
        EXPECT_TRUE(cursor->IsOk());
        EXPECT_EQ(cursor, art.GetCursor(slot)) << "made once and kept";
        // What the X server shows over a window that takes the cursor.
        wxFrame* frame = MakeFrame(wxSize(60, 60));
        frame->SetCursor(*cursor);
        // The server shows a window's cursor only while the pointer is over it, so the mouse goes
        // to the middle of the frame first and the events get time to arrive.
        MoveMouse(frame, wxPoint(30, 30));
        Settle(50);
        XFixesCursorImage* shown =
            XFixesGetCursorImage(gdk_x11_display_get_xdisplay(gdk_display_get_default()));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->width, 16);
        EXPECT_EQ(shown->height, 16);
        EXPECT_EQ(shown->xhot, 0);
        EXPECT_EQ(shown->yhot, 0);
        // Xfixes keeps each 32-bit ARGB pixel in an unsigned long, which can be 64 bits wide, so
        // the mask drops the upper half. Full alpha with no colour is opaque black.
        EXPECT_EQ(shown->pixels[0] & 0xFFFFFFFF, 0xFF000000u) << "an opaque black tip at the spot";
        // Xlib allocated the image, and the caller has to free it.
        XFree(shown);
    }
    // The brush runs down to the right; the eraser's block lies at the lower left.
    const wxImage* brush = art.GetImage(ArtProvider::kBrushCursor);
    EXPECT_FALSE(brush->IsTransparent(13, 13));
    EXPECT_TRUE(brush->IsTransparent(2, 13));
    const wxImage* eraser = art.GetImage(ArtProvider::kEraserCursor);
    EXPECT_FALSE(eraser->IsTransparent(2, 11));
    EXPECT_TRUE(eraser->IsTransparent(14, 13));
    // The remaining slots, and numbers outside the range, give a null cursor.
    for (int slot = 0; slot < 9; ++slot) EXPECT_EQ(art.GetCursor(slot), nullptr) << slot;
    EXPECT_EQ(art.GetCursor(11), nullptr);
    EXPECT_EQ(art.GetCursor(-1), nullptr);
}

TEST_F(ArtTest, CursorScreenshot) {
    ArtProvider art;
    // Two cells of 20 by 20 with a margin of 2, so the second picture starts at x = 22. The
    // coloured ground makes the clear pixels visible beside black and white.
    wxImage sheet(40, 20);
    sheet.SetRGB(wxRect(0, 0, 40, 20), 128, 160, 200);
    for (int i = 0; i < 2; ++i) {
        const wxImage* image = art.GetImage(9 + i);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (!image->IsTransparent(x, y))
                    sheet.SetRGB(2 + 20 * i + x, 2 + y, image->GetRed(x, y), image->GetGreen(x, y),
                                 image->GetBlue(x, y));
    }
    // Four times larger without smoothing, so single pixels can be told apart.
    SaveScreenshot(sheet.Scale(160, 80, wxIMAGE_QUALITY_NEAREST), "cursors");
}

TEST_F(ArtTest, MenusAreBuiltAnewWithTheirItemsKindsAndSubmenus) {
    MenuRegistry menus;
    const int undo = WindowIdRegistry::GetId("undo");
    menus.AddItem("edit", undo, "Undo", "Undo the last step");
    menus.AddSeparator("edit");
    menus.AddItem("edit", WindowIdRegistry::GetId("view_result"), "Result", "", MenuItemDesc::Radio);
    menus.AddItem("edit", WindowIdRegistry::GetId("show_tooltips"), "Tooltips", "", MenuItemDesc::Check);
    // An id of 0 would look like a separator, so the registry stores wxID_ANY for this item
    // instead.
    menus.AddItem("edit", 0, "Any", "");
    menus.AddSubMenu("edit", 0, "Examples", "Open an example", "examples");
    // Added after the entry that refers to it: the submenu is found by name when the menu is
    // built.
    menus.AddItem("examples", WindowIdRegistry::GetId("examples", 50) + 1, "Coast", "");
    ASSERT_EQ(menus.Find("edit")->items.size(), 6u);
    EXPECT_EQ(menus.Find("edit")->items[4].id, wxID_ANY) << "0 stays the mark of a separator";

    // GetMenu hands over a new menu that the caller owns, hence the unique_ptr.
    std::unique_ptr<wxMenu> first(menus.GetMenu("edit"));
    std::unique_ptr<wxMenu> second(menus.GetMenu("edit"));
    ASSERT_NE(first.get(), second.get());
    for (wxMenu* menu : {first.get(), second.get()}) {
        ASSERT_EQ(menu->GetMenuItemCount(), 6u);
        const wxMenuItem* item = menu->FindItemByPosition(0);
        EXPECT_EQ(item->GetId(), undo);
        EXPECT_EQ(item->GetItemLabel(), "Undo");
        EXPECT_EQ(item->GetHelp(), "Undo the last step");
        EXPECT_EQ(item->GetKind(), wxITEM_NORMAL);
        EXPECT_TRUE(menu->FindItemByPosition(1)->IsSeparator());
        EXPECT_EQ(menu->FindItemByPosition(2)->GetKind(), wxITEM_RADIO);
        EXPECT_EQ(menu->FindItemByPosition(3)->GetKind(), wxITEM_CHECK);
        EXPECT_FALSE(menu->FindItemByPosition(4)->IsSeparator());
        EXPECT_NE(menu->FindItemByPosition(4)->GetId(), 0);
        const wxMenuItem* sub = menu->FindItemByPosition(5);
        ASSERT_TRUE(sub->IsSubMenu());
        // The submenu was added with id 0, and its entry gets an id registered under this name
        // when it is built.
        EXPECT_EQ(WindowIdRegistry::GetName(sub->GetId()), "dummy");
        ASSERT_EQ(sub->GetSubMenu()->GetMenuItemCount(), 1u);
        // GetId returned 6103 as the first id of the examples, and the item took the one after it.
        // GetName still finds the name for that later id.
        EXPECT_EQ(sub->GetSubMenu()->FindItemByPosition(0)->GetId(), 6104);
        EXPECT_EQ(WindowIdRegistry::GetName(6104), "examples");
    }
    EXPECT_GT(second->FindItemByPosition(5)->GetId(), first->FindItemByPosition(5)->GetId())
        << "each build takes a fresh id for its submenu entry";

    // Asking for a name without items gives an empty menu, not null, and leaves an entry that Find
    // returns.
    std::unique_ptr<wxMenu> empty(menus.GetMenu("never filled"));
    EXPECT_EQ(empty->GetMenuItemCount(), 0u);
    ASSERT_NE(menus.Find("never filled"), nullptr);
}

} // namespace
