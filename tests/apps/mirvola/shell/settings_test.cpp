/*
 * Checks the settings store by writing through omApp, then reading back both through omApp and
 * straight from the .conf files on disk. There are two domains: Common has one file, and Product
 * has a file named after the product. The fixture points XDG_CONFIG_HOME and HOME into a temporary
 * folder and initialises the store with empty names, so a test starts without stored values. Tests
 * that call InitSettings again or change the environment rely on TearDown to undo it.
 */
#include "shell/settingskeys.h"
#include "shelltestapp.h"

#include <wx/config.h>
#include <wx/fileconf.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using SettingsTest = ShellTest;

// Gives the whole file as text. A file that cannot be opened gives an empty string, so a search in
// it finds nothing and a check that text is absent passes as well.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The Product domain's file name without its extension, which is the own row's display name when
// InitSettings got no product name.
const char* kProductFile = "Mirelle 2";

TEST_F(SettingsTest, IntegersAndTextsRoundTripInEachDomainsFile) {
    struct Case {
        ConfigDomain domain;
        const char* file;
    };
    const Case cases[] = {{ConfigDomain::Common, "Common"}, {ConfigDomain::Product, kProductFile}};
    for (const Case& c : cases) {
        // Both domains get the same keys and values, so the separation of the files is tested
        // after the loop, once one of them is deleted.
        omApp::WriteInt(c.domain, "/Test/Number", -123456, false);
        omApp::WriteString(c.domain, "/Test/Text",
                           wxString::FromUTF8("Gr\xC3\xBC\xC3\x9F"
                                              "e = %s"),
                           false);
        int number = 0;
        wxString text;
        EXPECT_TRUE(omApp::ReadInt(c.domain, "/Test/Number", &number)) << c.file;
        EXPECT_EQ(number, -123456) << c.file;
        EXPECT_TRUE(omApp::ReadString(c.domain, "/Test/Text", &text, wxString())) << c.file;
        EXPECT_EQ(text.utf8_string(), "Gr\xC3\xBC\xC3\x9F"
                                      "e = %s")
            << c.file;
        // Texts stay UTF-8 in the file too.
        EXPECT_NE(ReadFile(ConfigFile(c.file))
                      .find("Text=Gr\xC3\xBC\xC3\x9F"
                            "e = %s"),
                  std::string::npos)
            << c.file;
    }
    // Each domain has a file of its own: removing the Common file leaves the Product values.
    std::remove(ConfigFile("Common").c_str());
    // The Common read fails although the value was written through this same process, so reads go
    // to the file and not to a copy held in memory.
    int number = 0;
    EXPECT_FALSE(omApp::ReadInt(ConfigDomain::Common, "/Test/Number", &number));
    EXPECT_TRUE(omApp::ReadInt(ConfigDomain::Product, "/Test/Number", &number));
}

TEST_F(SettingsTest, ShorthandsReachTheirDomains) {
    omApp::WriteCommonInt(SettingsKey::JpegQuality, 85, false);
    omApp::WriteCommonString(SettingsKey::TiffCompression, "lzw", true);
    omApp::WriteProductString(SettingsKey::MainWindowSettings, "10,20,800,600");
    int quality = 0;
    wxString compression, placement;
    EXPECT_TRUE(omApp::ReadCommonInt(SettingsKey::JpegQuality, &quality));
    EXPECT_TRUE(omApp::ReadCommonString(SettingsKey::TiffCompression, &compression, wxString()));
    EXPECT_TRUE(omApp::ReadProductString(SettingsKey::MainWindowSettings, &placement, wxString()));
    EXPECT_EQ(quality, 85);
    EXPECT_EQ(compression, "lzw");
    EXPECT_EQ(placement, "10,20,800,600");
    // The last part of a key's path is the entry and the parts before it form the group heading,
    // where the file format puts a backslash before a blank.
    EXPECT_NE(ReadFile(ConfigFile("Common")).find("[Image\\ Formats/JPEG]\nQuality=85"), std::string::npos);
    EXPECT_NE(ReadFile(ConfigFile(kProductFile)).find("[WindowSettings]\nMain=10,20,800,600"),
              std::string::npos);
    // Shows that the window placement did not also land in the shared file.
    EXPECT_EQ(ReadFile(ConfigFile("Common")).find("WindowSettings"), std::string::npos);
}

