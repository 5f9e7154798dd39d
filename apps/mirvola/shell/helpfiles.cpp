/*
 * Builds candidate paths for each base folder and answers the first one that exists on disk.
 */
#include "shell/helpfiles.h"

#include <wx/filename.h>

wxString HelpLanguageKey(const wxString& languageCode) {
    // An empty key makes the search skip the per-language names.
    if (languageCode.length() < 2) return {};
    return languageCode.Left(2).Lower();
}

wxString FindHelpFileIn(const std::vector<wxString>& baseFolders, const wxString& languageKey) {
    for (const wxString& base : baseFolders) {
        if (base.empty()) continue;
        std::vector<wxString> candidates;
        if (!languageKey.empty()) {
            candidates.push_back("Help/" + languageKey + "/index.html");
            candidates.push_back("Help/modules/index_" + languageKey + ".html");
            candidates.push_back("Help/content/index_" + languageKey + ".html");
        }
        // Folder order outranks language: a plain index page in the first folder wins over a
        // translated one in the second.
        candidates.push_back("Help/index.html");
        for (const wxString& relative : candidates) {
            const wxString path = base + "/" + relative;
            if (wxFileName::FileExists(path)) return wxFileName(path).GetFullPath();
        }
    }
    return {};
}
