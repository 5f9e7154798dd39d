/*
 * Checks the application's menus at two levels: the descriptions that BuildMenus puts in a
 * MenuRegistry, and the wxMenu objects that GetMenu returns for them. Each test fills a registry
 * of its own, looks menus up by name and compares them with values written out here. The chosen
 * language outlives a registry, so the fixture sets it back after each test. Example files are
 * made under the test's home folder, and the last test opens the menus in a frame with simulated
 * mouse input.
 */
#include "wholewindowgrab.h"
#include "window/menucontents.h"
#include "window/menuregistry.h"
#include "window/windowids.h"
#include "windowharness.h"

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/menu.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// One expected item, compared field by field with a MenuItemDesc. The kind is 2 for the tool panel
// row alone, which must become a checkable toolkit item; the other rows have 0.
struct Row {
    int id; // 0: a separator; -2: the submenu
    const char* label;
    const char* help;
    int kind;
};

// A marker and not an expected id: the submenu's id is made fresh, so the comparing loop branches
// on this value before it gets to the id check.
constexpr int kSub = -2;

// What a person reads in the menus of the English program.
const std::vector<std::pair<std::string, std::vector<Row>>>& ExpectedMenus() {
    // Built on the first call, so that the WindowIdRegistry lookups run inside a test and not
    // during static initialisation, whose order across source files is not fixed.
    static const std::vector<std::pair<std::string, std::vector<Row>>> menus = {
        {"file_menu",
         {{wxID_OPEN, "Open...\tCtrl+O", "Opens an existing image", 0},
          {0, "", "", 0},
          {wxID_SAVE, "Save As...\tCtrl+S", "Saves the file with a new name", 0},
          {0, "", "", 0},
          {kSub, "Examples", "Examples", 0},
          {0, "", "", 0},
          {wxID_EXIT, "Exit", "Quits the application; prompts to save documents", 0}}},
        {"edit_menu",
         {{WindowIdRegistry::GetId("undo"), "Undo\tCtrl+Z", "Undoes the last brush stroke", 0},
          {WindowIdRegistry::GetId("redo"), "Redo\tCtrl+Y", "Redoes the last brush stroke", 0},
          {WindowIdRegistry::GetId("clearcanvas"), "Clear canvas", "Clears the canvas", 0}}},
        {"view_menu", {{WindowIdRegistry::GetId("hidesidebar"), "Hide Tool Panel", "", 2}, {0, "", "", 0}}},
        {"help_menu",
         {{wxID_HELP, "Mirelle 2 Help\tCtrl+?", "Displays the help file", 0},
          {0, "", "", 0},
          {WindowIdRegistry::GetId("check_for_update"), "Check for Updates",
           "Checks if a newer version of the application exists", 0},
          {0, "", "", 0},
          {WindowIdRegistry::GetId("support"), "Support...", "Displays support information", 0},
          {0, "", "", 0},
          {wxID_ABOUT, "About", "Displays the program information and copyright", 0}}},
    };
    return menus;
}

class MenuContentsTest : public WindowTest {
protected:
    // GoogleTest also runs this after a failed assertion. Without the reset a test that switches
    // to German would leave its language to the next one, and the expected rows are English.
    void TearDown() override {
        SetLanguage(0);
        WindowTest::TearDown();
    }
    // Example files in a folder of the test's own.
    wxString ExampleFolder(const std::vector<std::string>& names) {
        const wxString folder = wxString::FromUTF8(home.Path("examples"));
        wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        // The files are created empty, so the tests that use them rest on names alone. The
        // temporary wxFile closes its handle at the end of each statement.
        for (const std::string& name : names) wxFile().Create(wxFileName(folder, name).GetFullPath(), true);
        return folder;
    }
};

TEST_F(MenuContentsTest, EveryMenuHoldsItsItemsInOrderWithExactTextsAndAccelerators) {
    MenuRegistry menus;
    BuildMenus(menus, {});
    for (const auto& [name, rows] : ExpectedMenus()) {
        const MenuDesc* desc = menus.Find(name);
        ASSERT_NE(desc, nullptr) << name;
        // The loop below indexes both lists with the same i, so a different number of items has to
        // end the test here.
        ASSERT_EQ(desc->items.size(), rows.size()) << name;
        for (size_t i = 0; i < rows.size(); ++i) {
            const MenuItemDesc& item = desc->items[i];
            const Row& row = rows[i];
            // Tells which row failed, for example "file_menu item 4" for the Examples submenu.
            SCOPED_TRACE(name + " item " + std::to_string(i));
            if (row.id == kSub) {
                EXPECT_TRUE(item.isSubMenu);
                EXPECT_EQ(item.subMenu, "examples_menu");
                EXPECT_EQ(WindowIdRegistry::GetName(item.id), "dummy") << "a fresh id";
            } else {
                EXPECT_FALSE(item.isSubMenu);
                // Separators take this path too: id 0, empty texts and kind 0 are required of
                // them.
                EXPECT_EQ(item.id, row.id);
            }
            EXPECT_EQ(item.label, row.label);
            EXPECT_EQ(item.help, row.help);
            EXPECT_EQ(item.kind, row.kind);
        }
    }
}

