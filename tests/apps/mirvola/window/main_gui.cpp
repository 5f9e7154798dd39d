// The window's tests that open real windows on a virtual X server and drive them as a person would.
#include "../shell/shelltestapp.h"

#include <wx/init.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    wxSetAssertHandler(FailOnWxAssert);
    wxApp::SetInstance(new TestApp);
    int wxArgc = 1;
    wxChar name[] = L"mirvola_window_gui_tests";
    wxChar* wxArgv[] = {name, nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) {
        std::fprintf(stderr, "the toolkit did not start (no display?)\n");
        return 1;
    }
    const int result = RUN_ALL_TESTS();
    wxEntryCleanup();
    return result;
}
