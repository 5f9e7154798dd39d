/*
 * Runs the update check against a local HTTP server and watches what it does with each reply. The
 * fixture points the check at that server, fixes its clock and puts a recording log in place of
 * the toolkit's, while message boxes and opened addresses are read from lists of the base fixture.
 * A reply with details brings up a real dialog, so those tests register a driver before calling
 * Check, which returns only after the dialog has closed. The last test uses servers that never
 * finish, to check the limits and that events are still handled.
 */
#include "../shell/localhttpserver.h"
#include "modaldriver.h"
#include "shell/deployment.h"
#include "shell/omapp.h"
#include "shell/settingskeys.h"
#include "shell/updatecheck.h"
#include "shell/updatedialog.h"
#include "wholewindowgrab.h"
#include "windowharness.h"

#include <wx/button.h>
#include <wx/log.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

// The check's clock returns this fixed value, so the stored time of the last check can be compared
// exactly.
constexpr std::int64_t kNow = 1800000000;

// Keeps what the check reports through the toolkit's log, instead of showing it.
class LogRecorder : public wxLog {
public:
    struct Entry {
        wxLogLevel level;
        std::string text;
    };
    std::vector<Entry> entries;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override {
        // The entry is kept and not passed on, so nothing pops up, and the tests can check the
        // number, level and text of the messages.
        entries.push_back({level, message.utf8_string()});
    }
};

class UpdateCheckTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        SetUpdateClock([] { return kNow; });
        SetUpdateServiceBase(wxString::FromUTF8(server.Base()));
        log = new LogRecorder;
        // SetActiveTarget hands back the target used until now, which TearDown needs in order to
        // restore it.
        before_ = wxLog::SetActiveTarget(log);
    }
    void TearDown() override {
        // The former target goes back in before the recorder is deleted; otherwise the toolkit
        // would log through a dangling pointer.
        wxLog::SetActiveTarget(before_);
        delete log;
        SetUpdateServiceBase(wxString());
        SetUpdateClock(nullptr);
        WindowTest::TearDown();
    }
    // Sets a complete answer with status 200; later checks get it until another reply is set.
    void Reply(const std::string& body) { server.SetReply({ServerReply::Kind::Whole, 200, body, ""}); }
    // The version is fixed at 2.0.8, so a reply naming 2.0.8 means no update and a different one
    // means an offer.
    UpdateStatus Check() { return CheckForUpdates("Mirelle 2", "2.0.8", "B1"); }

    LocalHttpServer server;
    LogRecorder* log = nullptr;

private:
    wxLog* before_ = nullptr;
};

const char* const kOffer = "An update has been found.\n\nDo you want to go to the download page?";
const char* const kNoConnection = "Unable to connect to the server.";

