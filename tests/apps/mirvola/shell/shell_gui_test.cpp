/*
 * Drives the parts of the shell that need real windows, menus and events. User actions are
 * imitated by sending menu commands to the application object, and their effect is read from the
 * widgets, the settings files and the calls TestApp recorded. That object outlives the single
 * tests, so its recorded lists are cleared before use. The language menu also keeps state between
 * calls, so its tests forget it at the start and at the end.
 */
#include "shell/languagemenu.h"
#include "shell/settingskeys.h"
#include "shelltestapp.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/statbox.h>

#include <fstream>
#include <sstream>

namespace {

using ShellGuiTest = ShellTest;

// The program is started as "... --noversion photo.jpg" (see CMakeLists.txt).
TEST_F(ShellGuiTest, NoVersionIsRemovedBeforeTheCommandLineIsParsed) {
    // The switch is taken out of the argument list, which leaves the program name and the photo,
    // hence a count of 2.
    EXPECT_FALSE(showVersionInTitle);
    ASSERT_EQ(App().argc, 2);
    EXPECT_EQ(App().argv[1], "photo.jpg");
    EXPECT_EQ(omApp::GetTitleWithBuild(App()), "Orlimo Mirelle 2");
}

TEST_F(ShellGuiTest, MnemonicsAreAssignedToButtonsCheckBoxesAndTheLastOfAdjacentBoxes) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "t");
    auto* panel = new wxPanel(frame);
    auto* open = new wxButton(panel, wxID_ANY, "&Open");
    auto* save = new wxButton(panel, wxID_ANY, "Save");
    auto* size = new wxCheckBox(panel, wxID_ANY, "Size");
    auto* ok = new wxButton(panel, wxID_OK, "OK");
    auto* first = new wxStaticBox(panel, wxID_ANY, "Group");
    auto* second = new wxStaticBox(panel, wxID_ANY, "Frame");
    std::vector<wxWindow*> collected;
    nyImageApp::CollectMnemonicWindows(frame, collected);
    // The OK button is left out. Of the two static boxes that follow each other just the second is
    // kept, so "Group" gets no letter.
    EXPECT_EQ(collected, (std::vector<wxWindow*>{open, save, size, second}));

    // The result starts with the reserved letters, followed by the new ones. S is reserved, so
    // Save takes A and Size takes I, while Frame takes its first letter F; &Open keeps what it has
    // and adds nothing.
    EXPECT_EQ(nyImageApp::AssignMnemonics(frame, "S"), "SAIF");
    EXPECT_EQ(open->GetLabel(), "&Open");
    EXPECT_EQ(save->GetLabel(), "S&ave");
    EXPECT_EQ(size->GetLabel(), "S&ize");
    EXPECT_EQ(ok->GetLabel(), "OK");
    EXPECT_EQ(first->GetLabel(), "Group");
    EXPECT_EQ(second->GetLabel(), "&Frame");
    // Destroying the frame takes the panel and its controls with it, so they are not deleted one
    // by one.
    frame->Destroy();
}

TEST_F(ShellGuiTest, ToolbarItemFollowsTheSettingAndStoresItsToggle) {
    // Pairs of a stored setting and the picture size returned for it; size 0 means a hidden
    // toolbar and an unchecked item.
    const std::pair<int, int> cases[] = {{-3, 64}, {0, 0}, {1, 32}};
    for (const auto& [stored, size] : cases) {
        omApp::WriteInt(ConfigDomain::Product, SettingsKey::ViewToolbar, stored, false);
        wxMenu menu;
        EXPECT_EQ(nyImageApp::AppendViewToolbarItem(App(), &menu), size) << stored;
        ASSERT_EQ(menu.GetMenuItemCount(), 1u);
        wxMenuItem* item = menu.FindItemByPosition(0);
        EXPECT_EQ(item->GetItemLabelText(), "Toolbar");
        EXPECT_TRUE(item->IsCheckable());
        EXPECT_EQ(item->IsChecked(), size != 0);
    }
    wxMenu menu;
    // The loop left 1 in the settings, so this item starts checked with the small pictures.
    // Switching it on below still stores -3 and shows size 64, as a toggle does not go back to the
    // earlier size.
    nyImageApp::AppendViewToolbarItem(App(), &menu);
    const int id = menu.FindItemByPosition(0)->GetId();
    App().toolbarSizes.clear();
    for (bool checked : {true, false}) {
        wxCommandEvent event(wxEVT_MENU, id);
        // A menu command carries the new check state in its integer, and the handler works from
        // that.
        event.SetInt(checked ? 1 : 0);
        App().ProcessEvent(event);
        // 99 is neither of the two expected results, so a read that left the variable alone would
        // be noticed.
        int stored = 99;
        EXPECT_TRUE(omApp::ReadInt(ConfigDomain::Product, SettingsKey::ViewToolbar, &stored));
        EXPECT_EQ(stored, checked ? -3 : 0);
    }
    EXPECT_EQ(App().toolbarSizes, (std::vector<int>{64, 0}));
}

