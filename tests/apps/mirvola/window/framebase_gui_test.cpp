/*
 * Checks what an omImageFrame keeps between runs, namely its placement and its recent images, and
 * also its proxy icon. A test changes and closes one frame, then lets a second one read the
 * settings left behind, which stands for the next run of the program. Settings are read back
 * through omApp and also as text from the product's file, so the stored format is pinned as well.
 * Menu actions are sent to the frame as events made by hand, and App() notes the files it is asked
 * to open.
 */
#include "shell/omapp.h"
#include "shell/settingskeys.h"
#include "window/imageframe.h"
#include "window/windowids.h"
#include "windowharness.h"

#include <wx/display.h>
#include <wx/fileconf.h>
#include <wx/filehistory.h>
#include <wx/menu.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Maximising needs a window manager, which the test server has none of: the frame notes the request.
class TestFrame : public omImageFrame {
public:
    TestFrame() : omImageFrame(nullptr, wxID_ANY, "frame base") {}
    // Notes the request and then passes it on, so the frame still behaves as it would without the
    // test.
    void Maximize(bool maximize) override {
        maximized.push_back(maximize);
        omImageFrame::Maximize(maximize);
    }
    std::vector<bool> maximized;
};

class FrameBaseTest : public WindowTest {
protected:
    // The small minimum size keeps the frame from refusing the sizes the tests give it.
    TestFrame* NewFrame() {
        auto* frame = new TestFrame;
        frame->SetMinSize(wxSize(100, 80));
        return frame;
    }
    // Destroy only marks a frame for deletion, and the event loop deletes it later. Without the
    // wait a test could read the settings or make the next frame while the old one still exists.
    static void Close(wxFrame* frame) {
        frame->Destroy();
        Settle(50);
    }
    wxString StoredPlacement() {
        wxString text;
        omApp::ReadProductString(SettingsKey::MainWindowSettings, &text, wxString());
        return text;
    }
    // Reads the file from disk each time, so it shows what has really been written. A missing file
    // gives an empty string.
    std::string ProductFile() {
        std::ifstream in(ConfigFile("Mirelle 2"));
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    // Open, Save As and Examples between separators, Exit last, as the program's File menu has them.
    static wxMenu* FileMenu() {
        auto* menu = new wxMenu;
        menu->Append(wxID_OPEN, "Open");
        menu->AppendSeparator();
        menu->Append(wxID_SAVEAS, "Save As");
        menu->AppendSeparator();
        menu->Append(WindowIdRegistry::GetId("dummy"), "Examples");
        menu->AppendSeparator();
        menu->Append(wxID_EXIT, "Exit");
        return menu;
    }
    // A frame whose menu bar holds the File menu with the recent images attached.
    TestFrame* FrameWithRecentImages() {
        TestFrame* frame = NewFrame();
        wxMenu* file = FileMenu();
        frame->AttachRecentImages(file);
        auto* bar = new wxMenuBar;
        bar->Append(file, "File");
        frame->SetMenuBar(bar);
        return frame;
    }
    // Sends what the toolkit sends when a menu opens, without popping one up on the screen, which
    // would wait for a user.
    static void OpenMenu(wxFrame* frame, wxMenu* menu) {
        wxMenuEvent open(wxEVT_MENU_OPEN, 0, menu);
        open.SetEventObject(frame);
        frame->ProcessWindowEvent(open);
    }
    static void Command(wxFrame* frame, int id) {
        wxCommandEvent command(wxEVT_MENU, id);
        command.SetEventObject(frame);
        frame->ProcessWindowEvent(command);
    }
};

TEST_F(FrameBaseTest, PlacementGoesThroughTheSettingsAndComesBack) {
    const wxRect area = wxGetClientDisplayRect();
    // Starts a quarter into the usable screen area and takes half of it each way, which gives the
    // round fractions 0.25 and 0.5 in the stored text.
    const wxRect quarter(area.x + area.width / 4, area.y + area.height / 4, area.width / 2, area.height / 2);
    TestFrame* frame = NewFrame();
    frame->SetSize(quarter);
    frame->Show();
    Settle(100);
    // Stops here if the frame did not get this rectangle, since the stored fractions below depend
    // on it.
    ASSERT_EQ(frame->GetRect(), quarter);
    Close(frame);
    // Left, top, width and height as fractions of the usable screen area, with four decimals.
    // There is no fifth word, as the frame was not maximised.
    EXPECT_EQ(StoredPlacement(), "0.2500;0.2500;0.5000;0.5000");
    EXPECT_NE(ProductFile().find("[WindowSettings]\nMain=0.2500;0.2500;0.5000;0.5000"), std::string::npos)
        << ProductFile();

    TestFrame* again = NewFrame();
    again->RestoreWindowPlacement(true);
    Settle(100);
    EXPECT_TRUE(again->IsShown());
    EXPECT_EQ(again->GetRect(), quarter);
    // Four valid numbers place the frame and do not maximise it.
    EXPECT_TRUE(again->maximized.empty());
    // Moved on screen, it is stored where it is now.
    again->Move(area.x + 160, area.y + 117);
    Settle(50);
    Close(again);
    const wxString moved = StoredPlacement();
    // Only the position is compared. On an area 1280 wide, an offset of 160 would be stored as
    // 0.1250.
    EXPECT_TRUE(moved.StartsWith(wxString::Format("%.4f;%.4f;", 160.0f / area.width, 117.0f / area.height)))
        << moved;
}

TEST_F(FrameBaseTest, BadOrMissingPlacementMaximisesAndAFifthWordMaximisesAfterPlacing) {
    {
        TestFrame* frame = NewFrame();
        // The argument decides whether the frame is shown: with false it is asked to maximise but
        // stays hidden.
        frame->RestoreWindowPlacement(false);
        EXPECT_EQ(frame->maximized, std::vector<bool>{true}) << "nothing stored";
        EXPECT_FALSE(frame->IsShown());
        frame->Destroy();
        Settle(50);
    }
    const std::string longWord(100000, 'M');
    const wxRect area = wxGetClientDisplayRect();
    // In turn: no number at all, one number too few, a position far off the screen, a value that
    // is not a number, a size too large for any screen, and a fifth word of 100000 letters. Each
    // must lead to maximising without moving the frame.
    for (const std::string& text :
         {std::string("abc"), std::string("0.1;0.2;0.3"), std::string("7;7;0.5;0.5"),
          std::string("nan;0.1;0.5;0.5"), std::string("0.1;0.1;1e38;1e38"), "0.1;0.1;0.5;0.5;" + longWord}) {
        omApp::WriteProductString(SettingsKey::MainWindowSettings, wxString::FromUTF8(text));
        TestFrame* frame = NewFrame();
        // Set before the restore and unlike any placement in the list, so a frame that was moved
        // by mistake would be noticed.
        const wxRect before(area.x + 10, area.y + 20, 300, 200);
        frame->SetSize(before);
        frame->RestoreWindowPlacement(true);
        Settle(50);
        EXPECT_EQ(frame->maximized, std::vector<bool>{true}) << text.substr(0, 30);
        EXPECT_EQ(frame->GetRect(), before) << "not moved for " << text.substr(0, 30);
        frame->maximized.clear();
        frame->Destroy();
        Settle(50);
    }
    omApp::WriteProductString(SettingsKey::MainWindowSettings, "0.1000;0.1000;0.5000;0.5000;Maximize");
    TestFrame* frame = NewFrame();
    frame->RestoreWindowPlacement(true);
    Settle(100);
    EXPECT_EQ(frame->maximized, std::vector<bool>{true});
    // Computed in float and cut to whole pixels, so that rounding cannot cause a difference of
    // one. On an area 1366 wide that starts at 0, the left edge is 136.6, cut to 136.
    const wxRect expected(int(float(area.x) + float(area.width) * 0.1f),
                          int(float(area.y) + float(area.height) * 0.1f), int(float(area.width) * 0.5f),
                          int(float(area.height) * 0.5f));
    EXPECT_EQ(frame->GetRect(), expected) << "placed first";
    frame->Destroy();
    Settle(50);
}

TEST_F(FrameBaseTest, RecentImagesSitAfterTheSecondSeparatorFromTheEnd) {
    TestFrame* frame = FrameWithRecentImages();
    wxMenu* file = frame->GetMenuBar()->GetMenu(0);
    // The File menu has seven items of its own. Counted from the end, the first separator stands
    // before Exit and the second before Examples, so the submenu goes in at position 4 and pushes
    // Examples to 5.
    ASSERT_EQ(file->GetMenuItemCount(), 8u);
    const wxMenuItem* recent = file->FindItemByPosition(4);
    ASSERT_TRUE(recent->IsSubMenu());
    EXPECT_EQ(recent->GetItemLabelText(), "Recent Images");
    EXPECT_EQ(recent->GetId(), WindowIdRegistry::GetId("recent_images"));
    EXPECT_EQ(file->FindItemByPosition(3)->IsSeparator(), true);
    EXPECT_EQ(file->FindItemByPosition(5)->GetItemLabelText(), "Examples");
    EXPECT_EQ(recent->GetSubMenu(), frame->RecentImagesMenu());
    ASSERT_EQ(frame->RecentImagesMenu()->GetMenuItemCount(), 1u) << "only Clear Menu while empty";
    EXPECT_EQ(frame->RecentImagesMenu()->FindItemByPosition(0)->GetItemLabelText(), "Clear Menu");
    Close(frame);

    // One separator is too few.
    TestFrame* plain = NewFrame();
    wxMenu menu;
    menu.Append(wxID_OPEN, "Open");
    menu.AppendSeparator();
    menu.Append(wxID_EXIT, "Exit");
    // With a single separator there is no place for the submenu: the menu keeps its three items
    // and no history is made. Adding an image afterwards must still be accepted.
    plain->AttachRecentImages(&menu);
    EXPECT_EQ(menu.GetMenuItemCount(), 3u);
    EXPECT_EQ(plain->RecentImages(), nullptr);
    plain->AddToRecentImages("/nowhere/a.jpg");
    Close(plain);
}

TEST_F(FrameBaseTest, RecentImagesKeepTheNineNewestFirstAcrossRuns) {
    TestFrame* frame = FrameWithRecentImages();
    wxMenu* recent = frame->RecentImagesMenu();
    EXPECT_FALSE(recent->IsEnabled(frame->ClearMenuId())) << "Clear Menu is off while the history is empty";
    OpenMenu(frame, recent);
    EXPECT_FALSE(recent->IsEnabled(frame->ClearMenuId()));
    std::vector<wxString> paths;
    // Ten paths for nine places: photo01, the oldest, drops out when photo10 is added.
    for (int i = 1; i <= 10; ++i) paths.push_back(wxString::Format("/pictures/photo%02d.jpg", i));
    for (const wxString& path : paths) frame->AddToRecentImages(path);
    // Opening one again brings it to the front without a second entry.
    frame->AddToRecentImages(paths[4]);
    // photo05 was added again last and leads, followed by photo10 down to photo02 with photo05
    // missing from its old place.
    const std::vector<wxString> newest = {paths[4], paths[9], paths[8], paths[7], paths[6],
                                          paths[5], paths[3], paths[2], paths[1]};
    wxFileHistory* history = frame->RecentImages();
    ASSERT_EQ(history->GetCount(), 9u);
    for (size_t k = 0; k < 9; ++k) EXPECT_EQ(history->GetHistoryFile(k), newest[k]) << k;
    // Clear Menu, a separator, then the entries under the ids from the toolkit's first file id on.
    ASSERT_EQ(recent->GetMenuItemCount(), 11u);
    EXPECT_TRUE(recent->FindItemByPosition(1)->IsSeparator());
    for (int k = 0; k < 9; ++k) {
        const wxMenuItem* item = recent->FindItemByPosition(size_t(2 + k));
        EXPECT_EQ(item->GetId(), wxID_FILE + k);
        // The toolkit puts a number before the file name in the label, so the name is searched for
        // instead of compared.
        EXPECT_NE(item->GetItemLabelText().Find(newest[size_t(k)].AfterLast('/')), wxNOT_FOUND) << k;
    }
    OpenMenu(frame, recent);
    EXPECT_TRUE(recent->IsEnabled(frame->ClearMenuId()));
    // Saved at every addition, newest first, in the toolkit's keys.
    const std::string file = ProductFile();
    // The settings file writes the space in the group name as a backslash and a space.
    EXPECT_NE(file.find("[Recent\\ Images]\nfile1=/pictures/photo05.jpg\nfile2=/pictures/photo10.jpg"),
              std::string::npos)
        << file;
    EXPECT_EQ(file.find("photo01"), std::string::npos);

    // Choosing entry 2 asks the application to open that file.
    App().opened.clear();
    // Entries count from 0, so this is the third one, photo09.
    Command(frame, wxID_FILE + 2);
    ASSERT_EQ(App().opened.size(), 1u);
    EXPECT_EQ(App().opened[0].first, newest[2]);
    Close(frame);

    // The next run reads the same list.
    TestFrame* next = FrameWithRecentImages();
    ASSERT_EQ(next->RecentImages()->GetCount(), 9u);
    for (size_t k = 0; k < 9; ++k) EXPECT_EQ(next->RecentImages()->GetHistoryFile(k), newest[k]) << k;
    EXPECT_EQ(next->RecentImagesMenu()->GetMenuItemCount(), 11u);
    EXPECT_TRUE(next->RecentImagesMenu()->IsEnabled(next->ClearMenuId()));

    // Clearing empties the submenu and takes the group out of the settings.
    Command(next, next->ClearMenuId());
    // Clear Menu is the only item left: the separator below it goes together with the entries.
    EXPECT_EQ(next->RecentImages()->GetCount(), 0u);
    EXPECT_EQ(next->RecentImagesMenu()->GetMenuItemCount(), 1u);
    OpenMenu(next, next->RecentImagesMenu());
    EXPECT_FALSE(next->RecentImagesMenu()->IsEnabled(next->ClearMenuId()));
    EXPECT_EQ(ProductFile().find("Recent\\ Images"), std::string::npos) << ProductFile();
    EXPECT_EQ(ProductFile().find("file1="), std::string::npos) << ProductFile();
    App().opened.clear();
    // This id belonged to the first entry. With an empty history the command has no file to name
    // and must be ignored.
    Command(next, wxID_FILE);
    EXPECT_TRUE(App().opened.empty()) << "no entry, nothing opened";
    Close(next);
}

TEST_F(FrameBaseTest, ProxyIconFollowsAnExistingFileOnly) {
    TestFrame* frame = NewFrame();
    EXPECT_FALSE(frame->HasProxyIcon());
    const std::string path = home.Path("photo.jpg");
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before the frame looks for it.
    std::ofstream(path) << "x";
    frame->SetProxyIcon(wxString::FromUTF8(path));
    EXPECT_TRUE(frame->HasProxyIcon());
    // A path without a file takes away the icon of the file before it; the old one must not stay.
    frame->SetProxyIcon(wxString::FromUTF8(home.Path("missing.jpg")));
    EXPECT_FALSE(frame->HasProxyIcon());
    // Set again first, so that the empty path has an icon to remove.
    frame->SetProxyIcon(wxString::FromUTF8(path));
    frame->SetProxyIcon(wxString());
    EXPECT_FALSE(frame->HasProxyIcon());
    EXPECT_EQ(frame->GetName(), "frame");
    Close(frame);
}

} // namespace
