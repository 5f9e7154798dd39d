/*
 * Asks the update service for the latest version and reads its answer of key=value lines. Check
 * builds the request address, fetches it through the hook if one is set, otherwise with HttpGet
 * inside RunKeepingWindowsAlive, and passes the body to ReadReply, which fills the fields and sets
 * the status. The service base and the hook are statics shared by the whole program; changing the
 * base alters the request address and also whether plain http is allowed. ReadReply stores a page
 * address as received, and AcceptedReplyPage is the separate step that vets one.
 */
#include "shell/kelwxupdate.h"

#include "common/translation.h"
#include "shell/deployment.h"
#include "shell/omapp.h"
#include "shell/responsivewait.h"

#include <curl/curl.h>

#include <memory>

namespace {

constexpr std::size_t kShortReplyLength = 3;

wxString& BaseOverride() {
    static wxString base;
    return base;
}

UpdateFetchFunction& FetchHook() {
    static UpdateFetchFunction hook;
    return hook;
}

HttpGetResult FetchKeepingWindowsAlive(const std::string& url, const HttpGetLimits& limits) {
    HttpGetResult result;
    // The lambda writes to a local by reference, so the call has to be finished before this
    // function returns.
    RunKeepingWindowsAlive([&] { result = HttpGet(url, limits); });
    return result;
}

wxString FromReplyBytes(const std::string& bytes) {
    // The service writes UTF-8; anything else is read byte for byte rather than dropped.
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    // FromUTF8 gives an empty text for malformed input, so empty text from non-empty bytes means
    // the decoding failed. A lone byte E9 then comes out as U+00E9.
    if (text.empty() && !bytes.empty()) text = wxString::From8BitData(bytes.data(), bytes.size());
    return text;
}

wxString WithoutBlanks(const wxString& text) {
    wxString result = text;
    result.Replace(" ", "");
    return result;
}

using CurlUrl = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

// Gives no value when the address lacks the part. Curl allocates the text, so it is copied and
// then released with curl_free, not with delete or free.
std::optional<std::string> UrlPart(CURLU* url, CURLUPart part) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK || !text) return std::nullopt;
    std::string value(text);
    curl_free(text);
    return value;
}

// The parsed address, or nullptr when the parser refuses it (blanks, control characters, no scheme).
CurlUrl ParseUrl(const wxString& address) {
    // A failed allocation gives the same null as a refused address, so callers need a single test.
    CurlUrl url(curl_url(), curl_url_cleanup);
    if (!url) return url;
    const wxScopedCharBuffer utf8 = address.utf8_str();
    if (curl_url_set(url.get(), CURLUPART_URL, utf8.data(), 0) != CURLUE_OK) url.reset();
    return url;
}

std::optional<std::string> HostOf(const wxString& address) {
    CurlUrl url = ParseUrl(address);
    return url ? UrlPart(url.get(), CURLUPART_HOST) : std::nullopt;
}

bool SameHost(const std::string& a, const std::optional<std::string>& b) {
    // Host names are compared without regard to case, and a missing second host matches nothing.
    return b && wxString::FromUTF8(a).IsSameAs(wxString::FromUTF8(*b), false);
}

} // namespace

KelWxUpdate::KelWxUpdate(const wxString& product, const wxString& version, const wxString& build,
                         const wxString& extra)
    : product_(product), version_(version), build_(build), extra_(extra) {}

wxString KelWxUpdate::Query() const {
    const wxString values[] = {product_, version_, build_, omApp::GetPlatformString(),
                               wxString::FromUTF8(GetLanguageCode(LANGUAGE_CURRENT))};
    // Paired with values by index, so both arrays must keep the same order and length, which is
    // also the count in the loop.
    const char* const names[] = {"product", "version", "build", "platform", "lang"};
    wxString query;
    for (int i = 0; i < 5; ++i) {
        if (i) query += "&";
        // Blanks are dropped before encoding: "Photo Tool" is sent as PhotoTool, not as
        // Photo%20Tool. Encoding keeps an & or = inside a value from splitting the query.
        query += wxString(names[i]) + "=" + PercentEncode(WithoutBlanks(values[i]));
    }
    return query;
}

wxString KelWxUpdate::RequestUrl() const {
    return UpdateServiceBase() + "check.php?" + Query();
}

UpdateStatus KelWxUpdate::Check(bool noConnection) {
    status_ = UpdateStatus::NoConnection;
    if (noConnection) return status_;
    const std::string url = RequestUrl().utf8_string();
    const UpdateFetchFunction& fetch = FetchHook();
    const HttpGetResult result =
        fetch ? fetch(url, UpdateRequestLimits()) : FetchKeepingWindowsAlive(url, UpdateRequestLimits());
    // Every failed fetch, whatever its error text, reaches ReadReply as no reply and ends as
    // NoConnection.
    return ReadReply(result.ok ? std::optional<std::string>(result.body) : std::nullopt);
}

