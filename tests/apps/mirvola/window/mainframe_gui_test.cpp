// The main window: its commands post the events the application handles, the busy state, the side
// panel's setters, the brush chooser and the parameter-change receiver, and a screenshot.
#include "canvasfixture.h"
#include "mainframefixture.h"
#include "recordingfrontend.h"
#include "wholewindowgrab.h"
#include "window/brushchooser.h"
#include "window/editrange.h"
#include "window/framedroptarget.h"
#include "window/imagechoice.h"
#include "window/mainframe.h"
#include "window/mainframeapp.h"
#include "window/menuregistry.h"
#include "window/photodialoginfo.h"
#include "window/statusbar.h"
#include "window/windowids.h"
#include "windowharness.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

#include <cmath>
#include <string>
#include <vector>

using MainFrameTest = MainFrameFixture;

namespace {

// Looks up a command's number by name, so the tests send the same ids that the menus and toolbar
// registered.
int Id(const char* name) {
    return WindowIdRegistry::GetId(name);
}

} // namespace

// Runs a table of user actions and compares everything each one posts, in order, with name, data,
// flag and delay. An extra, missing or reordered event therefore fails the row. The filter panel
// is enabled first because its controls are hidden while there is no document.
TEST_F(MainFrameTest, EachCommandPostsItsEvent) {
    frame->EnableFilterPanel(true);
    Settle(50);
    using P = std::vector<std::tuple<std::string, int, bool, int>>;
    struct Case {
        const char* what;
        std::function<void()> act;
        P expected;
    };
    // The second argument asks for a block of 50 ids. A menu id inside the block posts its offset
    // from the base as data, so examples + 49 is the last one and posts 49.
    const int examples = WindowIdRegistry::GetId("examples", 50);
    // The opacity rows expect a percentage, not a list index: the entries fall by ten from 100%,
    // so index 3 gives 100 - 3 x 10 = 70. Each pressure row expects both tablet events, radius
    // before opacity, so that a choice also switches off what it leaves out.
    const std::vector<Case> cases = {
        {"filter choice", [&] { Choose(frame->GetFilterChoice(), 2); }, {{"filterchoice", 2, false, -1}}},
        {"filter source",
         [&] { Choose(frame->GetFilterSourceChoice(), 1); },
         {{"updatedialogs", 0, false, 0}, {"restartcurpreset", 0, false, 0}}},
        {"open", [&] { Menu(wxID_OPEN); }, {{"openwithoutname", 0, false, -1}}},
        {"save", [&] { Menu(wxID_SAVE); }, {{"saveas", 0, false, -1}}},
        {"about", [&] { Menu(wxID_ABOUT); }, {{"about", 0, false, -1}}},
        {"update check", [&] { Menu(Id("check_for_update")); }, {{"check_for_update", 0, false, -1}}},
        {"support", [&] { Menu(Id("support")); }, {{"support", 0, false, -1}}},
        {"undo", [&] { Menu(Id("undo")); }, {{"undo", 0, false, -1}}},
        {"redo", [&] { Menu(Id("redo")); }, {{"redo", 0, false, -1}}},
        {"clear", [&] { Menu(Id("clearcanvas")); }, {{"clearcanvas", 0, false, -1}}},
        {"opacity 70%", [&] { Choose(frame->GetOpacityChoice(), 3); }, {{"opacitychoice", 70, false, -1}}},
        {"opacity 100%", [&] { Choose(frame->GetOpacityChoice(), 0); }, {{"opacitychoice", 100, false, -1}}},
        {"opacity 10%", [&] { Choose(frame->GetOpacityChoice(), 9); }, {{"opacitychoice", 10, false, -1}}},
        {"blend mode", [&] { Choose(frame->GetBlendModeChoice(), 1); }, {{"blendmodechoice", 1, false, -1}}},
        {"pressure: opacity and size",
         [&] { Choose(frame->GetPressureChoice(), 0); },
         {{"tablet_radius", 0, true, -1}, {"tablet_opacity", 0, true, -1}}},
        {"pressure: opacity",
         [&] { Choose(frame->GetPressureChoice(), 1); },
         {{"tablet_radius", 0, false, -1}, {"tablet_opacity", 0, true, -1}}},
        {"pressure: size",
         [&] { Choose(frame->GetPressureChoice(), 2); },
         {{"tablet_radius", 0, true, -1}, {"tablet_opacity", 0, false, -1}}},
        {"pressure: nothing",
         [&] { Choose(frame->GetPressureChoice(), 3); },
         {{"tablet_radius", 0, false, -1}, {"tablet_opacity", 0, false, -1}}},
        {"help", [&] { Menu(wxID_HELP); }, {{"help", 0, false, -1}}},
        {"examples + 3", [&] { Menu(examples + 3); }, {{"examples", 3, false, -1}}},
        {"examples + 49", [&] { Menu(examples + 49); }, {{"examples", 49, false, -1}}},
    };
    for (const Case& c : cases) {
        // Without this, events from the previous row would be counted in this one.
        posted.clear();
        c.act();
        P got;
        for (const PostedEvent& e : posted) got.emplace_back(e.name, e.data, e.flag, e.delay);
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

// Sends each scroll kind to the slider by hand. The slider itself is not moved and the position
// changes every time, from 10 in steps of 7 up to 66, so the posted size can only come from the
// event. Exactly one post per kind shows that no kind is handled twice.
TEST_F(MainFrameTest, SliderScrollKindsPostTheBrushSize) {
    wxSlider* slider = frame->GetBrushSizeSlider();
    const wxEventType kinds[] = {wxEVT_SCROLL_TOP,        wxEVT_SCROLL_BOTTOM,       wxEVT_SCROLL_LINEUP,
                                 wxEVT_SCROLL_LINEDOWN,   wxEVT_SCROLL_PAGEUP,       wxEVT_SCROLL_PAGEDOWN,
                                 wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED};
    int position = 10;
    for (const wxEventType kind : kinds) {
        posted.clear();
        wxScrollEvent event(kind, slider->GetId(), position);
        event.SetEventObject(slider);
        slider->ProcessWindowEvent(event);
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].name, "brushsize");
        EXPECT_EQ(posted[0].data, position);
        EXPECT_EQ(posted[0].delay, -1);
        position += 7;
    }
}