// Every key of the program, written as its users write it, read back from the file it belongs in.
TEST_F(SettingsTest, EveryKeyLivesInItsDomain) {
    // The flag integer picks the write call; value holds the text expected on reading back,
    // whichever call wrote it.
    struct Case {
        const char* key;
        ConfigDomain domain;
        bool integer;
        const char* value;
    };
    const Case cases[] = {
        {SettingsKey::Language, ConfigDomain::Common, false, "de_DE"},
        {SettingsKey::ShowToolTips, ConfigDomain::Product, true, "0"},
        {SettingsKey::ViewToolbar, ConfigDomain::Product, true, "-3"},
        {SettingsKey::MainWindowSettings, ConfigDomain::Product, false, "0,0,640,480"},
        {"/Recent Images/File1", ConfigDomain::Product, false, "/home/u/photo.jpg"},
        {SettingsKey::HiddenSaveOptions, ConfigDomain::Common, true, "1"},
        {SettingsKey::PngCompression, ConfigDomain::Common, true, "9"},
        {SettingsKey::JpegQuality, ConfigDomain::Common, true, "100"},
        {SettingsKey::TiffCompression, ConfigDomain::Common, false, "zip"},
        {SettingsKey::TiffJpegQuality, ConfigDomain::Common, true, "75"},
        {SettingsKey::TiffByteOrder, ConfigDomain::Common, false, "LE"},
        {SettingsKey::LastCheckForUpdate, ConfigDomain::Product, false, "1700000000"},
        {SettingsKey::LastAskedCheckForUpdate, ConfigDomain::Product, false, "1700000001"},
        {SettingsKey::UpgradeData, ConfigDomain::Product, false, "1700000002"},
        {SettingsKey::UpgradeInfo, ConfigDomain::Product, false, "^New version"},
    };
    // All keys are written before the first is read, so two keys that shared an entry would show
    // up as a wrong value in the second loop.
    for (const Case& c : cases) {
        if (c.integer)
            omApp::WriteInt(c.domain, c.key, std::atoi(c.value), false);
        else
            omApp::WriteString(c.domain, c.key, c.value, false);
    }
    for (const Case& c : cases) {
        const ConfigDomain other =
            c.domain == ConfigDomain::Common ? ConfigDomain::Product : ConfigDomain::Common;
        // Integers are read back as text as well: the -3 written with WriteInt has to come back as
        // the string "-3".
        wxString text;
        EXPECT_TRUE(omApp::ReadString(c.domain, c.key, &text, wxString())) << c.key;
        EXPECT_EQ(text, c.value) << c.key;
        // With an empty default, a key that is absent from the other domain returns false, which
        // proves it was stored once and on the right side.
        EXPECT_FALSE(omApp::ReadString(other, c.key, &text, wxString())) << c.key;
    }
    EXPECT_EQ(omApp::GetUpdateDomain(), ConfigDomain::Product);
    // The times were stored above as texts, and these readers turn them into numbers.
    EXPECT_EQ(omApp::ReadLastCheckForUpdate(), 1700000000);
    EXPECT_EQ(omApp::ReadLastAskedCheckForUpdate(), 1700000001);
    EXPECT_EQ(omApp::ReadUpgradeData(), 1700000002);
    EXPECT_EQ(omApp::ReadUpgradeInfo(), "^New version");
    // The argument is just the fallback, so the stored de_DE wins.
    EXPECT_EQ(omApp::ReadLanguage("EN_US"), "de_DE");
    SettingsTable defaults;
    // The defaults table is limited to one row here, and row 0 is the tool tips setting. Its
    // stored "0" has to beat the default, which is on.
    omApp::InitSettings(&defaults, kProgramSettingsDefaults, 1, wxString(), wxString());
    bool tips = true;
    EXPECT_TRUE(omApp::ReadSetting(&defaults, 0, &tips));
    EXPECT_FALSE(tips);
}