TEST_F(MenuContentsTest, TheToolkitMenusCarryTheAcceleratorsAndTheStandardIds) {
    MenuRegistry menus;
    BuildMenus(menus, {});
    // A menu that is not attached to a menu bar belongs to the caller, hence the unique_ptr.
    std::unique_ptr<wxMenu> file(menus.GetMenu("file_menu"));
    std::unique_ptr<wxMenu> help(menus.GetMenu("help_menu"));
    struct Accel {
        wxMenu* menu;
        int id;
        int flags;
        int key;
    };
    for (const Accel& a :
         {Accel{file.get(), wxID_OPEN, wxACCEL_CTRL, 'O'}, Accel{file.get(), wxID_SAVE, wxACCEL_CTRL, 'S'}}) {
        wxMenuItem* item = a.menu->FindItem(a.id);
        ASSERT_NE(item, nullptr) << a.id;
        // GetAccel allocates a new entry that the caller has to delete.
        std::unique_ptr<wxAcceleratorEntry> entry(item->GetAccel());
        ASSERT_TRUE(entry) << a.id;
        EXPECT_EQ(entry->GetFlags(), a.flags);
        EXPECT_EQ(entry->GetKeyCode(), a.key);
    }
    // About is the toolkit's own About, whatever number it has in this version.
    ASSERT_NE(help->FindItem(wxID_ABOUT), nullptr);
    EXPECT_EQ(help->FindItem(wxID_ABOUT)->GetItemLabelText(), "About");
    // GetItemLabel keeps the part after the tab, which GetItemLabelText above strips, so the
    // accelerator of this item is checked as text.
    EXPECT_EQ(help->FindItem(wxID_HELP)->GetItemLabel(), "Mirelle 2 Help\tCtrl+?");
    std::unique_ptr<wxMenu> view(menus.GetMenu("view_menu"));
    EXPECT_TRUE(view->FindItem(WindowIdRegistry::GetId("hidesidebar"))->IsCheckable());
}

TEST_F(MenuContentsTest, GermanTranslatesTheTextsButKeepsTheAccelerators) {
    omApp::WriteLanguage("de_DE", true);
    // The choice is written and read back through omApp before FindLanguage sees it, so the stored
    // form is covered as well. The menus are built only after the language is set.
    SetLanguage(FindLanguage(omApp::ReadLanguage("en_GB").utf8_str(), true));
    MenuRegistry menus;
    BuildMenus(menus, {});
    const MenuDesc* help = menus.Find("help_menu");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->items[0].label, "Mirelle 2 Hilfe\tCtrl+?");
    EXPECT_EQ(help->items[0].help, wxString::FromUTF8("Zeigt die Hilfe an"));
    const MenuDesc* file = menus.Find("file_menu");
    // FromUTF8 decodes the umlaut whatever the locale is; a plain char pointer would be converted
    // with the locale's encoding.
    EXPECT_EQ(file->items[0].label, wxString::FromUTF8("Öffnen...\tCtrl+O"));
    EXPECT_EQ(file->items[0].help, wxString::FromUTF8("Öffnet ein vorhandenes Bild"));
    const char* accelerators[][2] = {{"file_menu", "\tCtrl+O"},
                                     {"file_menu", "\tCtrl+S"},
                                     {"edit_menu", "\tCtrl+Z"},
                                     {"edit_menu", "\tCtrl+Y"},
                                     {"help_menu", "\tCtrl+?"}};
    for (const auto& [menu, accel] : accelerators) {
        bool found = false;
        // The ending includes the tab, so a translation that drops the separator before the
        // accelerator fails too.
        for (const MenuItemDesc& item : menus.Find(menu)->items) found |= item.label.EndsWith(accel);
        EXPECT_TRUE(found) << menu << accel;
    }
}