TEST_F(MainFrameTest, ClickedControlsPostAndSelectTheTool) {
    frame->EnableFilterPanel(true);
    Settle(80);
    posted.clear(); // the preset list asked for its thumbnails when shown
    wxWindow* fill = wxWindow::FindWindowById(Id("fillall"), frame);
    ASSERT_NE(fill, nullptr);
    // A real click in the middle of the button, so the test also covers that the button is
    // visible, enabled and not covered by another window.
    Click(fill, wxPoint(fill->GetSize().x / 2, fill->GetSize().y / 2));
    Settle(50);
    std::vector<Post> expected = {{"fillall", 0, false, -1}};
    EXPECT_EQ(Posts(), expected);

    ImageCanvas* canvas = frame->GetCanvasArea()->GetCanvas();
    wxRadioButton* eraser = frame->GetEraserRadio();
    // The click lands near the left edge, on the round mark, at half the height. It must change
    // the canvas's tool as well as the radio button, which is why both are checked.
    Click(eraser, wxPoint(8, eraser->GetSize().y / 2));
    Settle(50);
    EXPECT_TRUE(eraser->GetValue());
    EXPECT_TRUE(canvas->IsEraserTool());
    Click(frame->GetBrushRadio(), wxPoint(8, frame->GetBrushRadio()->GetSize().y / 2));
    Settle(50);
    EXPECT_FALSE(canvas->IsEraserTool());

    // The setter shows the tool without posting or changing the canvas.
    posted.clear();
    frame->SelectToolRadio(true);
    EXPECT_TRUE(eraser->GetValue());
    EXPECT_FALSE(frame->GetBrushRadio()->GetValue());
    EXPECT_TRUE(Posts().empty());
}

