// The shell's tests that need the toolkit running on a display (a virtual X server): the application
// object is started as the program starts it, with the arguments this program was given.
#include "shelltestapp.h"

#include <wx/init.h>

#include <string>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    wxSetAssertHandler(FailOnWxAssert);
    // The toolkit takes wide arguments; the start-up may remove some, so the array is its own.
    std::vector<std::wstring> wide;
    for (int i = 0; i < argc; ++i) wide.push_back(wxString(argv[i]).ToStdWstring());
    std::vector<wxChar*> wideArgv;
    for (std::wstring& arg : wide) wideArgv.push_back(arg.data());
    wideArgv.push_back(nullptr);
    int wideArgc = argc;
    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(wideArgc, wideArgv.data())) {
        std::fprintf(stderr, "the toolkit did not start (no display?)\n");
        return 1;
    }
    const int result = RUN_ALL_TESTS();
    wxEntryCleanup();
    return result;
}
