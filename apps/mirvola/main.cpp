// The program: the toolkit makes the application object and runs it.
#include "window/frontendapp.h"

#include <wx/app.h>

wxIMPLEMENT_APP_NO_MAIN(FrontendApp);

int main(int argc, char** argv) {
    const int status = wxEntry(argc, argv);
    // Asking for the usage is no failure.
    return FrontendApp::HelpShown() ? 0 : status;
}
