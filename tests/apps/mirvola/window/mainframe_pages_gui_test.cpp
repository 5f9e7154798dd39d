// The main window put together as the program puts it: the Custom page generated from a real
// filter's parameters, the toolbar and its View menu item as the settings say, the program's own
// menus on the menu bar, and a screenshot with the example picture.
#include "canvasfixture.h"
#include "engine/filters/filtercatalog.h"
#include "image/kelimage.h"
#include "image/pixelformats.h"
#include "imagecodec/codecregistry.h"
#include "imagecodec/imageload.h"
#include "mainframefixture.h"
#include "shell/omapp.h"
#include "shell/settingskeys.h"
#include "wholewindowgrab.h"
#include "window/dgoptionctrl.h"
#include "window/dgslider.h"
#include "window/imageproxy.h"
#include "window/menucontents.h"
#include "window/paramset.h"
#include "window/photodialoginfo.h"
#include "window/settingspage.h"

#include <gtest/gtest.h>
#include <wx/notebook.h>
#include <wx/toolbar.h>

#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using MainFrameTest = MainFrameFixture;

int Id(const char* name) {
    return WindowIdRegistry::GetId(name);
}

// The macro is a string literal joined at compile time, so the pictures come from the source tree
// and not from the working directory.
const char* const kExamples = MIRELLE_SOURCE_DIR "/resources/Examples";

// The answer a filter starts with, put together from the catalog alone. The values must be filled
// in before the status, because the status is worked out from their text.
FilterParamsAnswer DefaultsOf(FilterCatalog& catalog, int nr) {
    FilterParamsAnswer answer;
    answer.hasParams = true;
    answer.description = catalog.GetParamDescription(nr);
    answer.values = catalog.GetDefaultParams(nr);
    answer.guiStatus = catalog.GetGuiStatus(nr, answer.values.Text());
    return answer;
}

// The first control of type T in index order that the user could operate. Disabled ones are passed
// over because the test sends real keys and wheel steps to the result. A null info ends the loop
// at once and gives null, as does a page without such a control.
template <class T> T* FirstEnabled(DialogInfo* info) {
    for (int i = 0; info && i < info->GetControlCount(); ++i)
        if (auto* control = dynamic_cast<T*>(info->GetControl(i)); control && control->IsEnabled())
            return control;
    return nullptr;
}

// The point of the notebook's tab of page, found as a click would find it.
std::optional<wxPoint> TabPoint(wxNotebook* book, int page) {
    // HitTest is tried on a grid of 4 pixels over the top strip of the notebook, row by row from
    // the left. The answer lies 8 pixels right of the first hit, so that the click lands inside
    // the tab and not on its edge. If the tab is not in that strip the answer is empty.
    for (int y = 4; y < 40; y += 4)
        for (int x = 2; x < book->GetSize().x; x += 4)
            if (book->HitTest(wxPoint(x, y)) == page) return wxPoint(x + 8, y);
    return std::nullopt;
}

// The mean colour of a square of the grab around a point.
wxColour MeanAround(const wxImage& image, wxPoint at, int radius) {
    // The square has 2 * radius + 1 pixels a side, so radius 3 averages 49 pixels. Nothing is
    // clipped here: the caller must keep the point at least radius pixels away from every edge.
    long sum[3] = {0, 0, 0}, n = 0;
    for (int y = at.y - radius; y <= at.y + radius; ++y)
        for (int x = at.x - radius; x <= at.x + radius; ++x) {
            sum[0] += image.GetRed(x, y);
            sum[1] += image.GetGreen(x, y);
            sum[2] += image.GetBlue(x, y);
            ++n;
        }
    return wxColour(u8(sum[0] / n), u8(sum[1] / n), u8(sum[2] / n));
}

