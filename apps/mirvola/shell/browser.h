// Opening addresses in the user's web browser. The opener is replaceable so that tests see the address
// instead of starting a browser.
#pragma once

#include <wx/string.h>

#include <functional>

using BrowserFunction = std::function<void(const wxString& url)>;

// Opens url; a path that starts with "/" is taken as a local file and becomes a file:// address.
void OpenUrlInBrowser(const wxString& url);
// Installs the opener (null puts the toolkit's default browser back) and answers the one before.
BrowserFunction SetBrowserHook(BrowserFunction hook);
