#include "shell/browser.h"

#include <wx/utils.h>

namespace {

BrowserFunction& Hook() {
    static BrowserFunction hook;
    return hook;
}

} // namespace

void OpenUrlInBrowser(const wxString& url) {
    const wxString address = url.StartsWith("/") ? "file://" + url : url;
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