wxColour MeanAround(const KelImage& image, IntPoint at, int radius) {
    long sum[3] = {0, 0, 0}, n = 0;
    for (int y = at.y - radius; y <= at.y + radius; ++y) {
        // Each pixel is read as one 32-bit word with red in bits 16 to 23, green in 8 to 15 and
        // blue in 0 to 7, so the image must be in PF_RGB32. As above, the square must lie inside
        // the picture.
        const auto* row = reinterpret_cast<const u32*>(image.Row(y));
        for (int x = at.x - radius; x <= at.x + radius; ++x) {
            sum[0] += (row[x] >> 16) & 0xFF;
            sum[1] += (row[x] >> 8) & 0xFF;
            sum[2] += row[x] & 0xFF;
            ++n;
        }
    }
    return wxColour(u8(sum[0] / n), u8(sum[1] / n), u8(sum[2] / n));
}

// The largest difference in one channel, not a sum: (10, 20, 30) and (14, 18, 60) are 30 apart. A
// limit on it therefore holds for each channel by itself.
int Distance(const wxColour& a, const wxColour& b) {
    return std::max(
        {std::abs(a.Red() - b.Red()), std::abs(a.Green() - b.Green()), std::abs(a.Blue() - b.Blue())});
}

} // namespace

TEST_F(MainFrameTest, TheCustomPageHoldsTheFiltersGeneratedPageAndAChangeRestartsThePreview) {
    frame->EnableFilterPanel(true);
    Settle(50);
    // The first engine filter whose page has an integer slider and a choice the user can change.
    FilterCatalog catalog;
    ParamSet set;
    FilterParamsAnswer answer;
    DGSlider* slider = nullptr;
    DGOptionCtrl* choice = nullptr;
    // Both pointers are looked up anew for each page built, so a slider of one filter is never
    // paired with a choice of another. When the loop ends with both found, answer and set still
    // belong to that filter, and the end of the test builds its second set from the same answer.
    for (int nr = 0; nr < catalog.GetFilterCount() && !(slider && choice); ++nr) {
        answer = DefaultsOf(catalog, nr);
        set.Replace(MakeFilterParams(answer));
        if (!set.Get()) continue;
        frame->BuildFilterSettingsPage(set.Get(), set.GetGeneration());
        slider = FirstEnabled<DGSlider>(frame->GetPhotoDialogInfo());
        choice = FirstEnabled<DGOptionCtrl>(frame->GetPhotoDialogInfo());
    }
    ASSERT_TRUE(slider && choice) << "no engine filter has a slider and a choice";
    FilterParams* params = set.Get();
    wxWindow* panel = frame->GetSettingsPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetParent(), frame->GetCustomPage());
    EXPECT_EQ(slider->GetParent(), panel);
    EXPECT_EQ(frame->GetSettingsPage()->GetDialogInfo(), frame->GetPhotoDialogInfo());

    // A click on the "Custom" tab shows the page; a page exists, so nothing is cancelled.
    wxNotebook* book = frame->GetSettingsNotebook();
    const std::optional<wxPoint> tab = TabPoint(book, 1);
    ASSERT_TRUE(tab.has_value());
    // Events recorded so far are dropped before each action, so that the comparison after it sees
    // only what that action posted.
    posted.clear();
    Click(book, *tab);
    Settle(100);
    EXPECT_EQ(book->GetSelection(), 1);
    EXPECT_TRUE(slider->IsShownOnScreen());
    EXPECT_TRUE(choice->IsShownOnScreen());
    std::vector<MainFrameTest::Post> expected = {{"filtersettingsnotebook", 1, false, 1}};
    EXPECT_EQ(Posts(), expected);
    SaveScreenshot(GrabWholeWindow(frame), "mainframe_custom");

    // A key on the slider: the set holds the new value, the dialogs update at once and the
    // preview restarts 200 ms later, and painting stops meanwhile.
    const int index = slider->GetIndex(), before = params->GetInt(index, 0);
    slider->SetFocus();
    Settle(30);
    posted.clear();
    const int disallowed = app.disallowed;
    // At the maximum a step to the right would change nothing and post nothing, so the key goes
    // left there.
    Key(before < slider->GetMax() ? WXK_RIGHT : WXK_LEFT);
    Settle(30);
    EXPECT_NE(params->GetInt(index, 0), before);
    EXPECT_EQ(params->GetInt(index, 0), slider->GetValue());
    // The vectors are compared in order: the dialogs' update without delay comes first, then the
    // delayed restart. The wheel and the choice below must post exactly the same pair.
    expected = {{"updatedialogs", 0, false, 0},
                {"restartcurpreset", 0, false, PhotoDialogInfo::kRestartDelay}};
    EXPECT_EQ(Posts(), expected);
    EXPECT_EQ(app.disallowed, disallowed + 1);

    // A wheel step over the slider, as the X server sends it (button 4 up, 5 down).
    const int beforeWheel = params->GetInt(index, 0);
    const bool up = beforeWheel < slider->GetMax();
    // The X server delivers a button event to the window under the pointer, so the pointer has to
    // be over the slider first.
    MoveMouse(slider, wxPoint(slider->GetClientSize().x / 2, slider->GetClientSize().y / 2));
    posted.clear();
    Display* display = gdk_x11_get_default_xdisplay();
    // One wheel step is a press and a release of the same button. XFlush then sends both requests
    // out of Xlib's buffer before the wait begins.
    XTestFakeButtonEvent(display, up ? 4 : 5, True, CurrentTime);
    XTestFakeButtonEvent(display, up ? 4 : 5, False, CurrentTime);
    XFlush(display);
    Settle(60);
    EXPECT_NE(params->GetInt(index, 0), beforeWheel);
    EXPECT_EQ(params->GetInt(index, 0), slider->GetValue());
    EXPECT_EQ(Posts(), expected);

    // Another item of the choice, as the user picks it.
    const int item = params->GetInt(choice->GetIndex(), 0) == 0 ? 1 : 0;
    posted.clear();
    Choose(choice, item);
    EXPECT_EQ(params->GetInt(choice->GetIndex(), 0), item);
    EXPECT_EQ(Posts(), expected);

    // The same set and generation again: the page stays and shows a value changed from outside.
    const int outside = slider->GetMin() + (slider->GetMax() - slider->GetMin()) / 3;
    params->SetInt(index, outside);
    frame->BuildFilterSettingsPage(params, set.GetGeneration());
    EXPECT_EQ(frame->GetSettingsPanel(), panel);
    EXPECT_EQ(slider->GetValue(), outside);

    // A new generation builds a new page, from the new set's values.
    set.Replace(MakeFilterParams(answer));
    frame->BuildFilterSettingsPage(set.Get(), set.GetGeneration());
    auto* fresh = FirstEnabled<DGSlider>(frame->GetPhotoDialogInfo());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetValue(), set.Get()->GetInt(fresh->GetIndex(), 0));
    EXPECT_TRUE(fresh->IsShownOnScreen());

    // No set: the page is empty.
    frame->BuildFilterSettingsPage(nullptr, 0);
    EXPECT_EQ(frame->GetSettingsPanel(), nullptr);
    EXPECT_EQ(frame->GetPhotoDialogInfo(), nullptr);
    EXPECT_TRUE(frame->GetCustomPage()->GetChildren().empty());
}

