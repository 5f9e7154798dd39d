// The update check as the user meets it: the check from the Help menu with its busy information and
// its messages, the question at start-up whether to check, and the upgrade notice an earlier reply
// left in the settings. Every time is whole seconds since 1970 from a clock tests can replace.
#pragma once

#include "shell/kelwxupdate.h"

#include <wx/string.h>

#include <cstdint>
#include <functional>

using UpdateClock = std::function<std::int64_t()>;
// Installs the clock (null puts the system's back) and answers the one before.
UpdateClock SetUpdateClock(UpdateClock clock);
std::int64_t UpdateClockNow();

// What Help > Check for Updates runs. Answers the check's status.
UpdateStatus CheckForUpdates(const wxString& productName, const wxString& version, const wxString& build);

// A centred question box with Yes and No; an empty caption gives the application's name. True for Yes.
bool AskYesNo(const wxString& text, const wxString& caption);

// 0 when nothing was asked (asked within a day, or checked within intervalHours), else 1 for No
// and 2 for Yes.
int AskToCheckForUpdates(int intervalHours);
// The start-up rule: asks as above, and when nothing was asked shows a due upgrade notice. 2 means
// the user wants a check now.
int PeriodicUpdateCheck(int intervalHours);

// Whether the stored upgrade notice is due; without a stored date it schedules the first showing.
bool UpgradeInfoDue();
// Shows the stored notice, if there is one, and schedules the next showing.
bool ShowUpgradeInfo();