UpdateStatus KelWxUpdate::ReadReply(const std::optional<std::string>& reply) {
    status_ = UpdateStatus::NoConnection;
    if (!reply || reply->empty()) return status_;
    // Counted in raw bytes before decoding, so a line break counts too: "no" with CR and LF has
    // four bytes and is read as lines.
    if (reply->size() <= kShortReplyLength) {
        status_ = UpdateStatus::ShortReply;
        return status_;
    }
    const wxString text = FromReplyBytes(*reply);
    wxString line;
    auto take = [this](const wxString& whole) {
        const int equals = whole.Find('=');
        const wxString key = equals == wxNOT_FOUND ? whole : whole.Left(equals);
        const wxString value = equals == wxNOT_FOUND ? wxString() : whole.Mid(equals + 1);
        if (key.IsSameAs("latestversion", false))
            latestVersion_ = value;
        else if (key.IsSameAs("page", false))
            page_ = value;
        else if (key.IsSameAs("file", false))
            file_ = value;
        else if (key.IsSameAs("size", false))
            size_ = value;
        else if (key.IsSameAs("upgrade", false))
            upgrade_ = value;
        else if (key.IsSameAs("info", false))
            info_ += value + "\n";
    };
    for (wxUniChar c : text) {
        // CR and LF each end a line; the empty line between them in a CRLF pair is skipped.
        if (c == '\r' || c == '\n') {
            if (!line.empty()) take(line);
            line.clear();
        } else {
            line += c;
        }
    }
    // The last line may lack a line break and would be lost without this.
    if (!line.empty()) take(line);
    status_ = UpdateStatus::NoUpdate;
    // The versions are compared for difference, not for order. A reply without a latest version
    // counts as no update.
    if (!latestVersion_.empty() && !latestVersion_.IsSameAs(version_, false))
        status_ = UpdateStatus::UpdateFound;
    return status_;
}

wxString UpdateServiceBase() {
    return BaseOverride().empty() ? wxString::FromUTF8(WebServiceBase) : BaseOverride();
}

void SetUpdateServiceBase(const wxString& base) {
    BaseOverride() = base;
}

UpdateFetchFunction SetUpdateFetchHook(UpdateFetchFunction hook) {
    // The old hook is moved out before the new one goes in, so the caller can put it back later.
    UpdateFetchFunction before = std::move(FetchHook());
    FetchHook() = std::move(hook);
    return before;
}

HttpGetLimits UpdateRequestLimits() {
    HttpGetLimits limits;
    limits.timeoutMilliseconds = 10000;
    limits.maxBytes = 64 * 1024;
    // Follows the base in force at the moment of the call, so an override must be set before the
    // limits are asked for.
    limits.allowPlainHttp = UpdateServiceBase().Lower().StartsWith("http:");
    return limits;
}

wxString PercentEncode(const wxString& text) {
    static const char kHex[] = "0123456789ABCDEF";
    // Works on UTF-8 bytes, not characters, so one character can give several escapes: U+00E9
    // becomes %C3%A9. For a plus sign, byte 2B, the upper half gives 2 and the lower half B,
    // making %2B.
    const wxScopedCharBuffer utf8 = text.utf8_str();
    std::string encoded;
    for (std::size_t i = 0; i < utf8.length(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8.data()[i]);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 15];
        }
    }
    return wxString::FromUTF8(encoded);
}

std::optional<wxString> AcceptedReplyPage(const wxString& page, const wxString& serviceBase,
                                          const wxString& downloadsPage) {
    CurlUrl url = ParseUrl(page);
    if (!url) return std::nullopt;
    const std::optional<std::string> scheme = UrlPart(url.get(), CURLUPART_SCHEME);
    const std::optional<std::string> host = UrlPart(url.get(), CURLUPART_HOST);
    if (!scheme || !host || (*scheme != "http" && *scheme != "https")) return std::nullopt;
    // A user part can make an address read as the service's while it leads elsewhere.
    if (UrlPart(url.get(), CURLUPART_USER)) return std::nullopt;
    // One match is enough: the host may be that of the service or that of the downloads page. A
    // base address that cannot be parsed has no host and so matches nothing.
    if (!SameHost(*host, HostOf(serviceBase)) && !SameHost(*host, HostOf(downloadsPage))) return std::nullopt;
    const std::optional<std::string> normal = UrlPart(url.get(), CURLUPART_URL);
    if (!normal) return std::nullopt;
    // Answers the address as put together again by the parser that checked it, so what the caller
    // opens is what was examined, not the raw text of the reply.
    return wxString::FromUTF8(*normal);
}