TEST_F(MainFrameTest, PreviewButtonPostsOnPressAndRelease) {
    frame->EnableFilterPanel(true);
    Settle(80);
    posted.clear();
    wxWindow* preview = nullptr;
    // The button has no getter of its own here, so it is picked from the busy list by its label.
    // The label must match exactly, or the assertion below stops the test.
    for (wxWindow* w : frame->GetBusyList())
        if (w->GetLabel() == "Preview Filter") preview = w;
    ASSERT_NE(preview, nullptr);
    Click(preview, wxPoint(preview->GetSize().x / 2, preview->GetSize().y / 2));
    Settle(250);
    // One click yields two events with the same name: the flag is true for the press and false for
    // the release. Losing the second would leave the preview switched on.
    const std::vector<Post> expected = {{"selectpreview", 0, true, -1}, {"selectpreview", 0, false, -1}};
    EXPECT_EQ(Posts(), expected);
}

TEST_F(MainFrameTest, NotebookRoutingAndNothingAtStart) {
    // Building the window posted nothing for the pages it added.
    for (const Post& p : atStart) {
        EXPECT_NE(p.name, "filtercancel");
        EXPECT_NE(p.name, "filtersettingsnotebook");
    }
    wxNotebook* book = frame->GetSettingsNotebook();
    posted.clear();
    // SetSelection sends the page-change events, unlike ChangeSelection, so this goes through the
    // same handler as a click on the tab.
    book->SetSelection(1);
    Settle(20);
    // With no settings page built yet, opening the custom page first cancels the filter and then
    // reports the page. The page index travels as data, and the notebook event carries a delay of
    // 1.
    std::vector<Post> expected = {{"filtercancel", 0, false, -1}, {"filtersettingsnotebook", 1, false, 1}};
    EXPECT_EQ(Posts(), expected);
    EXPECT_TRUE(frame->IsCustomPageSelected());
    posted.clear();
    book->SetSelection(0);
    Settle(20);
    expected = {{"filtersettingsnotebook", 0, false, 1}};
    EXPECT_EQ(Posts(), expected);

    // Once a page is built, the custom page no longer cancels.
    int set = 0;
    // The set is known by its address and generation alone, so the address of a plain int will do,
    // and no builder is needed to make the page count as built.
    frame->BuildFilterSettingsPage(&set, 1, nullptr);
    posted.clear();
    book->SetSelection(1);
    Settle(20);
    expected = {{"filtersettingsnotebook", 1, false, 1}};
    EXPECT_EQ(Posts(), expected);
}

// Closing asks the application first, and a refusal must leave the window shown and post nothing.
// An accepted or forced close only posts quitapp; the frame is not destroyed, which is why the
// test can go on using it and close it again.
TEST_F(MainFrameTest, CloseRule) {
    app.saveAnswer = false;
    EXPECT_FALSE(frame->Close(false));
    Settle(20);
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(app.queries, 1);
    // Exit asks in the same way.
    Menu(wxID_EXIT);
    EXPECT_EQ(app.queries, 2);
    EXPECT_TRUE(posted.empty());
    // A forced close cannot be refused.
    frame->Close(true);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].name, "quitapp");
    EXPECT_EQ(posted[0].delay, -1);
    posted.clear();
    app.saveAnswer = true;
    frame->Close(false);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].name, "quitapp");
}

// Covers the group of buttons that are switched off while work is running. The first check uses
// IsEnabled, which also looks at the parents, so the side panel must be enabled beforehand. The
// later ones use IsThisEnabled to see each button's own state.
TEST_F(MainFrameTest, BusyStateDisablesTheButtonsOnce) {
    frame->EnableFilterPanel(true);
    const auto& busy = frame->GetBusyList();
    ASSERT_EQ(busy.size(), 3u);
    for (wxWindow* w : busy) EXPECT_TRUE(w->IsEnabled());
    frame->EnableControls(false);
    for (wxWindow* w : busy) EXPECT_FALSE(w->IsThisEnabled()) << w->GetLabel();
    // A second call with the same state changes nothing: enable one by hand and see it stay.
    busy[0]->Enable(true);
    frame->EnableControls(false);
    EXPECT_TRUE(busy[0]->IsThisEnabled());
    // Puts the button back in line with the others before the state changes, so the final loop
    // shows all three being enabled by the call itself.
    busy[0]->Enable(false);
    frame->EnableControls(true);
    for (wxWindow* w : busy) EXPECT_TRUE(w->IsThisEnabled()) << w->GetLabel();
}

