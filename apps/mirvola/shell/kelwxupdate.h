// One question to the maker's web service whether a newer version exists: the query, the request and
// the reading of the reply's key=value lines. The reply comes from outside, so what it may make the
// program do is checked here (see AcceptedReplyPage).
#pragma once

#include "shell/httpget.h"

#include <wx/string.h>

#include <functional>
#include <optional>
#include <string>

enum class UpdateStatus { NoConnection = 0, ShortReply = 1, NoUpdate = 2, UpdateFound = 3 };

// Runs the request; the default waits for it on a worker thread while the window goes on painting.
using UpdateFetchFunction = std::function<HttpGetResult(const std::string& url, const HttpGetLimits& limits)>;

class KelWxUpdate {
public:
    KelWxUpdate(const wxString& product, const wxString& version, const wxString& build,
                const wxString& extra);

    // "product=...&version=...&build=...&platform=...&lang=..." without blanks, each value
    // percent-encoded.
    wxString Query() const;
    // The service's base address, "check.php?" and the query.
    wxString RequestUrl() const;
    // With noConnection set nothing is sent and the status is NoConnection.
    UpdateStatus Check(bool noConnection);
    // Reads a reply as the request would have returned it; a reply that never came is nullopt.
    UpdateStatus ReadReply(const std::optional<std::string>& reply);

    UpdateStatus GetStatus() const { return status_; }
    const wxString& GetLatestVersion() const { return latestVersion_; }
    const wxString& GetPage() const { return page_; }
    const wxString& GetFile() const { return file_; }
    const wxString& GetSize() const { return size_; }
    const wxString& GetInfo() const { return info_; }
    const wxString& GetUpgrade() const { return upgrade_; }

private:
    wxString latestVersion_, page_, file_, size_, info_, upgrade_;
    wxString product_, version_, build_, extra_;
    UpdateStatus status_ = UpdateStatus::NoConnection;
};

// The base address the check asks (WebServiceBase unless a test points it elsewhere).
wxString UpdateServiceBase();
// Points the check at another service; an empty text puts WebServiceBase back.
void SetUpdateServiceBase(const wxString& base);
// Installs the request (null puts the default back) and answers the one before.
UpdateFetchFunction SetUpdateFetchHook(UpdateFetchFunction hook);
// The limits of the check's request: 10 seconds, 64 KiB, http only where the base says http.
HttpGetLimits UpdateRequestLimits();

// Unreserved characters stay, every other byte of the UTF-8 text becomes %XX.
wxString PercentEncode(const wxString& text);
// The reply's page in the parser's normal form when it is an http or https address on the host of
// the service or of the downloads page; else nothing, and the downloads page is used instead.
std::optional<wxString> AcceptedReplyPage(const wxString& page, const wxString& serviceBase,
                                          const wxString& downloadsPage);