TEST_F(ShellGuiTest, LanguageMenuListsEveryLanguageAndADeclinedChoiceRestoresTheMark) {
    ForgetLanguageMenu();
    SetLanguage(9);
    wxMenu options;
    options.Append(100, "Other");
    AppendLanguageMenu(&options, 1000, 50);
    AppendLanguageMenu(&options, 2000, 50); // a second call adds nothing
    // One entry is the existing "Other" and one is the submenu, which went in at position 0
    // although "Other" was there first.
    ASSERT_EQ(options.GetMenuItemCount(), 2u);
    wxMenuItem* entry = options.FindItemByPosition(0);
    EXPECT_EQ(entry->GetId(), 1000);
    EXPECT_EQ(entry->GetItemLabelText().utf8_string(), TranslateTo("Languages", 9));
    wxMenu* languages = entry->GetSubMenu();
    ASSERT_NE(languages, nullptr);
    // The limit of 50 is higher than the number of languages, so the whole list of 22 appears.
    ASSERT_EQ(languages->GetMenuItemCount(), 22u);
    for (int i = 0; i < 22; ++i) {
        // The submenu entry has the first id and the languages follow it: language i has id 1001 +
        // i, so language 9 is 1010 and German, language 6, is 1007.
        wxMenuItem* item = languages->FindItem(1001 + i);
        ASSERT_NE(item, nullptr) << i;
        EXPECT_TRUE(item->IsRadio());
        EXPECT_EQ(item->GetItemLabelText().utf8_string(), GetLanguageName(i));
        EXPECT_EQ(item->IsChecked(), i == 9) << i;
    }

    // The user picks German; the toolkit has moved the mark before the command arrives.
    SetLanguageDisplayCheck([](int) { return false; });
    // The display check now reports that no language can be shown, which makes the choice raise a
    // question, and the scripted reply declines it.
    answer = wxNO;
    languages->FindItem(1007)->Check(true);
    wxCommandEvent pick(wxEVT_MENU, 1007);
    App().ProcessEvent(pick);
    SetLanguageDisplayCheck(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].style, wxYES_NO | wxICON_EXCLAMATION);
    // Declining moves the mark from 1007 back to the current language at 1010 and leaves nothing
    // stored.
    EXPECT_TRUE(languages->FindItem(1010)->IsChecked());
    EXPECT_FALSE(languages->FindItem(1007)->IsChecked());
    wxString stored;
    EXPECT_FALSE(omApp::ReadCommonString(SettingsKey::Language, &stored, wxString()));

    // Accepted: stored, and the mark stays where the user put it.
    answer = wxOK;
    languages->FindItem(1007)->Check(true);
    App().ProcessEvent(pick);
    EXPECT_TRUE(omApp::ReadCommonString(SettingsKey::Language, &stored, wxString()));
    EXPECT_EQ(stored, "de_DE");
    EXPECT_TRUE(languages->FindItem(1007)->IsChecked());
    // The accepted choice is written to the settings, but the running program stays in language 9.
    EXPECT_EQ(GetCurrentLanguage(), 9);
    ForgetLanguageMenu();
    // Remove only detaches the entry and hands it to the caller, who has to delete it.
    wxMenuItem* removed = options.Remove(entry);
    delete removed;
}

TEST_F(ShellGuiTest, LanguageMenuItemCountFollowsTheLimit) {
    ForgetLanguageMenu();
    wxMenu options;
    // The limit of 5 cuts the list short. The fixture set language 0, so the mark is on the first
    // item.
    AppendLanguageMenu(&options, -1, 5);
    wxMenu* languages = options.FindItemByPosition(0)->GetSubMenu();
    ASSERT_NE(languages, nullptr);
    EXPECT_EQ(languages->GetMenuItemCount(), 5u);
    EXPECT_TRUE(languages->FindItemByPosition(0)->IsChecked());
    ForgetLanguageMenu();
}

TEST_F(ShellGuiTest, OpenRequestsRunAfterTheCurrentEvent) {
    App().opened.clear();
    nyImageApp::PostOpenFile(App(), "/photos/a b.jpg", true);
    nyImageApp::PostOpenFile(App(), "/photos/c.png", false);
    // The posts are just queued; nothing is opened until the pending events are processed, and
    // then in the order posted.
    EXPECT_TRUE(App().opened.empty());
    App().ProcessPendingEvents();
    ASSERT_EQ(App().opened.size(), 2u);
    EXPECT_EQ(App().opened[0], std::make_pair(wxString("/photos/a b.jpg"), true));
    EXPECT_EQ(App().opened[1], std::make_pair(wxString("/photos/c.png"), false));
    // A second round finds the queue empty, so a request runs once.
    App().ProcessPendingEvents();
    EXPECT_EQ(App().opened.size(), 2u);
}

} // namespace
