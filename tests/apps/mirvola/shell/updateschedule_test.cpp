/*
 * Checks when the program asks about looking for a newer version and when it shows an upgrade
 * notice, against a clock the tests set by hand. The fixture installs a clock that reads its field
 * now, and Store plants the saved times that the rules compare with that clock. The tests then
 * look at the result, at the message boxes recorded through the base fixture and at the times left
 * in the settings. Recorded boxes pile up until a test clears them, so the loops clear them before
 * each case.
 */
#include "shell/omapp.h"
#include "shell/settingskeys.h"
#include "shell/updatecheck.h"
#include "shelltestapp.h"

#include <wx/msgdlg.h>

namespace {

constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kNow = 1800000000; // a fixed moment in 2027

class UpdateScheduleTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The lambda reads now at each call, so a test moves time by changing the field and need
        // not install the clock again.
        SetUpdateClock([this] { return now; });
    }
    void TearDown() override {
        // The clock holds a pointer to this fixture, so it must be taken out before the fixture
        // goes away.
        SetUpdateClock(nullptr);
        ShellTest::TearDown();
    }
    static void Store(const char* key, std::int64_t seconds) {
        omApp::WriteString(omApp::GetUpdateDomain(), key, wxString::FromUTF8(std::to_string(seconds)), false);
    }
    std::int64_t now = kNow;
};

const char* const kQuestion = "Do you want to check if there's a newer version available?";

TEST_F(UpdateScheduleTest, AskRuleAsksAtMostDailyAndNotSoonAfterACheck) {
    struct Case {
        const char* name;
        std::int64_t lastAsked, lastCheck; // 0 for never
        int answer;
        // 0 when no question was shown, 1 when it was answered with no, 2 when it was answered
        // with yes.
        int result;
    };
    // With a limit of 696 hours, or 29 days, a check 695 hours ago still blocks the question
    // although the last question is 48 hours old; a check 700 hours ago no longer does. Questions
    // asked 23 and 25 hours ago lie on either side of the daily limit. A saved time ahead of the
    // clock blocks nothing.
    const Case cases[] = {
        {"asked an hour ago", kNow - kHour, 0, wxYES, 0},
        {"asked 23 hours ago", kNow - 23 * kHour, 0, wxYES, 0},
        {"checked ten days ago", 0, kNow - 240 * kHour, wxYES, 0},
        {"checked 695 hours ago", kNow - 48 * kHour, kNow - 695 * kHour, wxYES, 0},
        {"never asked nor checked, yes", 0, 0, wxYES, 2},
        {"both long ago, no", kNow - 25 * kHour, kNow - 700 * kHour, wxNO, 1},
        {"asked in the future", kNow + kHour, 0, wxYES, 2},
        {"checked in the future", 0, kNow + kHour, wxNO, 1},
    };
    for (const Case& c : cases) {
        Store(SettingsKey::LastAskedCheckForUpdate, c.lastAsked);
        Store(SettingsKey::LastCheckForUpdate, c.lastCheck);
        boxes.clear();
        answer = c.answer;
        EXPECT_EQ(AskToCheckForUpdates(696), c.result) << c.name;
        if (c.result == 0) {
            EXPECT_TRUE(boxes.empty()) << c.name;
            EXPECT_EQ(omApp::ReadLastAskedCheckForUpdate(), c.lastAsked) << c.name;
        } else {
            ASSERT_EQ(boxes.size(), 1u) << c.name;
            EXPECT_EQ(boxes[0].message.utf8_string(), kQuestion) << c.name;
            EXPECT_EQ(boxes[0].caption.utf8_string(), "Mirelle 2") << c.name;
            EXPECT_EQ(boxes[0].style, wxYES_NO | wxICON_QUESTION) << c.name;
            // The moment of asking is saved for yes and no alike; the daily limit counts from it.
            EXPECT_EQ(omApp::ReadLastAskedCheckForUpdate(), kNow) << c.name;
        }
    }
}

