// The maker's product line and the addresses of its web service. The program uses its own row to
// name its settings, to find the folder of its bundle and to tell the service who asks.
#pragma once

#include <wx/string.h>

struct ProductRow {
    const char* displayName;
    const char* executableName;
    int reserved;
    int productId;
    int familyId;
};

constexpr int kProductRowCount = 13;
extern const ProductRow ProductTable[kProductRowCount];

// Ids 0-15 may name rows; PRODUCT_SELF stands for the running program and every id above 15 names none.
constexpr int PRODUCT_SELF = 16;
constexpr int PRODUCT_NONE = 0xFFFFFF;

// PRODUCT_SELF becomes the running program's id (PRODUCT_NONE without an application object).
int ResolveProductId(int id);
// The row of the resolved id, or -1.
int FindProductRow(int id);

wxString GetProductDisplayName(int row);
wxString GetProductNameById(int id);
// The display name followed by ".app", so ".app" alone for an id without a row.
wxString GetProductBundleName(int id);

// The folder that holds the product's bundle, or empty when it holds none. The own product's is
// worked out once per run.
wxString GetProductFolder(int id);
// The executable's path less its file name and its last three folders, when that folder has a
// folder named bundleName; else empty.
wxString ProductFolderBeside(const wxString& executablePath, const wxString& bundleName);

// "&product=...&platform=..." with the version for the own row and the current language code.
wxString BuildVisitQuery(int row);
wxString GetVisitQuery(int id);

wxString GetHomePageUrl(int id);
wxString GetSupportPageUrl(int id);
wxString GetUpgradePageUrl(int id);
void OpenSupportPage(int id);
void OpenUpgradePage(int id);
