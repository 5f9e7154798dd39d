#include "windowharness.h"

#include <wx/filename.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <gtk/gtk.h>

void WindowTest::SetUp() {
    ShellTest::SetUp();
    SetFileDialogHook([this](const FileDialogRequest& request) {
        fileDialogs.push_back(request);
        return fileAnswer;
    });
    SetColourDialogHook([this](wxWindow*, const wxColour& initial) {
        colourDialogs.push_back(initial);
        return colourAnswer;
    });
    FrontendAppEvents::SetPostRecorder([this](const PostedEvent& event) { posted.push_back(event); });
}

void WindowTest::TearDown() {
    FrontendAppEvents::SetPostRecorder(nullptr);
    SetFileDialogHook(nullptr);
    SetColourDialogHook(nullptr);
    for (wxFrame* frame : frames_) frame->Destroy();
    frames_.clear();
    Settle(0);
    ShellTest::TearDown();
}

wxFrame* WindowTest::MakeFrame(const wxSize& clientSize, const wxString& title) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, title, wxPoint(40, 40));
    frame->SetClientSize(clientSize);
    frame->Show();
    frame->Raise();
    frames_.push_back(frame);
    Settle(100);
    return frame;
}

void WindowTest::Settle(int milliseconds) {
    wxStopWatch watch;
    do {
        for (int i = 0; i < 20 && wxTheApp->Pending(); ++i) wxTheApp->Dispatch();
        wxTheApp->ProcessPendingEvents();
        wxYield();
        gdk_display_sync(gdk_display_get_default());
        wxMilliSleep(5);
        // A window that keeps posting (a blinking caret, an animation) must not hold the test forever.
    } while (watch.Time() < milliseconds || (wxTheApp->Pending() && watch.Time() < milliseconds + 2000));
}

void WindowTest::MoveMouse(wxWindow* window, const wxPoint& at) {
    input.MouseMove(window->ClientToScreen(at));
    Settle(10);
}

void WindowTest::Click(wxWindow* window, const wxPoint& at) {
    MoveMouse(window, at);
    input.MouseClick();
    Settle(20);
}

void WindowTest::Drag(wxWindow* window, const wxPoint& from, const wxPoint& to, int steps) {
    MoveMouse(window, from);
    input.MouseDown();
    Settle(10);
    for (int i = 1; i <= steps; ++i)
        MoveMouse(window, from + wxPoint((to.x - from.x) * i / steps, (to.y - from.y) * i / steps));
    // GTK hands motion on at its next frame; on a loaded machine (or a sanitizer build) the last move
    // could otherwise still be queued behind the release, as a hand would not have it.
    Settle(60);
    input.MouseUp();
    Settle(20);
}

void WindowTest::Key(int keyCode, int modifiers) {
    input.Char(keyCode, modifiers);
    Settle(20);
}

void WindowTest::Type(const char* text) {
    input.Text(text);
    Settle(20);
}

wxImage WindowTest::Grab(wxWindow* window) {
    Settle(20);
    const wxPoint origin = window->ClientToScreen(wxPoint(0, 0));
    const wxSize size = window->GetClientSize();
    // The root window holds what every mapped window shows; there is no compositor on the test
    // server, so these are the pixels a person would see.
    GdkPixbuf* pixbuf =
        gdk_pixbuf_get_from_window(gdk_get_default_root_window(), origin.x, origin.y, size.x, size.y);
    if (!pixbuf) return wxImage();
    const int w = gdk_pixbuf_get_width(pixbuf), h = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    wxImage image(w, h, false);
    unsigned char* out = image.GetData();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, out += 3) {
            const guchar* p = pixels + y * stride + x * channels;
            out[0] = p[0];
            out[1] = p[1];
            out[2] = p[2];
        }
    g_object_unref(pixbuf);
    return image;
}

std::string WindowTest::SaveScreenshot(const wxImage& image, const std::string& name) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    wxFileName::Mkdir(MIRELLE_SCREENSHOT_DIR, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    const std::string path = std::string(MIRELLE_SCREENSHOT_DIR) + "/" + name + ".png";
    image.SaveFile(path, wxBITMAP_TYPE_PNG);
    return path;
}

wxColour WindowTest::PixelAt(const wxImage& image, int x, int y) {
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}