// Checks that the setters reach the right controls and leave the others alone. Several checks set
// one value first and then look for it again, to show that a later call did not touch it.
TEST_F(MainFrameTest, SettersOfTheSidePanel) {
    // 95 is not in the list and still shows 100%. It follows 40 on purpose: if the setter ignored
    // unknown values, 40% would remain selected.
    const struct {
        int percent;
        const char* shown;
    } opacity[] = {{100, "100%"}, {40, "40%"}, {95, "100%"}, {10, "10%"}};
    for (const auto& o : opacity) {
        frame->SetOpacity(o.percent);
        EXPECT_EQ(frame->GetOpacityChoice()->GetStringSelection(), o.shown) << o.percent;
    }
    frame->GetFilterSourceChoice()->SetSelection(1);
    EXPECT_EQ(frame->GetFilterSource(), 1);
    frame->ResetFilterSource();
    EXPECT_EQ(frame->GetFilterSource(), 0);

    frame->SetBrushSize(77, true);
    EXPECT_EQ(frame->GetBrushSizeSlider()->GetValue(), 77);
    EXPECT_EQ(frame->GetBrushSizeEntry()->GetValue(), 77);
    // The second argument decides whether the number entry follows. With false only the slider
    // moves, so the entry keeps 77 while the slider shows 33.
    frame->SetBrushSize(33, false);
    EXPECT_EQ(frame->GetBrushSizeSlider()->GetValue(), 33);
    EXPECT_EQ(frame->GetBrushSizeEntry()->GetValue(), 77);

    // Progress: the status gauge for item -1, else the preset item.
    frame->SetPresetCount(6);
    frame->SetProgressItem(-1);
    frame->SetProgress(0.4567);
    // The gauge counts in thousandths and drops the rest: 0.4567 becomes 456, where rounding would
    // give 457.
    EXPECT_EQ(frame->GetStatus()->Gauge()->GetValue(), 456);
    frame->SetProgressItem(3);
    frame->SetProgress(0.25);
    EXPECT_DOUBLE_EQ(frame->GetPresetList()->GetProgress(3), 0.25);
    // The gauge still holds its earlier value, so progress for preset 3 went to the list only.
    EXPECT_EQ(frame->GetStatus()->Gauge()->GetValue(), 456);

    // Only the last part of the path becomes the title, and the space in the folder name must not
    // disturb that. A null pointer brings back the title used without a document.
    const wxString path = "/a/b c/Coast.jpg";
    frame->SetDocumentTitle(&path);
    EXPECT_EQ(frame->GetTitle(), "Coast.jpg");
    frame->SetDocumentTitle(nullptr);
    EXPECT_EQ(frame->GetTitle(), "Mirelle test");

    // Save, undo and redo start disabled in the menu and the toolbar.
    wxMenuBar* bar = frame->GetMenuBar();
    EXPECT_FALSE(bar->IsEnabled(wxID_SAVE));
    EXPECT_FALSE(bar->IsEnabled(Id("undo")));
    EXPECT_FALSE(frame->GetToolBar()->GetToolEnabled(wxID_SAVE));
    frame->EnableSave(true);
    // The arguments are undo, then redo. Different values are passed so that swapped buttons would
    // be noticed.
    frame->SetUndoRedoEnabled(true, false);
    EXPECT_TRUE(bar->IsEnabled(wxID_SAVE));
    EXPECT_TRUE(frame->GetToolBar()->GetToolEnabled(Id("undo")));
    EXPECT_FALSE(frame->GetToolBar()->GetToolEnabled(Id("redo")));
}