TEST_F(UpdateCheckTest, RepliesGiveTheirMessagesAndOpenOnlyTheMakersPages) {
    const std::string base = server.Base();
    const std::string downloads = DownloadsPage;
    struct Case {
        const char* name;
        std::string reply; // empty: no server at all
        UpdateStatus status;
        const char* logged; // null when nothing is logged
        bool offered;       // the question box
        int answer;
        std::string opened; // empty: no browser start
        bool lastCheckWritten;
    };
    // The rows show that the key's case does not matter and that an older version is offered as
    // well. A page is opened only when it is on the server's own host; another host, a path, a
    // file address or a relative one leads to the downloads page. The value after "page=" may
    // itself contain equals signs.
    const Case cases[] = {
        {"no updates", "LatestVersion=2.0.8\n", UpdateStatus::NoUpdate, "There are no updates.", false, wxYES,
         "", true},
        {"newer", "latestversion=2.1.0\n", UpdateStatus::UpdateFound, nullptr, true, wxYES, downloads, true},
        {"older counts too, No", "latestversion=1.9\n", UpdateStatus::UpdateFound, nullptr, true, wxNO, "",
         true},
        {"short reply", "OK", UpdateStatus::ShortReply, kNoConnection, false, wxYES, "", false},
        {"page on the host", "latestversion=2.1\npage=" + base + "get?v=2.1&os=linux\n",
         UpdateStatus::UpdateFound, nullptr, true, wxYES, base + "get?v=2.1&os=linux", true},
        {"page on another host", "latestversion=2.1\npage=https://evil.example/get\n",
         UpdateStatus::UpdateFound, nullptr, true, wxYES, downloads, true},
        {"page a file path", "latestversion=2.1\npage=/etc/passwd\n", UpdateStatus::UpdateFound, nullptr,
         true, wxYES, downloads, true},
        {"page a file address", "latestversion=2.1\npage=file:///etc/passwd\n", UpdateStatus::UpdateFound,
         nullptr, true, wxYES, downloads, true},
        {"page relative", "latestversion=2.1\npage=x?y=1\n", UpdateStatus::UpdateFound, nullptr, true, wxYES,
         downloads, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reply(c.reply);
        // A marker that differs from the clock: after a short reply it must still be 5, while the
        // other rows must replace it with kNow.
        omApp::WriteString(omApp::GetUpdateDomain(), SettingsKey::LastCheckForUpdate, "5", false);
        // The lists are shared by the rows, so they are emptied each time; otherwise the counts
        // below would include earlier rows.
        log->entries.clear();
        boxes.clear();
        urls.clear();
        answer = c.answer;
        EXPECT_EQ(Check(), c.status);
        if (c.logged) {
            // Fatal, because the next lines read the first entry.
            ASSERT_EQ(log->entries.size(), 1u);
            EXPECT_EQ(log->entries[0].text, c.logged);
            // Having no update is ordinary information, while a failed check is logged as an
            // error.
            EXPECT_EQ(log->entries[0].level,
                      c.status == UpdateStatus::NoUpdate ? wxLOG_Message : wxLOG_Error);
        } else {
            EXPECT_TRUE(log->entries.empty());
        }
        // None of these replies has an info line, so the offer comes as a plain message box and
        // not as the dialog with details.
        ASSERT_EQ(boxes.size(), c.offered ? 1u : 0u);
        if (c.offered) {
            EXPECT_EQ(boxes[0].message.utf8_string(), kOffer);
            EXPECT_EQ(boxes[0].caption.utf8_string(), "Mirelle 2");
            EXPECT_EQ(boxes[0].style, wxYES_NO | wxICON_QUESTION);
        }
        ASSERT_EQ(urls.size(), c.opened.empty() ? 0u : 1u);
        if (!c.opened.empty()) {
            EXPECT_EQ(urls[0].utf8_string(), c.opened);
        }
        // The short reply is the one row that leaves the old time in place.
        EXPECT_EQ(omApp::ReadLastCheckForUpdate(), c.lastCheckWritten ? kNow : 5);
    }
    // The query carries the product name without its space. The platform part depends on the
    // machine, so it is asked for at run time and not written out.
    const std::string platform = omApp::GetPlatformString().utf8_string();
    for (const std::string& target : server.Targets())
        EXPECT_EQ(target,
                  "/check.php?product=Mirelle2&version=2.0.8&build=B1&platform=" + platform + "&lang=en_GB");
}

TEST_F(UpdateCheckTest, NoServerIsNoConnectionAndStillCountsAsACheck) {
    std::string gone;
    {
        // The inner scope ends the server but keeps its address, so the check then connects to a
        // port where nothing listens any more.
        LocalHttpServer closed;
        gone = closed.Base();
    }
    SetUpdateServiceBase(wxString::FromUTF8(gone));
    EXPECT_EQ(Check(), UpdateStatus::NoConnection);
    ASSERT_EQ(log->entries.size(), 1u);
    EXPECT_EQ(log->entries[0].text, kNoConnection);
    EXPECT_EQ(log->entries[0].level, wxLOG_Error);
    // Unlike a short reply, a failed connection does store the time of the check.
    EXPECT_EQ(omApp::ReadLastCheckForUpdate(), kNow);
}

TEST_F(UpdateCheckTest, AReplysUpgradeTextIsStoredWhenItChanged) {
    // The text is stored as it came, with its caret and tags.
    Reply("latestversion=2.0.8\nupgrade=^Mirelle 3 <b>is</b> here\n");
    Check();
    EXPECT_EQ(omApp::ReadUpgradeInfo().utf8_string(), "^Mirelle 3 <b>is</b> here");
    // A reply without an upgrade line must not erase the stored text.
    Reply("latestversion=2.0.8\n");
    Check();
    EXPECT_EQ(omApp::ReadUpgradeInfo().utf8_string(), "^Mirelle 3 <b>is</b> here")
        << "an empty one changes nothing";
}

// The details come from the reply: the dialog opens with them hidden, the button shows and hides
// them, and Yes opens the reply's page.
TEST_F(UpdateCheckTest, DetailsOfAnOfferShowAndHideAndYesOpensThePage) {
    // Both info lines go into the details, one after the other. A br tag becomes a line break,
    // while other tags and the ampersand stay as plain characters.
    Reply("latestversion=2.1\ninfo=Faster brushes<br>New papers\ninfo=<b>Not bold</b> & plain\npage=" +
          server.Base() + "new\n");
    // Filled in while the dialog is open and compared after Check has returned.
    std::string labelBefore, labelShown, labelHidden, details;
    bool hiddenAtFirst = false;
    int heightBefore = 0, heightShown = 0, heightHidden = 0;
    // Must exist before Check is called: Check blocks in the dialog's modal loop, and the clicks
    // have to come from inside that loop.
    ModalDriver driver([&](wxDialog* dialog) {
        Settle(150);
        auto* offer = dynamic_cast<omUpdateDialog*>(dialog);
        ASSERT_TRUE(offer);
        EXPECT_EQ(dialog->GetTitle(), "Mirelle 2");
        wxButton* button = offer->GetDetailsButton();
        wxTextCtrl* text = offer->GetDetailsText();
        EXPECT_EQ(text->GetName(), "text");
        hiddenAtFirst = !text->IsShown();
        labelBefore = button->GetLabel().utf8_string();
        heightBefore = dialog->GetSize().y;
        SaveScreenshot(GrabWholeWindow(dialog), "update_offer");
        // A real click in the button's middle, so the button's event handling is tested as well.
        Click(button, wxPoint(button->GetSize().x / 2, button->GetSize().y / 2));
        Settle(150);
        labelShown = button->GetLabel().utf8_string();
        heightShown = dialog->GetSize().y;
        details = text->GetValue().utf8_string();
        EXPECT_TRUE(text->IsShown());
        SaveScreenshot(GrabWholeWindow(dialog), "update_offer_details");
        Click(button, wxPoint(button->GetSize().x / 2, button->GetSize().y / 2));
        Settle(150);
        labelHidden = button->GetLabel().utf8_string();
        heightHidden = dialog->GetSize().y;
        // Yes closes the dialog, which lets Check return and open the page.
        wxWindow* yes = dialog->FindWindow(wxID_YES);
        ASSERT_TRUE(yes);
        Click(yes, wxPoint(yes->GetSize().x / 2, yes->GetSize().y / 2));
    });
    EXPECT_EQ(Check(), UpdateStatus::UpdateFound);
    // Without this, a dialog that never came up would show only as puzzling empty labels and zero
    // heights.
    ASSERT_TRUE(driver.Ran());
    EXPECT_TRUE(hiddenAtFirst);
    EXPECT_EQ(labelBefore, "Details >>");
    EXPECT_EQ(labelShown, "<< Details");
    EXPECT_EQ(labelHidden, "Details >>");
    EXPECT_EQ(details, "Faster brushes\nNew papers\n<b>Not bold</b> & plain\n");
    // The margin of 20 pixels asks for visible room for the text, not just a slight change of
    // layout.
    EXPECT_GT(heightShown, heightBefore + 20);
    EXPECT_LT(heightHidden, heightShown);
    EXPECT_TRUE(boxes.empty()) << "the dialog asks, not a message box";
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0].utf8_string(), server.Base() + "new");
}