TEST_F(SettingsTest, AbsentKeysGiveDefaultsAndCountAsNotFound) {
    // The two readers treat the output differently when the key is absent: ReadInt leaves it
    // alone, so 42 survives, while ReadString overwrites it with the given default. Both return
    // false, even when a default was delivered.
    int number = 42;
    EXPECT_FALSE(omApp::ReadInt(ConfigDomain::Common, "/Nothing/Here", &number));
    EXPECT_EQ(number, 42);
    wxString text = "untouched";
    EXPECT_FALSE(omApp::ReadString(ConfigDomain::Product, "Nothing", &text, "fallback"));
    EXPECT_EQ(text, "fallback");
    EXPECT_FALSE(omApp::ReadString(ConfigDomain::Product, "Nothing", &text, wxString()));

    SettingsTable defaults;
    // A count of 1 makes index 0 the only valid row, so asking for index 1 below has to fail.
    omApp::InitSettings(&defaults, kProgramSettingsDefaults, 1, wxString(), wxString());
    EXPECT_EQ(defaults.count, 1);
    bool tips = false;
    EXPECT_FALSE(omApp::ReadSetting(&defaults, 0, &tips));
    EXPECT_TRUE(tips);                                     // ShowToolTips is on when absent
    EXPECT_FALSE(omApp::ReadSetting(&defaults, 1, &tips)); // no such row
    // The three time readers share one signature, and 0 is their answer for a time that was never
    // stored.
    for (auto read :
         {&omApp::ReadLastCheckForUpdate, &omApp::ReadLastAskedCheckForUpdate, &omApp::ReadUpgradeData})
        EXPECT_EQ(read(), 0);
    EXPECT_EQ(omApp::ReadUpgradeInfo(), "");
}

TEST_F(SettingsTest, NumbersThatAreNoNumbersReadAsZero) {
    omApp::WriteString(ConfigDomain::Product, SettingsKey::UpgradeData, "abc", false);
    EXPECT_EQ(omApp::ReadUpgradeData(), 0);
    omApp::WriteString(ConfigDomain::Common, SettingsKey::JpegQuality, "high", false);
    // The call returns true because the key exists, even though its text is no number, and the 7
    // is replaced by 0. A caller therefore cannot take the return value as proof of a usable
    // number.
    int quality = 7;
    EXPECT_TRUE(omApp::ReadCommonInt(SettingsKey::JpegQuality, &quality));
    EXPECT_EQ(quality, 0);
}

TEST_F(SettingsTest, TimesKeepSixtyFourBits) {
    // Past 2038, where a 32-bit count of seconds wraps.
    const std::int64_t later = 4102444800; // 2100-01-01
    // The value is above 2147483647, the largest signed 32-bit number; squeezed into 32 bits it
    // would come back as -192522496.
    omApp::WriteUpgradeData(later);
    EXPECT_EQ(omApp::ReadUpgradeData(), later);
    EXPECT_NE(ReadFile(ConfigFile(kProductFile)).find("UpgradeData=4102444800"), std::string::npos);

    // The clock is read before and after the writes, so the stored seconds are checked as a range
    // and the test holds even when a second ticks over in between.
    const std::int64_t before = std::time(nullptr);
    omApp::WriteLastCheckForUpdate();
    omApp::WriteLastAskedCheckForUpdate();
    const std::int64_t after = std::time(nullptr);
    for (std::int64_t stored : {omApp::ReadLastCheckForUpdate(), omApp::ReadLastAskedCheckForUpdate()}) {
        EXPECT_GE(stored, before);
        EXPECT_LE(stored, after);
    }
}

TEST_F(SettingsTest, LanguageFallsBackFromCommonToProduct) {
    // The search order is Common, then Product, then the caller's fallback. The steps fill the
    // places from the last to the first, so each new value has to hide the one found before it.
    EXPECT_EQ(omApp::ReadLanguage("EN_US"), "EN_US");
    omApp::WriteString(ConfigDomain::Product, SettingsKey::Language, "fr_FR", false);
    EXPECT_EQ(omApp::ReadLanguage("EN_US"), "fr_FR");
    // WriteLanguage stores in Common, which is why it hides the fr_FR still present in the Product
    // file.
    omApp::WriteLanguage("nl_NL", false);
    EXPECT_EQ(omApp::ReadLanguage("EN_US"), "nl_NL");
    EXPECT_NE(ReadFile(ConfigFile("Common")).find("Language=nl_NL"), std::string::npos);
}