TEST_F(MainFrameTest, TheToolbarAndItsViewMenuItemFollowTheSetting) {
    // What "ViewToolbar" holds, and the toolbar's picture size it gives (0: none).
    const struct {
        std::optional<int> stored;
        int size;
    } cases[] = {{std::nullopt, 32}, {-3, 64}, {0, 0}, {2, 32}, {7, 32}};
    // The case with nothing stored has to stay first: the later ones write the setting, and
    // nothing in the loop removes it again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : std::string("nothing stored"));
        if (c.stored) omApp::WriteInt(ConfigDomain::Product, SettingsKey::ViewToolbar, *c.stored, true);
        // No picture size is passed here, unlike in SetUp, so the stored setting decides.
        Open(MainFrameOptions());
        EXPECT_EQ(frame->GetToolbarBitmapSize(), c.size);
        wxToolBar* tools = frame->GetToolBar();
        if (c.size == 0) {
            EXPECT_EQ(tools, nullptr);
        } else {
            ASSERT_NE(tools, nullptr);
            EXPECT_EQ(tools->GetToolBitmapSize(), wxSize(c.size, c.size));
        }
        wxMenu* view = frame->GetMenuBar()->GetMenu(3);
        wxMenuItem* last = view->FindItemByPosition(view->GetMenuItemCount() - 1);
        EXPECT_EQ(last->GetItemLabelText(), "Toolbar");
        EXPECT_TRUE(last->IsCheckable());
        EXPECT_EQ(last->IsChecked(), c.size != 0);
    }

    // The item, as a click changes it, stores the choice and asks the application for the toolbar.
    auto& shell = dynamic_cast<TestApp&>(*wxTheApp);
    shell.toolbarSizes.clear();
    wxMenu* view = frame->GetMenuBar()->GetMenu(3);
    wxMenuItem* item = view->FindItemByPosition(view->GetMenuItemCount() - 1);
    for (const bool shown : {true, false}) {
        // The mark is set before the event is sent, and the event carries the same state, as both
        // would agree after a real click.
        item->Check(shown);
        view->SendEvent(item->GetId(), shown ? 1 : 0);
        // 99 is neither of the expected values, so a read that leaves the variable alone cannot
        // pass for a stored 0.
        int stored = 99;
        EXPECT_TRUE(omApp::ReadInt(ConfigDomain::Product, SettingsKey::ViewToolbar, &stored));
        EXPECT_EQ(stored, shown ? -3 : 0);
    }
    // One request for each click, in order. 64 is the size that the stored -3 gives in the table
    // above, and 0 means no toolbar.
    EXPECT_EQ(shell.toolbarSizes, (std::vector<int>{64, 0}));
}