TEST_F(UpdateCheckTest, NoAndEscapeDeclineTheOffer) {
    Reply("latestversion=2.1\ninfo=a\n");
    // The info line makes the offer a dialog, which is declined once with the No button and once
    // with Escape. The status is UpdateFound both times, as it tells what the server said and not
    // what the user chose.
    for (bool useEscape : {false, true}) {
        urls.clear();
        ModalDriver driver([&](wxDialog* dialog) {
            Settle(100);
            if (useEscape) {
                Key(WXK_ESCAPE);
            } else {
                wxWindow* no = dialog->FindWindow(wxID_NO);
                Click(no, wxPoint(no->GetSize().x / 2, no->GetSize().y / 2));
            }
        });
        EXPECT_EQ(Check(), UpdateStatus::UpdateFound);
        EXPECT_TRUE(driver.Ran());
        EXPECT_TRUE(urls.empty()) << useEscape;
    }
}

bool ShowsText(wxWindow* window, const wxString& text) {
    // Tests the window itself, then its children at any depth, and stops at the first match. The
    // base class of static texts is used, so native and generic labels both match.
    if (auto* label = dynamic_cast<wxStaticTextBase*>(window); label && label->GetLabel() == text)
        return true;
    for (wxWindow* child : window->GetChildren())
        if (ShowsText(child, text)) return true;
    return false;
}