TEST_F(MainFrameTest, NoDocumentShowsOnlyTheNotice) {
    EXPECT_FALSE(frame->GetSidePanel()->IsThisEnabled());
    EXPECT_FALSE(frame->GetSettingsNotebook()->IsShown());
    EXPECT_FALSE(frame->GetFilterChoice()->IsShown());
    EXPECT_FALSE(frame->GetPressureChoice()->IsShown());
    EXPECT_EQ(frame->GetTitle(), "Mirelle test");
    EXPECT_EQ(frame->GetIcon().GetWidth(), 32);
    EXPECT_EQ(frame->GetFilterChoice()->GetCount(), 3u);
    EXPECT_EQ(frame->GetOpacityChoice()->GetString(9), "10%");
    SaveScreenshot(GrabWholeWindow(frame), "mainframe_nodocument");
    frame->EnableFilterPanel(true);
    EXPECT_TRUE(frame->GetSettingsNotebook()->IsShown());
    EXPECT_TRUE(frame->GetSidePanel()->IsThisEnabled());

    // The frame's minimum counts the menu bar, toolbar and status bar: at its minimum nothing of the
    // side panel is cut off.
    frame->SetSize(frame->GetMinSize());
    Settle(100);
    // Both rectangles are in screen coordinates, because the panel and the frame's client area
    // have different origins.
    const wxRect panel = frame->GetSidePanel()->GetScreenRect();
    const wxRect client(frame->ClientToScreen(wxPoint(0, 0)), frame->GetClientSize());
    EXPECT_TRUE(client.Contains(panel)) << panel.GetBottom() << " " << client.GetBottom();
    // Being inside the client area is not enough, since a squeezed panel would fit too. Its height
    // must also reach what its controls ask for.
    EXPECT_GE(frame->GetSidePanel()->GetSize().y, frame->GetSidePanel()->GetBestSize().y);
}

TEST_F(MainFrameTest, SidePanelToggles) {
    Menu(Id("hidesidebar"));
    Settle(50);
    EXPECT_TRUE(frame->IsSidePanelHidden());
    EXPECT_FALSE(frame->GetSidePanel()->IsShown());
    // The canvas must take over the freed space at the left edge; one pixel is allowed for a
    // border.
    EXPECT_LE(frame->GetCanvasArea()->GetPosition().x, 1);
    Menu(Id("hidesidebar"));
    Settle(50);
    EXPECT_TRUE(frame->GetSidePanel()->IsShown());
}

// The page is keyed by the set's address together with its generation, and the builder counts its
// calls to show when it runs. The same pair twice builds once. A null set clears the page without
// calling the builder and leaves neither panel nor receiver behind.
TEST_F(MainFrameTest, SettingsPageIsRebuiltOnlyForANewGeneration) {
    int set = 0, builds = 0;
    wxWindow* made = nullptr;
    // The builder puts its controls on the panel it is given and returns the sizer that lays them
    // out. The control it notes in made belongs to that panel, so it is read only before the next
    // rebuild.
    SettingsPageBuilder build = [&](wxWindow* panel, PhotoDialogInfo* receiver) -> wxSizer* {
        ++builds;
        EXPECT_NE(receiver, nullptr);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        made = new wxStaticText(panel, wxID_ANY, "Radius");
        sizer->Add(made);
        return sizer;
    };
    frame->BuildFilterSettingsPage(&set, 1, build);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(made->GetParent(), frame->GetSettingsPanel());
    EXPECT_EQ(frame->GetSettingsPanel()->GetParent(), frame->GetCustomPage());
    frame->BuildFilterSettingsPage(&set, 1, build);
    EXPECT_EQ(builds, 1);
    // Same address, new generation: a copy replaced the set.
    frame->BuildFilterSettingsPage(&set, 2, build);
    EXPECT_EQ(builds, 2);
    frame->BuildFilterSettingsPage(nullptr, 0, build);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(frame->GetSettingsPanel(), nullptr);
    EXPECT_EQ(frame->GetPhotoDialogInfo(), nullptr);
    EXPECT_TRUE(frame->GetCustomPage()->GetChildren().empty());
}

