// What every window test stands on: the shell's test application and fixture (a settings folder of
// the test's own, message boxes answered from a script, browser starts recorded, toolkit asserts
// turned into failures), plus file and colour dialogs answered by the test, a recorder of posted
// front-end events, input as a person gives it (through the toolkit's simulator of the X server's
// test extension), and pixel grabs of what is on the screen.
#pragma once

#include "../shell/shelltestapp.h"
#include "window/dialogs.h"
#include "window/frontendevents.h"

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/uiaction.h>

#include <optional>
#include <string>
#include <vector>

class WindowTest : public ShellTest {
public:
    // Runs the event loop until nothing is pending and the X server has done every request, and at
    // least the given time.
    static void Settle(int milliseconds = 50);
    // The client area of the window as the screen shows it.
    static wxImage Grab(wxWindow* window);
    // Saved as PNG in the screenshots folder of the build tree; answers the path.
    static std::string SaveScreenshot(const wxImage& image, const std::string& name);
    static wxColour PixelAt(const wxImage& image, int x, int y);

protected:
    void SetUp() override;
    void TearDown() override;

    // A shown top-level frame with the given client size at a fixed place on the screen; destroyed
    // after the test.
    wxFrame* MakeFrame(const wxSize& clientSize, const wxString& title = "test");
    // Input at client coordinates of a window.
    void MoveMouse(wxWindow* window, const wxPoint& at);
    void Click(wxWindow* window, const wxPoint& at);
    // Press at from, move in steps to to, release.
    void Drag(wxWindow* window, const wxPoint& from, const wxPoint& to, int steps = 8);
    void Key(int keyCode, int modifiers = wxMOD_NONE);
    void Type(const char* text);

    std::vector<PostedEvent> posted;
    std::vector<FileDialogRequest> fileDialogs;
    std::optional<wxString> fileAnswer;
    std::vector<wxColour> colourDialogs;
    std::optional<wxColour> colourAnswer;
    wxUIActionSimulator input;

private:
    std::vector<wxFrame*> frames_;
};
