/*
 * Checks the product table's lookups and the support, home and upgrade addresses built from it.
 * The application object answers product id 9, so PRODUCT_SELF leads to that id's row, at index 8.
 * Addresses take in the current language and the application's version. Opened pages land in the
 * fixture's urls list instead of a browser.
 */
#include "shell/deployment.h"
#include "shell/producttable.h"
#include "shelltestapp.h"

#include <filesystem>
#include <set>

namespace {

using ProductTableTest = ShellTest;

TEST_F(ProductTableTest, OwnRowAndNames) {
    EXPECT_EQ(ResolveProductId(PRODUCT_SELF), 9);
    EXPECT_EQ(ResolveProductId(3), 3);
    // Ids and row indexes are different numbers: id 9 sits at index 8.
    EXPECT_EQ(FindProductRow(PRODUCT_SELF), 8);
    EXPECT_EQ(ProductTable[8].productId, 9);
    EXPECT_EQ(ProductTable[8].familyId, 2);
    struct Case {
        int id;
        const char* name;
    };
    const Case cases[] = {{PRODUCT_SELF, "Mirelle 2"}, {9, "Mirelle 2"}, {17, ""}, {15, ""},
                          {PRODUCT_NONE, ""},          {-1, ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetProductNameById(c.id), c.name) << c.id;
        EXPECT_EQ(GetProductBundleName(c.id), wxString(c.name) + ".app") << c.id;
    }
    EXPECT_EQ(GetProductDisplayName(13), "");
    // insert reports false in second when the id is already in the set, so two rows sharing an id
    // fail here.
    std::set<int> ids;
    for (const ProductRow& row : ProductTable)
        EXPECT_TRUE(ids.insert(row.productId).second) << row.displayName;
}

TEST_F(ProductTableTest, GermanSupportAddressCarriesProductPlatformVersionAndLanguage) {
    SetLanguage(6);
    const wxString expected =
        wxString(WebServiceBase) +
        "visit.php?page=support&product=Mirelle_2&platform=" + omApp::GetPlatformString() +
        "&version=2.0.8&lang=de_DE";
    EXPECT_EQ(GetSupportPageUrl(PRODUCT_SELF), expected);
    OpenSupportPage(PRODUCT_SELF);
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0], expected);
    EXPECT_EQ(GetHomePageUrl(9), wxString(WebServiceBase) + "visit.php?page=home" + GetVisitQuery(9));
    OpenUpgradePage(PRODUCT_SELF);
    EXPECT_EQ(urls.back(), wxString(WebServiceBase) + "visit.php?page=upgrade" + GetVisitQuery(9));
}

TEST_F(ProductTableTest, QueriesOfOtherRowsNameNoVersion) {
    const wxString platform = omApp::GetPlatformString();
    // BuildVisitQuery takes a row index and GetVisitQuery a product id; index -1 and PRODUCT_NONE
    // both give Unknown.
    EXPECT_EQ(BuildVisitQuery(-1), "&product=Unknown&platform=" + platform + "&lang=en_GB");
    EXPECT_EQ(GetVisitQuery(PRODUCT_NONE), "&product=Unknown&platform=" + platform + "&lang=en_GB");
    EXPECT_EQ(BuildVisitQuery(7), "&product=Mirelle_2_Lite&platform=" + platform + "&lang=en_GB");
    // An empty version drops the version part even for the own row. The fixture does not reset
    // this field, so the test must put it back.
    App().version = "";
    EXPECT_EQ(BuildVisitQuery(8), "&product=Mirelle_2&platform=" + platform + "&lang=en_GB");
    App().version = "2.0.8";
}

TEST_F(ProductTableTest, ProductFolderIsWhereTheBundleLies) {
    const std::string root = home.Path("Apps");
    std::filesystem::create_directories(root + "/Mirelle 2.app/Contents/MacOS");
    const wxString inside = root + "/Mirelle 2.app/Contents/MacOS/mirelle";
    // The bundle name has to appear as a folder above the executable, and the answer is the folder
    // holding that bundle.
    EXPECT_EQ(ProductFolderBeside(inside, "Mirelle 2.app"), root);
    // A renamed bundle is not found.
    EXPECT_EQ(ProductFolderBeside(inside, "Other.app"), "");
    EXPECT_EQ(ProductFolderBeside("/a/b/mirelle", "Mirelle 2.app"), "");
    EXPECT_EQ(ProductFolderBeside("mirelle", "Mirelle 2.app"), "");
    // The test program lies in no bundle.
    EXPECT_EQ(GetProductFolder(PRODUCT_SELF), "");
}

} // namespace
