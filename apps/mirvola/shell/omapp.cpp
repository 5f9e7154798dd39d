/*
 * Carries the application object through start-up and answers its titles, folders and help pages.
 * Initialize edits the arguments before the toolkit sees them, and OnInit then hands over to the
 * program's own InitApplication, whose result decides whether the program goes on. The title and
 * version texts are built from what the virtual getters answer, so a derived class changes them by
 * overriding those getters. Help lookup draws on the same resources folder function as the rest.
 */
#include "shell/omapp.h"

#include "common/translation.h"
#include "shell/apptexts.h"
#include "shell/browser.h"
#include "shell/helpfiles.h"
#include "shell/messagebox.h"
#include "shell/producttable.h"
#include "shell/resourcesfolder.h"

#include <wx/sysopt.h>

#include <vector>

bool showVersionInTitle = true;

omApp* omApp::Current() {
    return dynamic_cast<omApp*>(wxApp::GetInstance());
}

wxString omApp::GetProductName() const {
    return m_appName.empty() ? GetClassName() : m_appName;
}

wxString omApp::GetVersion() const {
    return {};
}

wxString omApp::GetConfigName() const {
    return {};
}

wxFileName omApp::GetOemFolder() const {
    return wxFileName(GetResourcesFolder(PRODUCT_SELF).GetPath(), "Oem");
}

bool omApp::Initialize(int& argc, wxChar** argv) {
    // Recognised here rather than in OnInit: the program's command-line parser knows no such option
    // and would end the program, and the toolkit keeps the arguments as they are after this call.
    if (RemoveNoVersionArgument(argc, argv)) showVersionInTitle = false;
    return wxApp::Initialize(argc, argv);
}

bool omApp::OnInit() {
    wxSystemOptions::SetOption("msw.remap", 0);
    // The CarbonLib check of the Mac build has nothing to ask on this platform and passes.
    return InitApplication();
}

wxString omApp::GetTitle(const omApp& app) {
    return app.GetVendorName() + " " + app.GetProductName();
}

wxString omApp::GetTitleWithBuild(const omApp& app) {
    return TitleWithBuild(GetTitle(app), GetShortVersion(app, wxString()), showVersionInTitle);
}

wxString omApp::GetShortVersion(const omApp& app, const wxString& version) {
    return ShortVersion(version.empty() ? app.GetVersion() : version);
}

wxString omApp::GetPlatformString() {
    return PlatformStringForRelease(KernelRelease());
}

wxString omApp::GetHelpMenuLabel() {
    const wxString name = wxTheApp ? wxTheApp->GetAppName() : wxString();
    return wxString::Format(wxString::FromUTF8(Translate("%s Help")), name) + "\tCtrl+?";
}

wxFileName omApp::GetResourcesFolder(int productId) {
    // Both ids are resolved before comparing, so asking for the running program by its own product
    // id gives its own folder as PRODUCT_SELF does.
    if (productId == PRODUCT_SELF || ResolveProductId(productId) == ResolveProductId(PRODUCT_SELF))
        return wxFileName::DirName(OwnResourcesFolder());
    const wxString folder = GetProductFolder(productId);
    if (folder.empty()) return {};
    wxFileName resources = wxFileName::DirName(folder);
    // A product folder "/opt/a" with the bundle name "A.app" gives
    // "/opt/a/A.app/Contents/Resources".
    for (const wxString& part :
         {GetProductBundleName(productId), wxString("Contents"), wxString("Resources")})
        resources.AppendDir(part);
    return resources;
}

bool omApp::FindHelpFile(wxFileName& result, const wxFileName* module) {
    std::vector<wxString> bases;
    // A module narrows the search to its own folder; the product, resources and working folders
    // are used only without one.
    if (module) {
        bases.push_back(module->GetPath());
    } else {
        bases.push_back(GetProductFolder(PRODUCT_SELF));
        bases.push_back(GetResourcesFolder(PRODUCT_SELF).GetPath());
        bases.push_back(wxGetCwd());
    }
    const wxString found =
        FindHelpFileIn(bases, HelpLanguageKey(wxString::FromUTF8(GetLanguageCode(LANGUAGE_CURRENT))));
    // The caller's result is left untouched on failure, so it may be passed on to a second search.
    if (found.empty()) return false;
    result = wxFileName(found);
    return true;
}

void omApp::ShowHelp(const wxFileName* module) {
    wxFileName page;
    // The program's own folders are searched first even when a module is given; the module's
    // folder serves as the fallback.
    bool found = FindHelpFile(page, nullptr);
    if (!found && module) found = FindHelpFile(page, module);
    if (found)
        OpenUrlInBrowser(wxFileName::FileNameToURL(page));
    else
        ShowMessageBox(wxString::FromUTF8(Translate("Could not find help file.")), "Message", wxOK);
}