TEST_F(MainFrameTest, TheProgramsMenusOnTheMenuBarReachTheirEvents) {
    // SetUp has filled the registry with its own few menus. It is emptied first, or the program's
    // items would be added to those.
    menus = MenuRegistry();
    BuildMenus(menus, CollectExampleImages(kExamples));
    MainFrameOptions options;
    options.toolbarBitmapSize = 32;
    Open(options);
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_EQ(frame->GetMenuBar(), bar);
    ASSERT_EQ(bar->GetMenuCount(), 5u);
    const char* titles[] = {"File", "Edit", "Options", "View", "Help"};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(bar->GetMenuLabelText(i), titles[i]);
    wxMenu* file = bar->GetMenu(0);
    wxMenu* examples = nullptr;
    for (wxMenuItem* item : file->GetMenuItems())
        if (item->GetSubMenu() && item->GetItemLabelText() == "Examples") examples = item->GetSubMenu();
    ASSERT_NE(examples, nullptr);
    ASSERT_GE(examples->GetMenuItemCount(), 1u);
    bool hasCoast = false;
    for (wxMenuItem* item : examples->GetMenuItems()) hasCoast |= item->GetItemLabelText() == "Coast";
    EXPECT_TRUE(hasCoast);
    EXPECT_NE(frame->RecentImagesMenu(), nullptr);
    // The languages lead the Options menu; the Toolbar item ends the View menu.
    wxMenu* options_ = bar->GetMenu(2);
    ASSERT_GE(options_->GetMenuItemCount(), 1u);
    EXPECT_EQ(options_->FindItemByPosition(0)->GetId(), WindowIdRegistry::GetId("languages", 50));
    EXPECT_NE(options_->FindItemByPosition(0)->GetSubMenu(), nullptr);
    wxMenu* view = bar->GetMenu(3);
    ASSERT_EQ(view->GetMenuItemCount(), 3u);
    EXPECT_EQ(view->FindItemByPosition(0)->GetItemLabelText(), "Hide Tool Panel");
    EXPECT_EQ(view->FindItemByPosition(2)->GetItemLabelText(), "Toolbar");

    // No document is open in this test, so saving, undo and redo are switched on by hand; the loop
    // below requires each command to be enabled.
    frame->EnableSave(true);
    frame->SetUndoRedoEnabled(true, true);
    const int firstExample = WindowIdRegistry::GetId("examples", kMaxExampleImages);
    const struct {
        wxMenu* menu;
        int id;
        const char* event;
        int data;
    } commands[] = {
        {file, wxID_OPEN, "openwithoutname", 0},
        {file, wxID_SAVE, "saveas", 0},
        {examples, firstExample, "examples", 0},
        {bar->GetMenu(1), Id("undo"), "undo", 0},
        {bar->GetMenu(1), Id("redo"), "redo", 0},
        {bar->GetMenu(1), Id("clearcanvas"), "clearcanvas", 0},
        {bar->GetMenu(4), wxID_HELP, "help", 0},
        {bar->GetMenu(4), Id("check_for_update"), "check_for_update", 0},
        {bar->GetMenu(4), Id("support"), "support", 0},
        {bar->GetMenu(4), wxID_ABOUT, "about", 0},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.event);
        ASSERT_NE(c.menu->FindItem(c.id), nullptr);
        EXPECT_TRUE(c.menu->FindItem(c.id)->IsEnabled());
        posted.clear();
        c.menu->SendEvent(c.id);
        const std::vector<MainFrameTest::Post> expected = {{c.event, c.data, false, -1}};
        EXPECT_EQ(Posts(), expected);
    }

    // Exit asks about unsaved changes; a cancel keeps the window and posts nothing.
    app.saveAnswer = false;
    const int queries = app.queries;
    posted.clear();
    file->SendEvent(wxID_EXIT);
    EXPECT_EQ(app.queries, queries + 1);
    EXPECT_TRUE(Posts().empty());
    EXPECT_TRUE(frame->IsShown());
    app.saveAnswer = true;

    // Hide Tool Panel, checked as a click checks it.
    wxMenuItem* hide = view->FindItemByPosition(0);
    hide->Check(true);
    view->SendEvent(hide->GetId(), 1);
    Settle(30);
    EXPECT_TRUE(frame->IsSidePanelHidden());
    EXPECT_FALSE(frame->GetSidePanel()->IsShown());

    // The accelerators belong to the menu bar on the frame.
    frame->Raise();
    // The key goes to the window with the focus. With the canvas focused, Ctrl+O can only post the
    // event of the Open item if the frame finds the accelerator.
    frame->GetCanvasArea()->GetCanvas()->SetFocus();
    Settle(50);
    posted.clear();
    Key('O', wxMOD_CONTROL);
    Settle(50);
    const std::vector<MainFrameTest::Post> opened = {{"openwithoutname", 0, false, -1}};
    EXPECT_EQ(Posts(), opened);
}