// Two quick parameter changes must lead to one filter restart. Holding the queue keeps the events
// pending so they can be counted, and a clock set by hand makes the due times exact.
TEST_F(MainFrameTest, ParameterChangesRestartTheFilterOnce) {
    PhotoDialogInfo info(app);
    app.frontend.Queue().hold = 1; // see what is pending
    std::int64_t now = 1000;
    app.frontend.Queue().SetClock([&now] { return now; });
    info.ParameterChanged(0);
    now += 150;
    info.ParameterChanged(1);
    // The recorder sees every post, so both changes appear here in full. Merging happens in the
    // queue: the first restart would be due at 1000 + 200 = 1200, the second at 1150 + 200 = 1350,
    // and only the latter stays pending.
    std::vector<Post> expected = {{"updatedialogs", 0, false, 0},
                                  {"restartcurpreset", 0, false, 200},
                                  {"updatedialogs", 0, false, 0},
                                  {"restartcurpreset", 0, false, 200}};
    EXPECT_EQ(Posts(), expected);
    EXPECT_EQ(app.disallowed, 2);
    int restarts = 0;
    for (int i = 0; i < app.frontend.Queue().Count(); ++i)
        if (app.frontend.Queue().At(i).id == Id("restartcurpreset")) {
            ++restarts;
            EXPECT_EQ(app.frontend.Queue().At(i).due, 1350); // 200 ms after the last change
        }
    EXPECT_EQ(restarts, 1);
    // The clock refers to a local variable, so it must be taken out before the test returns.
    // Releasing the hold lets the queue run again.
    app.frontend.Queue().SetClock(nullptr);
    app.frontend.Queue().hold = 0;
}

TEST_F(MainFrameTest, BrushChooserIconsAndChoice) {
    BrushChooser* chooser = frame->GetBrushChooser();
    ASSERT_EQ(chooser->GetIconCount(), 3);
    // Every icon has brush 0's size; the chooser is 8 larger.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(chooser->GetIcon(i).GetSize(), wxSize(21, 21));
    // At least 8 larger; the platform's button padding may need more, and the icon is not cut off.
    EXPECT_GE(chooser->GetMinSize().x, 29);
    EXPECT_GE(chooser->GetMinSize().y, 29);
    EXPECT_GE(chooser->GetMinSize().x, chooser->GetBestSize().x);
    // In a 21 x 21 icon, (10, 10) is the exact centre and must be brush black, while the corner
    // lies outside the disc and must be white.
    const wxImage disc = chooser->GetIcon(0).ConvertToImage();
    EXPECT_EQ(disc.GetRed(10, 10), 0);
    EXPECT_EQ(disc.GetRed(0, 0), 255);
    // The smaller brush lies in the top-left corner of its icon, white beyond its mask.
    const wxImage small = chooser->GetIcon(1).ConvertToImage();
    EXPECT_EQ(small.GetRed(7, 7), 0);
    EXPECT_EQ(small.GetRed(18, 18), 255);
    EXPECT_EQ(app.brush, 0);
    // Built inside the frame, before the application has it: the size was not set.
    EXPECT_TRUE(app.brushSizes.empty());
    // From now on the application counts as having its window, so a newly made chooser does pass
    // on the size of its brush. The second chooser exists only to show this and is destroyed at
    // once.
    app.hasFrame = true;
    auto* another = new BrushChooser(app, frame);
    EXPECT_EQ(app.brushSizes, std::vector<int>{20});
    another->Destroy();

    posted.clear();
    chooser->OnSelect(2);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].name, "selectbrush");
    EXPECT_EQ(posted[0].data, 2);
    EXPECT_EQ(posted[0].delay, -1);
}

TEST_F(MainFrameTest, PresetListPostsTheChoice) {
    frame->EnableFilterPanel(true);
    frame->SetPresetCount(6);
    Settle(80);
    ImageChoice* list = frame->GetPresetList();
    const wxSize item = list->GetItemSize();
    posted.clear();
    // Aims at the middle of the second item in the top row, which has index 1. With items of 90
    // and a gap of 10, for example, x is 90 + 45 + 10 = 145, between that item's edges at 110 and
    // 200.
    Click(list, wxPoint(item.x + item.x / 2 + list->GetGap(), item.y / 2));
    Settle(50);
    bool chosen = false;
    // Other events may arrive with the click, so only the presets events are looked at, and the
    // last of them decides.
    for (const PostedEvent& e : posted)
        if (e.name == "presets") chosen = e.data == 1;
    EXPECT_TRUE(chosen);
    frame->SetPresetSelection(4);
    EXPECT_EQ(list->GetSelection(), 4);
}

