/*
 * Runs the update check a user starts and the two start-up prompts, and keeps their schedule in
 * the settings. CheckForUpdates asks the service, records the time and any upgrade text, then
 * reports the status or offers the download page. PeriodicUpdateCheck works at start-up: it may
 * ask whether to check, and otherwise may show the upgrade text an earlier check stored. The paths
 * meet only in the settings and in one replaceable clock, from which all stored times and
 * comparisons come.
 */
#include "shell/updatecheck.h"

#include "common/translation.h"
#include "shell/browser.h"
#include "shell/deployment.h"
#include "shell/messagebox.h"
#include "shell/omapp.h"
#include "shell/producttable.h"
#include "shell/settingskeys.h"
#include "shell/updatedialog.h"

#include <wx/app.h>
#include <wx/busyinfo.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <ctime>
#include <memory>
#include <string>

namespace {

constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kAskAgainAfter = 24 * kHour;
// Eleven days from the run that finds no date; the next constant is 109 days from one showing to
// the following one. Both must stay below kUpgradeNoticeHorizon, or a date just scheduled would
// count as due at once.
constexpr std::int64_t kFirstUpgradeNotice = 264 * kHour;
constexpr std::int64_t kNextUpgradeNotice = 2616 * kHour;
// A stored date further ahead than this cannot come from the schedule (a clock set wrong, a copied
// settings file) and would silence the notice for years.
constexpr std::int64_t kUpgradeNoticeHorizon = 3600 * kHour;

// A function-local static, so it exists from its first use. An empty function means the system's
// time.
UpdateClock& Clock() {
    static UpdateClock clock;
    return clock;
}

wxString ApplicationName() {
    return wxTheApp ? wxTheApp->GetAppName() : wxString();
}

void WriteSeconds(const char* key, std::int64_t seconds) {
    omApp::WriteString(omApp::GetUpdateDomain(), key, wxString::FromUTF8(std::to_string(seconds)), false);
}

wxString Tr(const char* text) {
    return wxString::FromUTF8(Translate(text));
}

// Without details a plain question box does; with them the dialog is needed. The box answers with
// the flag wxYES and the dialog with the id wxID_YES, and the two values must not be mixed up.
bool OfferUpdate(const KelWxUpdate& update) {
    const wxString message = Tr("An update has been found.\n\nDo you want to go to the download page?");
    if (update.GetInfo().empty()) return AskYesNo(message, wxString());
    omUpdateDialog dialog(message, update.GetInfo());
    return dialog.ShowModal() == wxID_YES;
}

} // namespace

UpdateClock SetUpdateClock(UpdateClock clock) {
    // The moved-from function is left in an unspecified state, so the next line must give it a
    // value before anything reads the clock.
    UpdateClock before = std::move(Clock());
    Clock() = std::move(clock);
    return before;
}

std::int64_t UpdateClockNow() {
    return Clock() ? Clock()() : static_cast<std::int64_t>(std::time(nullptr));
}

UpdateStatus CheckForUpdates(const wxString& productName, const wxString& version, const wxString& build) {
    KelWxUpdate update(productName, version, build, wxString());
    {
        // Input is shut off before the busy information goes up, so that it alone stays enabled.
        const wxWindowDisabler noInput;
        wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
        // As plain text: a translation may hold characters that markup would take.
        const wxBusyInfo busy(wxBusyInfoFlags().Parent(top).Text(Tr("Checking for updates...")));
        update.Check(false);
    }
    // The block has ended by now: the busy window went first, then the other windows took input
    // again, so the messages below don't appear over a shut-off program.
    const UpdateStatus status = update.GetStatus();
    // A ShortReply leaves the old date in place, so that attempt doesn't hold back the start-up
    // question.
    if (status != UpdateStatus::ShortReply) WriteSeconds(SettingsKey::LastCheckForUpdate, UpdateClockNow());
    // An empty upgrade text doesn't wipe a notice stored earlier; ShowUpgradeInfo reads it from
    // the settings in this or a later run.
    if (!update.GetUpgrade().empty() && update.GetUpgrade() != omApp::ReadUpgradeInfo())
        omApp::WriteUpgradeInfo(update.GetUpgrade());

    switch (status) {
    case UpdateStatus::NoConnection:
    case UpdateStatus::ShortReply:
        // The translation is passed as an argument, so a percent sign in it is not read as a
        // format.
        wxLogError("%s", Tr("Unable to connect to the server."));
        break;
    case UpdateStatus::NoUpdate:
        wxLogMessage("%s", Tr("There are no updates."));
        break;
    case UpdateStatus::UpdateFound:
        if (OfferUpdate(update)) {
            // The reply chooses the page only within the maker's own hosts.
            const std::optional<wxString> page =
                AcceptedReplyPage(update.GetPage(), UpdateServiceBase(), wxString::FromUTF8(DownloadsPage));
            OpenUrlInBrowser(page ? *page : wxString::FromUTF8(DownloadsPage));
        }
        break;
    }
    return status;
}

