// A main window built on a small stand-in for the application: three filters, two blend modes,
// three brushes, the posted events recorded, and the answer to the question about unsaved changes
// chosen by the test. The fixture gives the frame the few menus its commands need.
#pragma once

#include "canvasfixture.h"
#include "wholewindowgrab.h"
#include "window/mainframe.h"
#include "window/mainframeapp.h"
#include "window/menuregistry.h"
#include "window/windowids.h"
#include "windowharness.h"

#include <wx/choice.h>
#include <wx/menu.h>

#include <cmath>
#include <string>
#include <vector>

// Three brushes: a disc of radius 10 in a 21 x 21 mask, a smaller disc, and a bar.
class MainFrameTestApp : public MainFrameApp {
public:
    MainFrameTestApp() {
        frontend.RegisterEventHandlers();
        frontend.Queue().hold = 0;
        const int sizes[3] = {21, 15, 11};
        for (int b = 0; b < 3; ++b) {
            const int n = sizes[b];
            masks[b].assign(size_t(n * n), 0);
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x) {
                    const double dx = x - n / 2, dy = y - n / 2;
                    const bool inside = b == 2 ? std::abs(dy) < 2 : dx * dx + dy * dy <= (n / 2) * (n / 2);
                    masks[b][size_t(y * n + x)] = inside ? 255 : 0;
                }
        }
    }
    FrontendAppEvents* Events() override { return &frontend; }
    ImageProxy* Document() override { return document; }
    wxString GetTitleWithBuild() override { return "Mirelle test"; }
    int GetFilterCount() override { return 3; }
    wxString GetFilterName(int i) override {
        return std::vector<wxString>{"Original", "Sketch", "Oil"}[size_t(i)];
    }
    int GetBlendModeCount() override { return 2; }
    wxString GetBlendModeName(int i) override { return i == 0 ? "Normal" : "Multiply"; }
    bool HasMainFrame() override { return hasFrame; }
    void SetBrushSize(int size) override { brushSizes.push_back(size); }
    int GetBrushCount() override { return 3; }
    void SetBrushType(int index) override { brush = index; }
    const u8* GetBrushImage(int* w, int* h, int* stride) override {
        const int n = int(std::sqrt(double(masks[brush].size())));
        *w = *h = *stride = n;
        return masks[brush].data();
    }
    void DisallowPainting() override { ++disallowed; }
    bool QuerySaveChanges() override {
        ++queries;
        return saveAnswer;
    }

    CanvasFrontend frontend;
    ImageProxy* document = nullptr;
    bool hasFrame = false;
    std::vector<int> brushSizes;
    std::vector<u8> masks[3];
    int brush = 0;
    int disallowed = 0, queries = 0;
    bool saveAnswer = true;
};

class MainFrameFixture : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The menus the frame's commands need; the application gives the full ones.
        menus.AddItem("file_menu", wxID_OPEN, "&Open...\tCtrl+O", "Opens an image");
        menus.AddItem("file_menu", wxID_SAVE, "&Save...\tCtrl+S", "Saves the image");
        menus.AddSeparator("file_menu");
        menus.AddSeparator("file_menu");
        menus.AddItem("file_menu", wxID_EXIT, "E&xit", "Quits");
        menus.AddItem("edit_menu", WindowIdRegistry::GetId("undo"), "&Undo", "Undo");
        menus.AddItem("edit_menu", WindowIdRegistry::GetId("redo"), "&Redo", "Redo");
        menus.AddItem("edit_menu", WindowIdRegistry::GetId("clearcanvas"), "&Clear", "Clear");
        menus.AddItem("options_menu", WindowIdRegistry::GetId("tablet_opacity"), "Pressure changes opacity",
                      "Opacity", MenuItemDesc::Check);
        menus.AddItem("view_menu", WindowIdRegistry::GetId("hidesidebar"), "Hide side bar", "Hide");
        menus.AddItem("help_menu", wxID_HELP, "&Help", "Help");
        menus.AddItem("help_menu", wxID_ABOUT, "&About", "About");
        MainFrameOptions options;
        options.toolbarBitmapSize = 32;
        Open(options);
        atStart = Posts();
        posted.clear();
    }
    // A new frame from the menus in the registry, in place of the one shown.
    void Open(MainFrameOptions options) {
        if (frame) {
            frame->Destroy();
            frame = nullptr;
            Settle(30);
        }
        options.width = 1000;
        options.height = 700;
        frame = new SolteraMainFrame(app, menus, options);
        frame->Show();
        Settle(150);
    }
    // The document shown as after an open, fitted, with nine empty preset thumbnails laid out.
    void ShowDocumentWithPresets(ImageProxy& proxy) {
        app.document = &proxy;
        app.frontend.canvas = frame->GetCanvasArea()->GetCanvas();
        app.frontend.navigator = frame->GetNavigator();
        frame->EnableFilterPanel(true);
        frame->EnableSave(true);
        frame->SetNavigatorImage(&proxy);
        frame->SetViewMode(false);
        frame->FitToScreen();
        frame->SetPresetCount(9);
        Settle(200); // the list takes its size, which makes its thumbnails anew
    }
    // The shown document's frame as a person finds it: first preset chosen, titled, "Ready", in front
    // and settled; answers its grab after saving the whole window as the named screenshot.
    wxImage ShootDocumentFrame(const wxString& file, const char* screenshot) {
        frame->SetPresetSelection(0);
        frame->SetDocumentTitle(&file);
        frame->SetStatusText("Ready", 0);
        frame->Raise();
        Settle(300);
        app.frontend.ProcessPendingEvents();
        Settle(200);
        const wxImage shot = Grab(frame);
        SaveScreenshot(GrabWholeWindow(frame), screenshot);
        return shot;
    }
    void TearDown() override {
        app.saveAnswer = true;
        if (frame) frame->Destroy();
        Settle(30);
        app.frontend.Queue().Clear(true);
        WindowTest::TearDown();
    }
    void Choose(wxChoice* choice, int index) {
        choice->SetSelection(index);
        wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
        event.SetInt(index);
        event.SetEventObject(choice);
        choice->ProcessWindowEvent(event);
    }
    void Menu(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->ProcessWindowEvent(event);
    }
    struct Post {
        std::string name;
        int data;
        bool flag;
        int delay;
        bool operator==(const Post&) const = default;
        friend void PrintTo(const Post& p, std::ostream* out) {
            *out << p.name << "(" << p.data << ", " << p.flag << ", " << p.delay << ")";
        }
    };
    // What was posted, without the view's own repaint requests.
    std::vector<Post> Posts() const {
        std::vector<Post> out;
        for (const PostedEvent& e : posted)
            if (e.name != "canvasdraw") out.push_back({e.name, e.data, e.flag, e.delay});
        return out;
    }
    MainFrameTestApp app;
    MenuRegistry menus;
    std::vector<Post> atStart;
    SolteraMainFrame* frame = nullptr;
};
