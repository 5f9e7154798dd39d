/*
 * Maps product ids to rows of a fixed table and builds names, the bundle folder and web addresses
 * from the row found. Functions that take an id accept PRODUCT_SELF, because the id goes through
 * ResolveProductId on the way; functions that take a row expect a table index and treat -1 as
 * unknown. The page addresses end in the text of BuildVisitQuery, and the Open functions hand them
 * to the browser. The only state kept between calls is the cached folder in GetProductFolder.
 */
#include "shell/producttable.h"

#include "common/translation.h"
#include "shell/browser.h"
#include "shell/deployment.h"
#include "shell/omapp.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

#include <optional>

// Only the own row (8) is read by this program; the others name the maker's other programs and
// editions, and no two rows share an id.
const ProductRow ProductTable[kProductRowCount] = {
    {"Mirelle 1", "mirelle1", 0, 0, 2},      {"Mirelle 1 Lite", "mirelle1lite", 0, 1, 2},
    {"Vellum 1", "vellum1", 0, 2, 1},        {"Vellum 2", "vellum2", 0, 3, 1},
    {"Vellum 2 Pro", "vellum2pro", 0, 4, 1}, {"Tessera 1", "tessera1", 0, 5, 3},
    {"Tessera 2", "tessera2", 0, 6, 3},      {"Mirelle 2 Lite", "mirelle2lite", 0, 7, 2},
    {"Mirelle 2", "mirelle", 0, 9, 2},       {"Ombra 1", "ombra1", 0, 10, 4},
    {"Ombra 2", "ombra2", 0, 11, 4},         {"Frisco 1", "frisco1", 0, 12, 5},
    {"Frisco 2", "frisco2", 0, 13, 5},
};

namespace {

const char* const kVisitPage = "visit.php?page=";

// The page name follows "page=" directly and the query starts with "&", giving for example
// "visit.php?page=home&product=Mirelle_2&platform=..." after the service base.
wxString PageUrl(const char* page, int id) {
    return wxString::FromUTF8(WebServiceBase) + kVisitPage + page + GetVisitQuery(id);
}

} // namespace

int ResolveProductId(int id) {
    if (id != PRODUCT_SELF) return id;
    const omApp* app = omApp::Current();
    return app ? app->GetProductId() : PRODUCT_NONE;
}

// An id is not a row index: id 9 gives row 8, while id 8 gives -1 because no row carries it.
int FindProductRow(int id) {
    id = ResolveProductId(id);
    // PRODUCT_NONE ends here too, being far above 15.
    if (id < 0 || id > 15) return -1;
    for (int row = 0; row < kProductRowCount; ++row)
        if (ProductTable[row].productId == id) return row;
    return -1;
}

wxString GetProductDisplayName(int row) {
    if (row < 0 || row >= kProductRowCount) return {};
    return wxString::FromUTF8(ProductTable[row].displayName);
}

wxString GetProductNameById(int id) {
    return GetProductDisplayName(FindProductRow(id));
}

wxString GetProductBundleName(int id) {
    return GetProductNameById(id) + ".app";
}

wxString ProductFolderBeside(const wxString& executablePath, const wxString& bundleName) {
    wxFileName folder(executablePath);
    // A path too short to lose three folders has no bundle around it.
    if (folder.GetDirCount() < 3) return {};
    // "/Apps/Mirelle 2.app/Contents/MacOS/mirelle" loses MacOS, Contents and the bundle itself,
    // which leaves "/Apps".
    for (int i = 0; i < 3; ++i) folder.RemoveLastDir();
    const wxString path = folder.GetPath();
    return wxFileName::DirExists(path + "/" + bundleName) ? path : wxString();
}

wxString GetProductFolder(int id) {
    const int resolved = ResolveProductId(id);
    // Resolved ids are compared, so the own id passed as a plain number shares the cache with
    // PRODUCT_SELF.
    const bool own = resolved == ResolveProductId(PRODUCT_SELF);
    static std::optional<wxString> ownFolder;
    if (own && ownFolder) return *ownFolder;
    const wxString folder =
        ProductFolderBeside(wxStandardPaths::Get().GetExecutablePath(), GetProductBundleName(resolved));
    // An empty result is cached as well; the optional tells "not worked out yet" from "no bundle
    // found".
    if (own) ownFolder = folder;
    return folder;
}

wxString BuildVisitQuery(int row) {
    wxString name = GetProductDisplayName(row);
    if (name.empty())
        name = "Unknown";
    else
        name.Replace(" ", "_");
    wxString query = "&product=" + name + "&platform=" + omApp::GetPlatformString();
    const omApp* app = omApp::Current();
    // Without the test for row >= 0, an unknown row would equal an own row that was not found,
    // both being -1, and would get a version.
    if (app && row >= 0 && row == FindProductRow(PRODUCT_SELF) && !app->GetVersion().empty())
        query += "&version=" + app->GetVersion();
    const wxString language = wxString::FromUTF8(GetLanguageCode(LANGUAGE_CURRENT));
    if (!language.empty()) query += "&lang=" + language;
    return query;
}

wxString GetVisitQuery(int id) {
    return BuildVisitQuery(FindProductRow(id));
}

wxString GetHomePageUrl(int id) {
    return PageUrl("home", id);
}

wxString GetSupportPageUrl(int id) {
    return PageUrl("support", id);
}

wxString GetUpgradePageUrl(int id) {
    return PageUrl("upgrade", id);
}

void OpenSupportPage(int id) {
    OpenUrlInBrowser(GetSupportPageUrl(id));
}

void OpenUpgradePage(int id) {
    OpenUrlInBrowser(GetUpgradePageUrl(id));
}