// A server that trickles bytes is cut off at the time limit and one that never ends at the size cap,
// both with the connection message; meanwhile the window goes on handling its timers and paints,
// and the busy information is up.
TEST_F(UpdateCheckTest, TricklingAndEndlessServersAreCutOffWhileTheWindowStaysResponsive) {
    wxFrame* frame = MakeFrame(wxSize(300, 200), "main");
    wxTheApp->SetTopWindow(frame);
    int ticks = 0, paints = 0;
    bool busyShown = false;
    frame->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        ++paints;
        // Without Skip the frame's normal paint handling would not run.
        event.Skip();
    });
    for (ServerReply::Kind kind : {ServerReply::Kind::Endless, ServerReply::Kind::Trickle}) {
        SCOPED_TRACE(int(kind));
        ServerReply reply;
        reply.kind = kind;
        server.SetReply(reply);
        ticks = paints = 0;
        busyShown = false;
        // A new timer for each round. It can tick during Check only if the check lets the event
        // loop run, which is what the counts prove.
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            ++ticks;
            // Each tick asks for a repaint, so the paint count rises only if paint events are
            // handled as well.
            frame->Refresh();
            // The busy information is a top-level window of its own, so all of them are searched.
            // Once seen, the flag stays set even after that window has gone.
            for (wxWindow* top : wxTopLevelWindows) busyShown |= ShowsText(top, "Checking for updates...");
            // The twentieth tick comes about one second in. GrabScreenNow is used because it does
            // not run the event loop, which would nest inside this timer handler.
            if (ticks == 20 && kind == ServerReply::Kind::Trickle)
                SaveScreenshot(GrabScreenNow(wxRect(0, 0, 800, 500)), "update_busy");
        });
        timer.Start(50);
        log->entries.clear();
        // A monotonic clock for the real duration; the check's own clock stands still at kNow.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Check(), UpdateStatus::NoConnection);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        timer.Stop();
        ASSERT_EQ(log->entries.size(), 1u);
        EXPECT_EQ(log->entries[0].text, kNoConnection);
        EXPECT_LT(seconds, 20.0) << "the time limit ends a trickle";
        // The endless server fills the cap within a blink; the trickle runs into the time limit.
        if (kind == ServerReply::Kind::Trickle) {
            // The lower bound shows that the time limit ended the check, and not an early
            // connection error.
            EXPECT_GE(seconds, 9.0);
            EXPECT_TRUE(busyShown);
            // Ten seconds of a 50 ms timer; many fewer would mean the window froze.
            EXPECT_GE(ticks, 50);
            EXPECT_GE(paints, 20);
        }
    }
    // The frame is destroyed in TearDown, so it must not remain the application's top window.
    wxTheApp->SetTopWindow(nullptr);
}

} // namespace
