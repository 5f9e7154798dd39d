/*
 * Checks the short texts the program builds about itself, such as version, window title, platform
 * string and help menu label, and the removal of one command line switch. The title test changes
 * the shared application object's version and a global flag, so it sets both again before its last
 * checks.
 */
#include "shell/apptexts.h"
#include "shelltestapp.h"

#include <regex>

namespace {

using AppTextsTest = ShellTest;

// A last part of exactly ".0" is cut, so 2.0 gives 2. In 3.00 the last part is 00, and a lone 0
// has no dot before it, so both stay whole.
TEST_F(AppTextsTest, ShortVersionDropsATrailingZeroPart) {
    const std::pair<const char*, const char*> cases[] = {
        {"2.0.8", "2.0.8"}, {"2.1.0", "2.1"}, {"2.0", "2"}, {"1.0.5", "1.0.5"}, {"10.0", "10"},
        {".0", ""},         {"0", "0"},       {"", ""},     {"3.00", "3.00"},
    };
    for (const auto& [version, expected] : cases) EXPECT_EQ(ShortVersion(version), expected) << version;
}

// With the flag the title ends in the short version; without it 2.0.8 adds just 2 and 1.0.5 adds
// nothing. An empty version leaves no trailing space.
TEST_F(AppTextsTest, TitlesFollowTheVersionAndTheFlag) {
    struct Case {
        const char* version;
        bool showVersion;
        const char* title;
    };
    const Case cases[] = {
        {"2.0.8", true, "Orlimo Mirelle 2.0.8"}, {"2.0.8", false, "Orlimo Mirelle 2"},
        {"1.0.5", false, "Orlimo Mirelle"},      {"2.0", true, "Orlimo Mirelle 2"},
        {"2.1.0", true, "Orlimo Mirelle 2.1"},   {"", true, "Orlimo Mirelle"},
    };
    const bool saved = showVersionInTitle;
    for (const Case& c : cases) {
        App().version = c.version;
        showVersionInTitle = c.showVersion;
        EXPECT_EQ(omApp::GetTitleWithBuild(App()), c.title) << c.version << " " << c.showVersion;
    }
    // The loop uses EXPECT only, so this is reached even after a mismatch.
    showVersionInTitle = saved;
    App().version = "2.0.8";
    EXPECT_EQ(omApp::GetTitle(App()), "Orlimo Mirelle");
    // An empty second argument falls back to the application's own version; any other text is
    // shortened in its place.
    EXPECT_EQ(omApp::GetShortVersion(App(), ""), "2.0.8");
    EXPECT_EQ(omApp::GetShortVersion(App(), "3.0"), "3");
}

// The digits and dots at the start of the kernel release are kept and a dot at their end is
// dropped. With no leading number the answer is 0.0.
TEST_F(AppTextsTest, PlatformStringIsAWordAndTheKernelVersion) {
    const std::pair<const char*, const char*> cases[] = {
        {"6.1.0-18-amd64", "linux6.1.0"}, {"5.10.0", "linux5.10.0"}, {"4.19.0.", "linux4.19.0"},
        {"6.8.0-rc2", "linux6.8.0"},      {"", "linux0.0"},          {"unknown", "linux0.0"},
    };
    for (const auto& [release, expected] : cases)
        EXPECT_EQ(PlatformStringForRelease(release), expected) << release;
    const std::string own = omApp::GetPlatformString().utf8_string();
    EXPECT_TRUE(std::regex_match(own, std::regex("linux[0-9]+(\\.[0-9]+)+"))) << own;
}

TEST_F(AppTextsTest, NoVersionIsTakenOnlyAsTheFirstArgument) {
    struct Case {
        std::vector<const wchar_t*> args;
        bool removed;
        std::vector<const wchar_t*> left;
    };
    const Case cases[] = {
        {{L"mirelle", L"--noversion", L"a.jpg"}, true, {L"mirelle", L"a.jpg"}},
        {{L"mirelle", L"--NoVersion"}, true, {L"mirelle"}},
        {{L"mirelle", L"a.jpg", L"--noversion"}, false, {L"mirelle", L"a.jpg", L"--noversion"}},
        {{L"mirelle", L"--noversions"}, false, {L"mirelle", L"--noversions"}},
        {{L"mirelle"}, false, {L"mirelle"}},
    };
    for (const Case& c : cases) {
        std::vector<wchar_t*> argv;
        // The literals must not be written through these pointers; the function may only move the
        // pointers themselves.
        for (const wchar_t* a : c.args) argv.push_back(const_cast<wchar_t*>(a));
        argv.push_back(nullptr);
        int argc = int(c.args.size());
        EXPECT_EQ(RemoveNoVersionArgument(argc, argv.data()), c.removed);
        ASSERT_EQ(argc, int(c.left.size()));
        for (int i = 0; i < argc; ++i) EXPECT_STREQ(argv[i], c.left[i]);
        // The closing null must move along with the arguments: in the first case argc drops from 3
        // to 2 and argv[2] is null.
        EXPECT_EQ(argv[argc], nullptr);
    }
}

TEST_F(AppTextsTest, HelpMenuLabelIsTranslatedWithTheApplicationName) {
    EXPECT_EQ(omApp::GetHelpMenuLabel(), "Mirelle 2 Help\tCtrl+?");
    SetLanguage(6);
    EXPECT_EQ(omApp::GetHelpMenuLabel(), "Mirelle 2 Hilfe\tCtrl+?");
    SetLanguage(9);
    EXPECT_EQ(omApp::GetHelpMenuLabel(), "Mirelle 2 Aide\tCtrl+?");
}

TEST_F(AppTextsTest, ProductNameDefaultsToTheToolkitsNames) {
    // A layer that names no product answers the application's name as set, else its class name.
    struct Unnamed : nyImageApp {
        bool InitApplication() override { return true; }
        int GetProductId() const override { return 9; }
        void OpenFile(const wxString&, bool) override {}
    };
    wxAppConsole* before = wxApp::GetInstance();
    {
        Unnamed app;
        app.SetClassName("ClassName");
        EXPECT_EQ(app.GetProductName(), "ClassName");
        app.SetAppName("Set Name");
        EXPECT_EQ(app.GetProductName(), "Set Name");
        EXPECT_EQ(app.GetVersion(), "");
        EXPECT_EQ(app.GetConfigName(), "");
    }
    // Constructing and destroying a wxApp changes the global instance pointer, so the old one is
    // put back after the inner block has destroyed app.
    wxApp::SetInstance(before);
}

} // namespace