TEST_F(SettingsTest, AWriteIsOnDiskWhenTheCallReturns) {
    // The child is killed right after its write, before any exit handler could flush anything.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only the child writes. Its memory is a copy made by fork, so the parent can learn of
        // these values through the files alone.
        omApp::WriteInt(ConfigDomain::Product, SettingsKey::ViewToolbar, -3, true);
        omApp::WriteCommonInt(SettingsKey::PngCompression, 6, true);
        // SIGKILL cannot be caught, so no destructor, exit handler or buffer flush runs in the
        // child.
        raise(SIGKILL);
        // Reached just if the signal could not be raised; it keeps the child from running on into
        // the parent's checks, and the WIFSIGNALED check then fails.
        _exit(0);
    }
    int status = 0;
    // The parent has to wait for the child's end before it opens the files, or it could look
    // before the writes happened.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_NE(ReadFile(ConfigFile(kProductFile)).find("ViewToolbar=-3"), std::string::npos);
    EXPECT_NE(ReadFile(ConfigFile("Common")).find("Compression=6"), std::string::npos);
    int value = 0;
    EXPECT_TRUE(omApp::ReadInt(ConfigDomain::Product, SettingsKey::ViewToolbar, &value));
    EXPECT_EQ(value, -3);
}

TEST_F(SettingsTest, FilesFollowTheXdgFolderElseHome) {
    EXPECT_EQ(SettingsFolder().utf8_string(), home.Path("config/Orlimo"));
    // HOME still points at the temporary root, so the fallback folder lies below that and not in
    // the home of whoever runs the tests.
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(SettingsFolder().utf8_string(), home.Path(".config/Orlimo"));
    omApp::WriteCommonInt("/Where", 1, false);
    EXPECT_NE(ReadFile(home.Path(".config/Orlimo/Common.conf")).find("Where=1"), std::string::npos);
    // A relative XDG_CONFIG_HOME is ignored, as the XDG rules say.
    setenv("XDG_CONFIG_HOME", "relative/place", 1);
    EXPECT_EQ(SettingsFolder().utf8_string(), home.Path(".config/Orlimo"));
}

TEST_F(SettingsTest, ProductFileIsNamedByTheGivenNameElseTheOwnRow) {
    // The fixture passed an empty product name, so the file is named by the application's own row.
    omApp::WriteProductString("Key", "own");
    EXPECT_NE(ReadFile(ConfigFile("Mirelle 2")).find("Key=own"), std::string::npos);
    // From here on the given name replaces the row's name for the file that product writes go to.
    omApp::InitSettings(&table, nullptr, 0, "Other Product", wxString());
    omApp::WriteProductString("Key", "other");
    EXPECT_NE(ReadFile(ConfigFile("Other Product")).find("Key=other"), std::string::npos);
    // The toolbar's object always names the own row's file.
    std::unique_ptr<wxFileConfig> config{omApp::CreateProductConfig()};
    // The product name set above is still "Other Product", and the object nevertheless names the
    // own row. The caller owns the returned object, hence the unique_ptr.
    EXPECT_EQ(config->GetAppName(), "Mirelle 2");
}

TEST_F(SettingsTest, SubPathPlacesProductKeysAndRestoresTheDefaultConfiguration) {
    // Passing false keeps wxWidgets from creating a default configuration on demand, so a null
    // pointer here is a legitimate state that has to be kept too.
    wxConfigBase* before = wxConfigBase::Get(false);
    omApp::InitSettings(&table, nullptr, 0, wxString(), "Sub/Path");
    // A key without a leading slash is placed below the sub path, giving the group [Sub/Path]. The
    // next key starts with a slash, so it is absolute and ignores the sub path.
    omApp::WriteProductString("Key", "below");
    omApp::WriteProductString("/Top", "absolute");
    wxString text;
    EXPECT_TRUE(omApp::ReadProductString("Key", &text, wxString()));
    EXPECT_EQ(text, "below");
    // Reads and writes may not leave another configuration object installed as the process-wide
    // default, as other code using wxConfigBase would then land in the wrong file.
    EXPECT_EQ(wxConfigBase::Get(false), before);
    const std::string file = ReadFile(ConfigFile(kProductFile));
    EXPECT_NE(file.find("Top=absolute"), std::string::npos);
    EXPECT_NE(file.find("[Sub/Path]\nKey=below"), std::string::npos);
}

TEST_F(SettingsTest, AQuietWriteToAnUnwritableFolderDoesNothing) {
    // The settings folder's parent is a plain file, so nothing can be made below it.
    { std::ofstream(home.Path("blocker")) << "x"; }
    setenv("XDG_CONFIG_HOME", home.Path("blocker").c_str(), 1);
    // The write has nowhere to go, and the read after it must report the key as not found rather
    // than return a 3 remembered in memory.
    omApp::WriteCommonInt("/Value", 3, true);
    int value = 0;
    EXPECT_FALSE(omApp::ReadCommonInt("/Value", &value));
}

} // namespace