TEST_F(MainFrameTest, ScreenshotWithTheExamplePictureAndThePresets) {
    // The codecs are registered for the whole process, and another test may have done it already.
    if (GetCodecCount() == 0) RegisterAllCodecs();
    const std::string path = std::string(kExamples) + "/Coast.jpg";
    std::unique_ptr<KelImage> coast(LoadKelImageFromFile(path.c_str(), nullptr, PF_RGB32));
    ASSERT_NE(coast, nullptr);
    FakeDocument document(coast->width, coast->height);
    // The original and the composited image get the same pixels, so the canvas has to show the
    // picture's own colours. The comparison at the end relies on this.
    coast->Blit(document.original, 0, 0, DM_COPY);
    coast->Blit(document.composited, 0, 0, DM_COPY);
    ImageProxy proxy(document, "Coast.jpg");
    ShowDocumentWithPresets(proxy);

    // Nine thumbnails of the picture's middle, each in its own tone, as presets look.
    const wxSize thumb = frame->GetThumbnailSize();
    // The largest centred square of the picture: 640 x 480 gives a side of 480 starting at (80,
    // 0).
    const float side = float(std::min(coast->width, coast->height));
    const FloatRect middle((float(coast->width) - side) / 2, (float(coast->height) - side) / 2, side, side);
    for (int i = 0; i < 9; ++i) {
        KelImage image(u32(thumb.x), u32(thumb.y), PF_RGB32);
        coast->ResampleBlitRect(middle, image, 0, 0, image.width, image.height, DM_COPY);
        for (u32 y = 0; y < image.height; ++y) {
            auto* row = reinterpret_cast<u32*>(image.Row(i32(y)));
            for (u32 x = 0; x < image.width; ++x) {
                int r = (row[x] >> 16) & 0xFF, g = (row[x] >> 8) & 0xFF, b = row[x] & 0xFF;
                // The weights add up to 100, so white stays 255 and the result needs no clamping.
                // It is taken before the switch because the cases overwrite the channels.
                const int grey = (r * 30 + g * 59 + b * 11) / 100;
                switch (i) {
                case 1:
                    r = g = b = grey;
                    break;
                case 2:
                    // The sums are clamped because a channel above 255 or below 0 would spill into
                    // its neighbours when the pixel is packed. A grey of 230 gives 255, 245 and
                    // 210.
                    r = std::min(255, grey + 40), g = std::min(255, grey + 15), b = std::max(0, grey - 20);
                    break;
                case 3:
                    r = 255 - r, g = 255 - g, b = 255 - b;
                    break;
                case 4:
                    // The integer division leaves four levels, 0 to 3, which become 0, 85, 170 and
                    // 255. A value of 130 gives 2 and so 170.
                    r = r / 64 * 85, g = g / 64 * 85, b = b / 64 * 85;
                    break;
                case 5:
                    r = grey > 128 ? 255 : 0, g = b = r;
                    break;
                case 6:
                    r = std::min(255, r + 40), b = std::max(0, b - 30);
                    break;
                case 7:
                    r = std::max(0, r - 30), b = std::min(255, b + 40);
                    break;
                case 8:
                    r = r * 2 / 3, g = g * 2 / 3, b = b * 2 / 3;
                    break;
                default:
                    break;
                }
                row[x] = 0xFF000000u | u32(r) << 16 | u32(g) << 8 | u32(b);
            }
        }
        frame->SetPresetThumbnail(i, image);
    }
    const wxImage shot = ShootDocumentFrame(wxString::FromUTF8(path), "mainframe_coast");
    // The frame was given the full path, and its title shows the file name only.
    EXPECT_EQ(frame->GetTitle(), "Coast.jpg");

    // Where the canvas shows the picture it shows the picture's own colours: three points across
    // the canvas, each compared with the place of the picture under it.
    ImageCanvas* canvas = frame->GetCanvasArea()->GetCanvas();
    // The canvas's corner in the frame's client coordinates, which the grab is read in. A canvas
    // at (300, 140) on the screen in a frame whose client area starts at (100, 60) gives (200,
    // 80).
    const wxPoint origin = canvas->GetScreenPosition() - frame->ClientToScreen(wxPoint(0, 0));
    for (const double fx : {0.3, 0.5, 0.7}) {
        const wxPoint at(int(canvas->GetClientSize().x * fx), canvas->GetClientSize().y / 2);
        const IntPoint inImage = frame->WindowToImage(IntPoint{at.x, at.y});
        SCOPED_TRACE(std::to_string(inImage.x) + "," + std::to_string(inImage.y));
        // MeanAround does not clip, and it reads 4 pixels to each side of this point. The margin
        // of 10 keeps that square inside the picture.
        ASSERT_GE(inImage.x, 10);
        ASSERT_LT(inImage.x, i32(coast->width) - 10);
        ASSERT_GE(inImage.y, 10);
        ASSERT_LT(inImage.y, i32(coast->height) - 10);
        // The picture is fitted to the window, so single pixels need not match. Means of 7 x 7
        // pixels in the grab and 9 x 9 in the picture are compared instead, with up to 24 allowed
        // in a channel.
        const wxColour shown = MeanAround(shot, origin + at, 3);
        const wxColour wanted = MeanAround(*coast, inImage, 4);
        EXPECT_LE(Distance(shown, wanted), 24)
            << shown.GetAsString().ToStdString() << " vs " << wanted.GetAsString().ToStdString();
    }
    // The document and its proxy are locals and end with this body, while the frame lives until
    // TearDown. The application and the navigator must let go of them first.
    app.document = nullptr;
    app.frontend.canvas = nullptr;
    frame->SetNavigatorImage(nullptr);
}