TEST_F(MenuContentsTest, ExamplesAreTheFirstFiftyJpegFilesByNameWithoutFolderOrExtension) {
    std::vector<std::string> names;
    // Numbers 100 to 159 all have three digits, so order by name equals order by number; "Example
    // 99" would sort after "Example 100".
    for (int i = 0; i < 60; ++i) names.push_back("Example " + std::to_string(100 + i) + ".jpg");
    // Both names sort before every "Example", so they would take the first places if files were
    // not filtered by extension.
    names.push_back("Aaa notes.txt");
    names.push_back("Aaa picture.png");
    const std::vector<wxString> examples = CollectExampleImages(ExampleFolder(names));
    ASSERT_EQ(examples.size(), 50u);
    EXPECT_EQ(wxFileName(examples.front()).GetFullName(), "Example 100.jpg");
    EXPECT_EQ(wxFileName(examples.back()).GetFullName(), "Example 149.jpg");

    MenuRegistry menus;
    BuildMenus(menus, examples);
    const MenuDesc* desc = menus.Find("examples_menu");
    ASSERT_NE(desc, nullptr);
    ASSERT_EQ(desc->items.size(), 50u);
    // The start of a block of 50 ids: item i must have first + i, so the last one has first + 49.
    const int first = WindowIdRegistry::GetId("examples", 50);
    for (size_t i = 0; i < desc->items.size(); ++i) {
        EXPECT_EQ(desc->items[i].id, first + static_cast<int>(i));
        EXPECT_EQ(desc->items[i].label, wxString::Format("Example %d", 100 + static_cast<int>(i)));
        EXPECT_TRUE(desc->items[i].help.empty());
        EXPECT_EQ(desc->items[i].kind, 0);
    }
}

TEST_F(MenuContentsTest, WithoutExamplesTheSubmenuIsEmpty) {
    EXPECT_TRUE(CollectExampleImages(ExampleFolder({"readme.txt"})).empty());
    // A folder that does not exist gives the same empty list as one without JPEG files.
    EXPECT_TRUE(CollectExampleImages(wxString::FromUTF8(home.Path("missing"))).empty());
    MenuRegistry menus;
    BuildMenus(menus, {});
    std::unique_ptr<wxMenu> file(menus.GetMenu("file_menu"));
    // Found by position because its id is fresh: Open, separator, Save As and separator take
    // positions 0 to 3.
    wxMenuItem* examples = file->FindItemByPosition(4);
    ASSERT_TRUE(examples->IsSubMenu());
    EXPECT_EQ(examples->GetSubMenu()->GetMenuItemCount(), 0u);
}

// A frame with the menu bar, each menu opened by a click on its title and grabbed for a person to
// look at; the open menu must show the items' labels (it is taller than a handful of rows).
TEST_F(MenuContentsTest, MenusOpenFromTheMenuBar) {
    MenuRegistry menus;
    BuildMenus(menus, CollectExampleImages(ExampleFolder({"Bridge.jpg", "Harbour.jpg", "Portrait.jpg"})));
    wxFrame* frame = MakeFrame(wxSize(560, 420), "Mirelle 2");
    auto* bar = new wxMenuBar;
    const char* titles[][2] = {
        {"file_menu", "&File"}, {"edit_menu", "&Edit"}, {"view_menu", "&View"}, {"help_menu", "&Help"}};
    // The bar takes ownership of each menu and the frame that of the bar, so no unique_ptr holds
    // them here.
    for (const auto& [name, title] : titles) bar->Append(menus.GetMenu(name), title);
    frame->SetMenuBar(bar);
    // Set again once the bar is in place, so that the bar's height does not come out of the client
    // area.
    frame->SetClientSize(560, 420);
    Settle(200);
    std::vector<wxMenu*> opened;
    frame->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        opened.push_back(event.GetMenu());
        event.Skip();
    });

    const wxPoint client = frame->ClientToScreen(wxPoint(0, 0));
    const wxRect screenArea = frame->GetScreenRect();
    // The menu titles lie in the bar above the client area; GTK lays them out from the left.
    const int titleX[] = {22, 62, 102, 146};
    const char* shots[] = {"menu_file", "menu_edit", "menu_view", "menu_help"};
    for (int i = 0; i < 4; ++i) {
        input.MouseMove(wxPoint(client.x + titleX[i], client.y - 12));
        Settle(50);
        input.MouseClick();
        Settle(300);
        // Exactly one open event per click is accepted; none or a second one both fail.
        ASSERT_EQ(opened.size(), static_cast<size_t>(i + 1)) << shots[i] << " did not open";
        EXPECT_EQ(opened.back(), bar->GetMenu(i)) << shots[i];
        const wxImage shot = GrabScreenNow(screenArea);
        SaveScreenshot(shot, shots[i]);
        // Closes the menu, so that the next title is clicked with none open.
        Key(WXK_ESCAPE);
        Settle(150);
    }
}

} // namespace
