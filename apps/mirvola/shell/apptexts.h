// The texts the application object builds from its name and version, and its reading of the first
// command-line argument.
#pragma once

#include <wx/string.h>

// A version ending in ".0" loses its last part ("2.1.0" gives "2.1", "2.0" gives "2"); an empty text
// when that leaves nothing. Others stay as they are.
wxString ShortVersion(const wxString& version);
// The title, then the short version after a blank; without the version shown only its first
// character is added, and nothing for a major version of 1.
wxString TitleWithBuild(const wxString& title, const wxString& shortVersion, bool showVersion);

// "linux" and the leading dotted number of the kernel release ("6.1.0-18-amd64" gives
// "linux6.1.0"), or "linux0.0" when the release starts with none.
wxString PlatformStringForRelease(const wxString& kernelRelease);
// The running kernel's release as the system reports it.
wxString KernelRelease();

// When the first argument after the program name is "--noversion" in any case, removes it (moving
// the others and the terminating null up) and answers true.
bool RemoveNoVersionArgument(int& argc, wxChar** argv);