TEST_F(UpdateScheduleTest, AnsweringNoStillKeepsTheQuestionAwayForADay) {
    answer = wxNO;
    EXPECT_EQ(PeriodicUpdateCheck(696), 1);
    now += 23 * kHour;
    EXPECT_EQ(PeriodicUpdateCheck(696), 0);
    // Now 25 hours after the first question, so it may come again. The total of two boxes also
    // proves that the call at 23 hours showed nothing.
    now += 2 * kHour;
    EXPECT_EQ(PeriodicUpdateCheck(696), 1);
    EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(UpdateScheduleTest, UpgradeNoticeTiming) {
    struct Case {
        const char* name;
        std::int64_t stored; // 0 for absent
        bool due;
        std::int64_t storedAfter;
    };
    // An absent date is set to 264 hours, or 11 days, ahead and is not due yet. A date equal to
    // the clock is not due either; it must lie at least a second back. A date 3600 hours ahead is
    // waited for, but one 5000 hours ahead counts as due. Apart from the absent case the stored
    // date stays as it was.
    const Case cases[] = {
        {"absent: first showing in 264 hours", 0, false, kNow + 264 * kHour},
        {"not yet", kNow + 10 * kHour, false, kNow + 10 * kHour},
        {"just now", kNow, false, kNow},
        {"past", kNow - 1, true, kNow - 1},
        {"3600 hours ahead", kNow + 3600 * kHour, false, kNow + 3600 * kHour},
        {"5000 hours ahead", kNow + 5000 * kHour, true, kNow + 5000 * kHour},
    };
    for (const Case& c : cases) {
        Store(SettingsKey::UpgradeData, c.stored);
        EXPECT_EQ(UpgradeInfoDue(), c.due) << c.name;
        EXPECT_EQ(omApp::ReadUpgradeData(), c.storedAfter) << c.name;
    }
}

TEST_F(UpdateScheduleTest, UpgradeNoticeKinds) {
    const char* const sentence =
        "\n\nWould you like to visit our website for more information or a trial version?";
    struct Case {
        const char* stored;
        bool shown;
        const char* message;
        long style;
        int answer;
        bool opensUpgradePage;
    };
    // The first character picks the kind of box: ^ gives a plain notice and ? a yes/no question,
    // both without the mark. Other text is shown whole, tags included, with the website sentence
    // added; a null message stands for that. A lone underscore or empty text shows nothing.
    const Case cases[] = {
        {"^New version", true, "New version", wxOK | wxICON_INFORMATION, wxOK, false},
        {"?Try 3.0? It is new.", true, "Try 3.0? It is new.", wxYES_NO | wxICON_QUESTION, wxYES, true},
        {"?Try 3.0", true, "Try 3.0", wxYES_NO | wxICON_QUESTION, wxNO, false},
        {"Mirelle 3 <b>is</b> out", true, nullptr, wxYES_NO | wxICON_QUESTION, wxYES, true},
        {"_", false, nullptr, 0, wxOK, false},
        {"", false, nullptr, 0, wxOK, false},
    };
    for (const Case& c : cases) {
        omApp::WriteUpgradeInfo(wxString::FromUTF8(c.stored));
        Store(SettingsKey::UpgradeData, kNow - 5);
        boxes.clear();
        urls.clear();
        answer = c.answer;
        EXPECT_EQ(ShowUpgradeInfo(), c.shown) << c.stored;
        if (!c.shown) {
            EXPECT_TRUE(boxes.empty()) << c.stored;
            // A text that shows nothing must not move the date, even though it was due.
            EXPECT_EQ(omApp::ReadUpgradeData(), kNow - 5) << c.stored;
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u) << c.stored;
        const std::string expected = c.message ? c.message : std::string(c.stored) + sentence;
        EXPECT_EQ(boxes[0].message.utf8_string(), expected) << c.stored;
        EXPECT_EQ(boxes[0].caption.utf8_string(), "Mirelle 2 Upgrade Information") << c.stored;
        EXPECT_EQ(boxes[0].style, c.style) << c.stored;
        // Showing the notice puts the next one off by 2616 hours, or 109 days, whatever the
        // answer.
        EXPECT_EQ(omApp::ReadUpgradeData(), kNow + 2616 * kHour) << c.stored;
        ASSERT_EQ(urls.size(), c.opensUpgradePage ? 1u : 0u) << c.stored;
        if (c.opensUpgradePage) {
            EXPECT_TRUE(urls[0].Contains("visit.php?page=upgrade&product=Mirelle_2")) << c.stored;
        }
    }
}

TEST_F(UpdateScheduleTest, PeriodicCheckShowsADueNoticeOnlyWhenNothingWasAsked) {
    omApp::WriteUpgradeInfo("^Mirelle 3 is here");
    Store(SettingsKey::UpgradeData, kNow - kHour);
    Store(SettingsKey::LastAskedCheckForUpdate, kNow - kHour);
    // The result speaks of the question alone: it is 0 here although the notice box was shown.
    EXPECT_EQ(PeriodicUpdateCheck(696), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message.utf8_string(), "Mirelle 3 is here");
    EXPECT_EQ(omApp::ReadUpgradeData(), kNow + 2616 * kHour);

    // The question comes first; the notice waits for a start without one, but its schedule is read.
    boxes.clear();
    // 3000 hours is past the new notice date of 2616 hours, so question and notice are both due
    // now.
    now += 3000 * kHour;
    answer = wxNO;
    EXPECT_EQ(PeriodicUpdateCheck(696), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message.utf8_string(), kQuestion);
    EXPECT_EQ(omApp::ReadUpgradeData(), kNow + 2616 * kHour);

    // Without a stored date the first start only schedules it.
    Store(SettingsKey::UpgradeData, 0);
    // The question was asked an hour ago, so it stays away and the call gets as far as the notice.
    now += kHour;
    boxes.clear();
    EXPECT_EQ(PeriodicUpdateCheck(696), 0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(omApp::ReadUpgradeData(), now + 264 * kHour);
}

} // namespace
