/*
 * Checks where the help page and the resources folder are looked for. FindHelpFileIn walks the
 * base folders in order and tries up to four pages in each; ShowHelp ends in either an opened file
 * address or a message box. The tests build small folder trees under the fixture's home folder and
 * read the addresses and boxes it recorded.
 */
#include "shell/helpfiles.h"
#include "shell/producttable.h"
#include "shell/resourcesfolder.h"
#include "shelltestapp.h"

#include <wx/filefn.h>

#include <filesystem>
#include <fstream>

namespace {

using HelpFilesTest = ShellTest;

// Parent folders are made first, because ofstream creates the file but no folders.
void Touch(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "<html></html>";
}

TEST_F(HelpFilesTest, LanguagePagesComeFirstInEachBaseFolder) {
    const std::string a = home.Path("a"), b = home.Path("b");
    const char* order[] = {"/Help/de/index.html", "/Help/modules/index_de.html",
                           "/Help/content/index_de.html", "/Help/index.html"};
    for (const char* page : order) Touch(b + page);
    Touch(a + "/Help/index.html");
    // The first base folder wins with any page; within one folder the order above holds.
    EXPECT_EQ(FindHelpFileIn({"", a, b}, "de"), a + "/Help/index.html");
    // Each round removes the page just found, so the next one in the order becomes the best match,
    // until none is left and the answer is empty.
    for (const char* page : order) {
        EXPECT_EQ(FindHelpFileIn({b}, "de"), b + page);
        std::filesystem::remove(b + page);
    }
    EXPECT_EQ(FindHelpFileIn({b}, "de"), "");
    Touch(b + "/Help/fr/index.html");
    // An empty key tries no language folder, so the French page stays unfound.
    EXPECT_EQ(FindHelpFileIn({b}, ""), "");
}

// A code too short for two letters gives an empty key.
TEST_F(HelpFilesTest, LanguageKeyIsTwoLowerCaseLetters) {
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE", "de"}, {"PT_br", "pt"}, {"ar", "ar"}, {"x", ""}};
    for (const auto& [code, key] : cases) EXPECT_EQ(HelpLanguageKey(code), key) << code;
}

TEST_F(HelpFilesTest, ShowHelpOpensAnEncodedFileAddress) {
    // A resources folder whose name needs encoding in an address.
    const std::string resources = home.Path("res #1 100%");
    Touch(resources + "/Help/index.html");
    setenv(kResourcesEnvironment, resources.c_str(), 1);
    const wxString cwd = wxGetCwd();
    wxSetWorkingDirectory(home.Root());
    SetLanguage(6); // no German page: the common one is found in any language
    omApp::ShowHelp();
    // Put back before the first ASSERT, which could otherwise leave the test with the directory
    // changed.
    wxSetWorkingDirectory(cwd);
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_TRUE(urls[0].StartsWith("file://")) << urls[0];
    EXPECT_NE(urls[0].Find("res%20%231%20100%25/Help/index.html"), wxNOT_FOUND) << urls[0];
    EXPECT_TRUE(boxes.empty());
}

TEST_F(HelpFilesTest, ModuleFolderIsSearchedWhenTheProgramHasNoHelp) {
    const std::string module = home.Path("module");
    Touch(module + "/Help/modules/index_fr.html");
    const wxString cwd = wxGetCwd();
    wxSetWorkingDirectory(home.Root());
    SetLanguage(9);
    // Only the folder of this path matters; plugin.so itself is not created.
    const wxFileName moduleFile(module + "/plugin.so");
    omApp::ShowHelp(&moduleFile);
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_TRUE(urls[0].EndsWith("/module/Help/modules/index_fr.html")) << urls[0];

    // Without the module nothing is found, and the box says so.
    SetLanguage(0);
    omApp::ShowHelp();
    wxSetWorkingDirectory(cwd);
    // Still the one address from the first call: the second opened nothing.
    EXPECT_EQ(urls.size(), 1u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, "Could not find help file.");
    EXPECT_EQ(boxes[0].caption, "Message");
    EXPECT_EQ(boxes[0].style & wxOK, wxOK);
}

// An override is returned as given, ahead of the folder the program's place would yield. Otherwise
// the result is a Resources folder beside the program, the share folder next to bin, or Resources
// next to the program's own folder, and an empty path when none of them exists.
TEST_F(HelpFilesTest, ResourcesFolderBesideTheProgramOrInItsInstalledTree) {
    const std::string root = home.Root();
    std::filesystem::create_directories(root + "/build/Resources");
    std::filesystem::create_directories(root + "/usr/bin");
    std::filesystem::create_directories(root + "/usr/share/mirelle");
    std::filesystem::create_directories(root + "/Bundle/Contents/MacOS");
    std::filesystem::create_directories(root + "/Bundle/Contents/Resources");
    std::filesystem::create_directories(root + "/bare/bin");
    struct Case {
        std::string executable, override, expected;
    };
    const Case cases[] = {
        {root + "/build/mirelle", "", root + "/build/Resources"},
        {root + "/usr/bin/mirelle", "", root + "/usr/share/mirelle"},
        {root + "/Bundle/Contents/MacOS/mirelle", "", root + "/Bundle/Contents/Resources"},
        {root + "/bare/bin/mirelle", "", ""},
        {root + "/usr/bin/mirelle", "/elsewhere", "/elsewhere"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindResourcesFolder(c.executable, c.override).utf8_string(), c.expected) << c.executable;

    setenv(kResourcesEnvironment, (root + "/build/Resources").c_str(), 1);
    EXPECT_EQ(omApp::GetResourcesFolder(PRODUCT_SELF).GetPath().utf8_string(), root + "/build/Resources");
    // The Oem folder is not created here, so its path is answered without its existing.
    EXPECT_EQ(App().GetOemFolder().GetFullPath().utf8_string(), root + "/build/Resources/Oem");
    // Another product's resources lie in its bundle, and it has none here.
    EXPECT_FALSE(omApp::GetResourcesFolder(3).IsOk());
}

} // namespace
