// One bounded HTTP GET through libcurl, for the update check. The reply comes from a server the
// program does not control, so the exchange has a time limit and a size cap, follows no redirect and
// speaks only the schemes the caller allows.
#pragma once

#include <cstddef>
#include <string>

struct HttpGetLimits {
    // For the whole exchange, connecting included.
    long timeoutMilliseconds = 10000;
    // A longer body counts as a failure, not as a cut reply.
    std::size_t maxBytes = 64 * 1024;
    // Plain http only where the service's own address says http.
    bool allowPlainHttp = false;
};

struct HttpGetResult {
    // A complete 2xx reply within the limits was read.
    bool ok = false;
    std::string body;
    // Why it failed, for the log; empty when ok.
    std::string error;
};

// Safe to call from any thread; blocks for at most the time limit.
HttpGetResult HttpGet(const std::string& url, const HttpGetLimits& limits);
