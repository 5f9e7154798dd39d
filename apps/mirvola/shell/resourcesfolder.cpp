/*
 * Picks the resources folder from an override or from three places tested relative to the
 * executable.
 */
#include "shell/resourcesfolder.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

wxString FindResourcesFolder(const wxString& executablePath, const wxString& overrideFolder) {
    // The override is returned untested, so a wrong one does not fall back to the candidates.
    if (!overrideFolder.empty()) return overrideFolder;
    const wxFileName executable(executablePath);
    wxFileName beside = wxFileName::DirName(executable.GetPath());
    beside.AppendDir("Resources");
    wxFileName installed = wxFileName::DirName(executable.GetPath());
    installed.RemoveLastDir();
    installed.AppendDir("share");
    installed.AppendDir("mirelle");
    wxFileName bundle = wxFileName::DirName(executable.GetPath());
    bundle.RemoveLastDir();
    bundle.AppendDir("Resources");
    // For "/opt/x/bin/prog" the order is "/opt/x/bin/Resources", "/opt/x/share/mirelle",
    // "/opt/x/Resources"; the first existing folder wins.
    for (const wxFileName* candidate : {&beside, &installed, &bundle})
        if (candidate->DirExists()) return candidate->GetPath();
    return {};
}

wxString OwnResourcesFolder() {
    wxString override;
    wxGetEnv(kResourcesEnvironment, &override);
    return FindResourcesFolder(wxStandardPaths::Get().GetExecutablePath(), override);
}
