/*
 * Runs one blocking transfer on a fresh curl handle and turns its outcome into a result. Collect
 * gathers the body in a local Body and refuses data past the cap; HttpGet then checks overflow,
 * curl's code and the HTTP status in that order, and hands out the body when all three pass.
 */
#include "shell/httpget.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace {

struct Body {
    std::string text;
    std::size_t limit = 0;
    bool overflowed = false;
};

// Curl may call this many times per reply, so the limit is tested against the sum so far. With a
// limit of 65536 and 60000 bytes held, a block of 5536 still fits and one of 5537 ends the
// transfer.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user) {
    auto* body = static_cast<Body*>(user);
    const std::size_t bytes = size * count;
    if (body->text.size() + bytes > body->limit) {
        body->overflowed = true;
        return 0; // a short count makes curl stop the transfer
    }
    body->text.append(data, bytes);
    return bytes;
}

void InitCurlOnce() {
    // curl_global_init is not thread-safe; every caller passes through here first.
    static std::once_flag once;
    // The return value is not looked at; a failure to start shows up later as a null handle or a
    // failed transfer.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

HttpGetResult HttpGet(const std::string& url, const HttpGetLimits& limits) {
    InitCurlOnce();
    HttpGetResult result;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        result.error = "the transfer library could not start";
        return result;
    }
    Body body;
    body.limit = limits.maxBytes;
    const char* protocols = limits.allowPlainHttp ? "http,https" : "https";
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, limits.timeoutMilliseconds);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, limits.timeoutMilliseconds);
    // Signals for time-outs would reach other threads of the program.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // Lets curl give up early when the server announces too long a body. A reply without a length
    // is still held to the cap by Collect.
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    // Turns a status of 400 or above into a curl error, so such replies take the curl error branch
    // below.
    curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
    const CURLcode code = curl_easy_perform(handle);
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    // Must come before the test of curl's code: the short count from Collect also makes the
    // transfer fail, and curl's text would then speak of a write error instead of the size.
    if (body.overflowed) {
        result.error = "the reply is larger than " + std::to_string(limits.maxBytes) + " bytes";
    } else if (code != CURLE_OK) {
        result.error = curl_easy_strerror(code);
    } else if (status < 200 || status > 299) {
        // Without following redirects a 3xx arrives here; its body is no reply of the service.
        result.error = "the server answered with status " + std::to_string(status);
    } else {
        result.ok = true;
        result.body = std::move(body.text);
    }
    return result;
}
