#include "shell/mnemonics.h"
#include "shelltestapp.h"

namespace {

using MnemonicsTest = ShellTest;

TEST_F(MnemonicsTest, FreeLettersAreGivenWordByWordAtEachPosition) {
    struct Case {
        std::vector<std::string> labels;
        const char* used;
        std::vector<std::string> expected;
        const char* given;
    };
    const Case cases[] = {
        {{"&Open", "Save", "Size\tCtrl+S"}, "S", {"&Open", "S&ave", "S&ize\tCtrl+S"}, "AI"},
        // Every word's first letter is tried before any word's second.
        {{"Open File"}, "O", {"Open &File"}, "F"},
        {{"&Open", "Open File"}, "", {"&Open", "Open &File"}, "F"},
        {{"ok", "oil"}, "", {"&ok", "o&il"}, "OI"},
        // Labels with an "&" anywhere, empty ones and those with no free letter stay.
        {{"Salt && Pepper", "", "ab", "12 ?"}, "AB", {"Salt && Pepper", "", "ab", "12 ?"}, ""},
        // Reserved letters count in any case; the accelerator part is never searched.
        {{"Tab\tCtrl+Z"}, "tab", {"Tab\tCtrl+Z"}, ""},
        {{"Caf\xC3\xA9 Bar"}, "CAF", {"Caf\xC3\xA9 &Bar"}, "B"},
    };
    for (const Case& c : cases) {
        std::vector<wxString> labels;
        for (const std::string& label : c.labels) labels.push_back(wxString::FromUTF8(label));
        EXPECT_EQ(AssignMnemonicLetters(labels, c.used), c.given) << c.labels[0];
        ASSERT_EQ(labels.size(), c.expected.size());
        for (size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(labels[i].utf8_string(), c.expected[i]);
    }
}

TEST_F(MnemonicsTest, LanguagesWithoutMnemonicsChangeNothing) {
    for (const char* code : {"ja_JP", "zh_CN", "zh_TW", "ko_KR", "ar"}) {
        SetLanguage(FindLanguage(code, false));
        std::vector<wxString> labels = {"Open", "Save"};
        EXPECT_EQ(AssignMnemonicLetters(labels, ""), "") << code;
        EXPECT_EQ(labels[0], "Open");
        EXPECT_EQ(labels[1], "Save");
    }
}

} // namespace