TEST_F(MainFrameTest, ScreenshotWithPictureAndPresets) {
    FakeDocument document(900, 600);
    ImageProxy proxy(document, "Coast.png");
    ShowDocumentWithPresets(proxy);
    const wxSize thumb = frame->GetThumbnailSize();
    for (int i = 0; i < 9; ++i) {
        KelImage image(u32(thumb.x), u32(thumb.y), PF_RGB32);
        for (u32 y = 0; y < image.height; ++y) {
            auto* row = reinterpret_cast<u32*>(image.Row(i32(y)));
            // Each preset shows the pattern shifted by 20 more columns than the one before,
            // wrapping at the image width, so the nine thumbnails can be told apart in the
            // screenshot.
            for (u32 x = 0; x < image.width; ++x)
                row[x] = DocumentPattern((x + u32(i) * 20) % image.width, y, image.width, image.height);
        }
        frame->SetPresetThumbnail(i, image);
    }
    const wxImage shot = ShootDocumentFrame("/pictures/Coast.png", "mainframe_presets");
    // The canvas shows the picture: its centre is neither white nor the background grey.
    ImageCanvas* canvas = frame->GetCanvasArea()->GetCanvas();
    // The canvas position is turned from screen coordinates into the frame's client coordinates,
    // which the screenshot uses, and then moved to the canvas's middle.
    const wxPoint centre = canvas->GetScreenPosition() - frame->ClientToScreen(wxPoint(0, 0)) +
                           wxPoint(canvas->GetSize().x / 2, canvas->GetSize().y / 2);
    const wxColour c = PixelAt(shot, centre.x, centre.y);
    EXPECT_EQ(c.Blue(), 0x80) << c.GetAsString().ToStdString();
    // The document and its proxy are local to this test, while the application, frontend and
    // navigator outlive it. Their pointers are cleared here so that no later repaint reads a
    // destroyed picture.
    app.document = nullptr;
    app.frontend.canvas = nullptr;
    frame->SetNavigatorImage(nullptr);
}

TEST_F(MainFrameTest, DroppedFilesOpenTheFirst) {
    FrameDropTarget target(app);
    wxArrayString files;
    // The name holds a letter outside ASCII, so the payload check below also shows that the path
    // reaches the event as UTF-8.
    files.Add(wxString::FromUTF8("/pictures/K\xc3\xbcste.jpg"));
    files.Add("/pictures/other.png");
    // While the application has no main window yet, nothing is taken.
    EXPECT_FALSE(target.OnDropFiles(0, 0, files));
    EXPECT_TRUE(posted.empty());
    app.hasFrame = true;
    EXPECT_TRUE(target.OnDropFiles(0, 0, files));
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].name, "openwithname");
    EXPECT_EQ(posted[0].delay, -1);
    EXPECT_TRUE(posted[0].hasPayload);
    EXPECT_EQ(posted[0].payload, "/pictures/K\xc3\xbcste.jpg");
    posted.clear();
    // An empty drop is refused even though the window exists, so the handler must check the list
    // before it takes the first name.
    EXPECT_FALSE(target.OnDropFiles(0, 0, wxArrayString()));
    EXPECT_TRUE(posted.empty());
}

TEST_F(MainFrameTest, ToolbarClickPostsLikeTheMenu) {
    wxToolBar* tools = frame->GetToolBar();
    ASSERT_NE(tools, nullptr);
    wxToolBarToolBase* open = tools->FindById(wxID_OPEN);
    ASSERT_NE(open, nullptr);
    // The first tool sits at the toolbar's left edge.
    const wxSize size = tools->GetSize();
    // Half the toolbar's height serves for x as well, because the tools are about as wide as the
    // bar is high. This hits Open only while it is the first tool.
    Click(tools, wxPoint(size.y / 2, size.y / 2));
    Settle(80);
    const std::vector<Post> expected = {{"openwithoutname", 0, false, -1}};
    EXPECT_EQ(Posts(), expected);
}

