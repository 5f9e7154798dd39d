/*
 * Checks what choosing a language in the menu does: it shows a message box, recorded by the
 * fixture, and stores the code in the common settings for the next start, while the running
 * language stays as it is. With a display check installed, a language can count as one that cannot
 * be shown, and the choice then depends on the answer to a question.
 */
#include "shell/languagemenu.h"
#include "shell/settingskeys.h"
#include "shelltestapp.h"

#include <fstream>
#include <sstream>

namespace {

constexpr int kGerman = 6, kFrench = 9, kJapanese = 11;

class LanguageMenuTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ForgetLanguageMenu();
    }
    // The display check would outlive the test, so it is removed before the base fixture goes.
    void TearDown() override {
        SetLanguageDisplayCheck(nullptr);
        ForgetLanguageMenu();
        ShellTest::TearDown();
    }
    // An empty result means that nothing is stored, since that is the default passed in.
    wxString StoredLanguage() {
        wxString code;
        omApp::ReadString(ConfigDomain::Common, SettingsKey::Language, &code, wxString());
        return code;
    }
};

TEST_F(LanguageMenuTest, ChoosingTheCurrentLanguageShowsNothing) {
    SetLanguage(kFrench);
    // The code matches the current language without regard to case.
    EXPECT_TRUE(OnLanguageMenu("FR_fr"));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(StoredLanguage(), "");
}

TEST_F(LanguageMenuTest, AChoiceIsConfirmedInTheNewLanguageAndStoredForTheNextStart) {
    EXPECT_TRUE(OnLanguageMenu("de_DE"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message.utf8_string(),
              TranslateTo("This setting will be effective the next time the program is run.", kGerman));
    // Without a real German text both sides above could be the same English string and still
    // match.
    EXPECT_NE(boxes[0].message, "This setting will be effective the next time the program is run.");
    EXPECT_EQ(boxes[0].style, wxOK | wxICON_INFORMATION);
    EXPECT_EQ(boxes[0].caption, "Mirelle 2");
    // The running program keeps its language; the next start reads the stored one.
    EXPECT_EQ(GetCurrentLanguage(), 0);
    EXPECT_EQ(StoredLanguage(), "de_DE");
    EXPECT_EQ(omApp::ReadLanguage("EN_US"), "de_DE");
}

TEST_F(LanguageMenuTest, ALanguageThatCannotBeShownIsAskedAboutInEnglish) {
    SetLanguageDisplayCheck([](int index) { return index != kJapanese; });
    answer = wxNO;
    // Answering No stores nothing and returns false; Yes further down stores the code as usual.
    EXPECT_FALSE(OnLanguageMenu("ja_JP"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].style, wxYES_NO | wxICON_EXCLAMATION);
    const std::string expected =
        wxString::Format(
            wxString::FromUTF8(
                TranslateTo("Your current regional setting does not seem capable of displaying text in this "
                            "language.\nAre you sure you want to select %s?\n\nIf you choose Yes, it will be "
                            "effective the next time the program is run.",
                            kJapanese)),
            wxString::FromUTF8(GetLanguageName(kJapanese)))
            .utf8_string();
    EXPECT_EQ(boxes[0].message.utf8_string(), expected);
    EXPECT_NE(expected.find(GetLanguageName(kJapanese)), std::string::npos);
    EXPECT_EQ(StoredLanguage(), "");
    EXPECT_EQ(GetCurrentLanguage(), 0);

    answer = wxYES;
    EXPECT_TRUE(OnLanguageMenu("ja_JP"));
    EXPECT_EQ(StoredLanguage(), "ja_JP");
}

TEST_F(LanguageMenuTest, AnUnknownCodeFallsBackToEnglish) {
    // A running language other than English shows that the English text comes from the fallback
    // and not from the current language.
    SetLanguage(kGerman);
    EXPECT_TRUE(OnLanguageMenu("xx_XX"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, "This setting will be effective the next time the program is run.");
    EXPECT_EQ(GetCurrentLanguage(), kGerman);
}

} // namespace
