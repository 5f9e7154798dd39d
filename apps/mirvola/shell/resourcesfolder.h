// Where the program's resources (examples, help, brushes) lie, worked out from the executable's path.
#pragma once

#include <wx/string.h>

// The environment variable that names the folder outright (tests, unusual installs).
inline constexpr const char* kResourcesEnvironment = "MIRELLE_RESOURCES";

// The first of: the override when not empty; "Resources" beside the executable (the build tree);
// "../share/mirelle" from the executable's folder (an installed tree, program in bin/); the
// executable's folder less its last part plus "Resources" (a bundle). A candidate counts only when
// it is a folder; empty when none is.
wxString FindResourcesFolder(const wxString& executablePath, const wxString& overrideFolder);
// The running program's folder by that rule, with the environment's override.
wxString OwnResourcesFolder();