// The delay of 50 ms is shorter than the timer's interval of 100 ms, so the event becomes due
// between ticks and runs on a later one. Waiting 350 ms leaves room for several ticks on a slow
// machine, and the event must still run only once.
TEST_F(MainFrameTest, TimerPumpsDelayedEvents) {
    EXPECT_TRUE(frame->GetQueueTimer().IsRunning());
    EXPECT_EQ(frame->GetQueueTimer().GetInterval(), 100);
    app.frontend.ran.clear();
    app.frontend.PostEvent("undo", 0, false, nullptr, 50);
    EXPECT_TRUE(app.frontend.ran.empty());
    // Nothing else posts or dispatches: only the timer can run it.
    Settle(350);
    ASSERT_EQ(app.frontend.ran.size(), 1u);
    EXPECT_EQ(app.frontend.ran[0].handler, "OnUndo");
}

TEST_F(MainFrameTest, TabletRowMakesTheBrushBoxTaller) {
    wxWindow* box = frame->GetPressureChoice()->GetParent();
    const int before = box->GetSize().y;
    frame->ShowTabletControls(true);
    Settle(50);
    EXPECT_TRUE(frame->GetPressureChoice()->IsShown());
    // Half the row's height is enough to prove that the box grew, without depending on the exact
    // spacing between its rows.
    EXPECT_GT(box->GetSize().y, before + frame->GetPressureChoice()->GetSize().y / 2);
    frame->ShowTabletControls(false);
    Settle(50);
    EXPECT_FALSE(frame->GetPressureChoice()->IsShown());
}

TEST_F(MainFrameTest, MenuBarHoldsTheNamedMenusInOrder) {
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_EQ(bar->GetMenuCount(), 5u);
    const char* titles[] = {"File", "Edit", "Options", "View", "Help"};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(bar->GetMenuLabelText(i), titles[i]);
    // Options starts with the languages, File holds the recent images.
    wxMenu* options = bar->GetMenu(2);
    EXPECT_NE(options->FindItemByPosition(0)->GetSubMenu(), nullptr);
    EXPECT_EQ(options->FindItemByPosition(0)->GetId(), WindowIdRegistry::GetId("languages", 50));
    EXPECT_NE(frame->RecentImagesMenu(), nullptr);
    // The pressure choice checks the menu item where there is one.
    Choose(frame->GetPressureChoice(), 2);
    // Choice 2 is size only and must clear the opacity mark; choice 1 is opacity only and must set
    // it. Going through both shows that the mark follows in each direction.
    EXPECT_FALSE(bar->FindItem(Id("tablet_opacity"))->IsChecked());
    Choose(frame->GetPressureChoice(), 1);
    EXPECT_TRUE(bar->FindItem(Id("tablet_opacity"))->IsChecked());
}

TEST_F(MainFrameTest, ViewOriginalShowsTheOriginalWhileHeld) {
    frame->EnableFilterPanel(true);
    frame->SetViewMode(false);
    Settle(80);
    wxWindow* original = nullptr;
    for (wxWindow* w : frame->GetBusyList())
        if (w->GetLabel() == "View Original") original = w;
    ASSERT_NE(original, nullptr);
    // The button is pressed and released in separate steps, since Click would let go before the
    // held state could be seen.
    MoveMouse(original, wxPoint(original->GetSize().x / 2, original->GetSize().y / 2));
    input.MouseDown();
    Settle(50);
    EXPECT_EQ(frame->GetNavigator()->GetDisplayMode(), IMAGE_ORIGINAL);
    Settle(100);
    // The second look, 100 ms later with the button still down, shows that the original stays and
    // does not just flash up on the press.
    EXPECT_EQ(frame->GetNavigator()->GetDisplayMode(), IMAGE_ORIGINAL);
    input.MouseUp();
    Settle(200);
    EXPECT_EQ(frame->GetNavigator()->GetDisplayMode(), IMAGE_COMPOSITED);
}
