#include "shell/browser.h"

#include <wx/filename.h>
#include <wx/utils.h>

namespace {

BrowserFunction& Hook() {
    static BrowserFunction hook;
    return hook;
}

} // namespace

void OpenUrlInBrowser(const wxString& url) {
    // Through the file name's own conversion, so that a blank, '#', '%' or '?' in a path is escaped
    // and the right page opens.
    const wxString address = url.StartsWith("/") ? wxFileName::FileNameToURL(wxFileName(url)) : url;
    if (Hook())
        Hook()(address);
    else
        wxLaunchDefaultBrowser(address); // a failed start is not reported
}

BrowserFunction SetBrowserHook(BrowserFunction hook) {
    BrowserFunction before = std::move(Hook());
    Hook() = std::move(hook);
    return before;
}