bool AskYesNo(const wxString& text, const wxString& caption) {
    const wxString title = caption.empty() ? ApplicationName() : caption;
    return ShowMessageBox(text, title, wxYES_NO | wxICON_QUESTION) == wxYES;
}

int AskToCheckForUpdates(int intervalHours) {
    const std::int64_t now = UpdateClockNow();
    const std::int64_t sinceAsked = now - omApp::ReadLastAskedCheckForUpdate();
    // A stored time later than now, as after the clock was set back, gives a negative difference
    // and doesn't suppress the question.
    if (sinceAsked > 0 && sinceAsked < kAskAgainAfter) return 0;
    const std::int64_t lastCheck = omApp::ReadLastCheckForUpdate();
    const std::int64_t sinceCheck = now - lastCheck;
    // With intervalHours 168, a check 144 hours ago returns 0 here and one 170 hours ago goes on
    // to the question. A last check of 0 means none is stored.
    if (lastCheck != 0 && sinceCheck > 0 && sinceCheck < std::int64_t(intervalHours) * kHour) return 0;
    // Written before the box opens, so the question counts as asked whatever the answer, and even
    // if the program ends while the box is up.
    WriteSeconds(SettingsKey::LastAskedCheckForUpdate, now);
    const int answer = ShowMessageBox(Tr("Do you want to check if there's a newer version available?"),
                                      ApplicationName(), wxYES_NO | wxICON_QUESTION);
    return answer == wxYES ? 2 : 1;
}

int PeriodicUpdateCheck(int intervalHours) {
    const int asked = AskToCheckForUpdates(intervalHours);
    // Evaluated before the return below because it also schedules the first notice when no date is
    // stored; that must happen even in a run that asks the question.
    const bool due = UpgradeInfoDue();
    if (asked != 0) return asked;
    if (due) ShowUpgradeInfo();
    return 0;
}

bool UpgradeInfoDue() {
    const std::int64_t now = UpdateClockNow();
    const std::int64_t date = omApp::ReadUpgradeData();
    if (date == 0) {
        omApp::WriteUpgradeData(now + kFirstUpgradeNotice);
        return false;
    }
    // A date 2616 hours ahead waits; one 4000 hours ahead is past the horizon and counts as due,
    // and showing the notice then writes a sensible date.
    return now > date || date - now > kUpgradeNoticeHorizon;
}

bool ShowUpgradeInfo() {
    wxString text = omApp::ReadUpgradeInfo();
    // Nothing to show, and the date stays as it is, so a text that arrives later is shown at the
    // next due start.
    if (text.empty() || text == "_") return false;
    // "^" marks a plain statement with only OK, "?" a text that already ends in its own question;
    // without a mark the standard question is added below. Reading the first character relies on
    // the empty test above.
    const wxUniChar kind = text[0];
    // Only the leading mark selects the kind; question marks inside the text stay.
    if (kind == '^' || kind == '?') text.erase(0, 1);
    if (kind != '^' && kind != '?')
        text += "\n\nWould you like to visit our website for more information or a trial version?";
    const wxString title = wxString::Format("%s Upgrade Information", ApplicationName());
    if (kind == '^') {
        ShowMessageBox(text, title, wxOK | wxICON_INFORMATION);
    } else if (ShowMessageBox(text, title, wxYES_NO | wxICON_QUESTION) == wxYES) {
        OpenUpgradePage(PRODUCT_SELF);
    }
    omApp::WriteUpgradeData(UpdateClockNow() + kNextUpgradeNotice);
    return true;
}
