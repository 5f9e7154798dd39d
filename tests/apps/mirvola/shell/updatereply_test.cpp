/*
 * Checks the update check from the transport up to the decision. The HttpGet tests talk to a
 * LocalHttpServer and look at what counts as a complete reply and when a request is cut off. The
 * UpdateReplyTest cases then cover parsing a reply, building the request query, filtering the page
 * address and choosing the request limits. The service address and the fetch hook are process-wide
 * and the fixture does not reset them, so a test that sets one has to clear it again before it
 * ends.
 */
#include "localhttpserver.h"
#include "shell/httpget.h"
#include "shell/kelwxupdate.h"
#include "shell/omapp.h"
#include "shelltestapp.h"

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// Limits for talking to the local server, which has no TLS and would otherwise be refused; tests
// override just the time or the size they care about.
HttpGetLimits PlainHttp(long timeoutMilliseconds = 5000, std::size_t maxBytes = 64 * 1024) {
    HttpGetLimits limits;
    limits.timeoutMilliseconds = timeoutMilliseconds;
    limits.maxBytes = maxBytes;
    limits.allowPlainHttp = true;
    return limits;
}

TEST(HttpGetTest, OnlyWholeSuccessfulRepliesWithinTheLimitsCount) {
    LocalHttpServer server;
    struct Case {
        const char* name;
        ServerReply reply;
        std::size_t maxBytes;
        bool ok;
    };
    // The failing statuses carry a body that would announce version 9, so a reply accepted despite
    // its status could not pass unnoticed. The cap is inclusive: 100 bytes pass with a cap of 100,
    // and 101 do not.
    const Case cases[] = {
        {"plain reply", {ServerReply::Kind::Whole, 200, "latestversion=2.1\n", ""}, 64 * 1024, true},
        {"exactly at the cap", {ServerReply::Kind::Whole, 200, std::string(100, 'a'), ""}, 100, true},
        {"one byte over the cap", {ServerReply::Kind::Whole, 200, std::string(101, 'a'), ""}, 100, false},
        {"not found", {ServerReply::Kind::Whole, 404, "latestversion=9\n", ""}, 64 * 1024, false},
        {"server error", {ServerReply::Kind::Whole, 500, "latestversion=9\n", ""}, 64 * 1024, false},
        {"redirect not followed",
         {ServerReply::Kind::Whole, 302, "latestversion=9\n", server.Base() + "elsewhere"},
         64 * 1024,
         false},
    };
    for (const Case& c : cases) {
        server.SetReply(c.reply);
        const HttpGetResult result = HttpGet(server.Base() + "check.php?a=1", PlainHttp(5000, c.maxBytes));
        EXPECT_EQ(result.ok, c.ok) << c.name << ": " << result.error;
        if (c.ok) {
            EXPECT_EQ(result.body, c.reply.body) << c.name;
        } else {
            // A failure has to come with a text that says why.
            EXPECT_FALSE(result.error.empty()) << c.name;
        }
    }
    // The redirect's target was never asked for.
    for (const std::string& target : server.Targets()) EXPECT_EQ(target, "/check.php?a=1");
}

TEST(HttpGetTest, TricklingEndlessAndSilentServersAreCutOff) {
    LocalHttpServer server;
    const ServerReply::Kind kinds[] = {ServerReply::Kind::Trickle, ServerReply::Kind::Endless,
                                       ServerReply::Kind::Silent};
    for (ServerReply::Kind kind : kinds) {
        // A new reply has status 200, so the kind alone makes these requests fail.
        ServerReply reply;
        reply.kind = kind;
        server.SetReply(reply);
        const Clock::time_point start = Clock::now();
        // Each kind meets the limit that suits it: endless data soon passes 64 KiB, while a byte
        // every few milliseconds stays far below that and, like silence, runs into the 600
        // milliseconds.
        const HttpGetResult result = HttpGet(server.Base(), PlainHttp(600, 64 * 1024));
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        EXPECT_FALSE(result.ok) << int(kind);
        // The part received before the cut is not handed out, so a caller cannot mistake it for a
        // full reply.
        EXPECT_TRUE(result.body.empty()) << int(kind);
        // The cap or the time limit ends it, not the server (which would go on for ever).
        EXPECT_LT(seconds, 5.0) << int(kind);
    }
}

TEST(HttpGetTest, PlainHttpIsRefusedUnlessAllowed) {
    LocalHttpServer server;
    server.SetReply({ServerReply::Kind::Whole, 200, "latestversion=2.1\n", ""});
    HttpGetLimits limits = PlainHttp();
    limits.allowPlainHttp = false;
    EXPECT_FALSE(HttpGet(server.Base(), limits).ok);
    // No target was recorded, so the refusal comes before a request is sent and not after the
    // reply.
    EXPECT_TRUE(server.Targets().empty());
    // Allowing plain HTTP does not open the way for other schemes such as local files.
    EXPECT_FALSE(HttpGet("file:///etc/hostname", PlainHttp()).ok);
}

TEST(HttpGetTest, NoServerIsAFailure) {
    int port = 0;
    {
        // The server lives only long enough to supply a port number, so the request after this
        // block goes to a port it no longer serves.
        LocalHttpServer gone;
        port = gone.Port();
    }
    const HttpGetResult result = HttpGet("http://127.0.0.1:" + std::to_string(port) + "/", PlainHttp());
    EXPECT_FALSE(result.ok);
}

class UpdateReplyTest : public ShellTest {};

TEST_F(UpdateReplyTest, RepliesAreReadLineByLineWithKeysInAnyCase) {
    struct Case {
        const char* reply;
        UpdateStatus status;
        const char* latest;
        const char* page;
        const char* info;
        const char* upgrade;
    };
    // A version that merely differs from 2.0.8 counts as an update, so 1.9 does too. Info lines
    // add up, each ending in a line feed, and an info line without a value adds an empty one. For
    // page the last line wins, and the value is what follows the first equals sign, so later ones
    // stay in it. A latestversion line without a value leaves the version empty and means no
    // update.
    const Case cases[] = {
        {"LatestVersion=2.0.8", UpdateStatus::NoUpdate, "2.0.8", "", "", ""},
        {"LATESTVERSION=2.0.8\r\n", UpdateStatus::NoUpdate, "2.0.8", "", "", ""},
        {"latestversion=2.1.0", UpdateStatus::UpdateFound, "2.1.0", "", "", ""},
        {"latestversion=1.9\n", UpdateStatus::UpdateFound, "1.9", "", "", ""},
        {"nothing of interest", UpdateStatus::NoUpdate, "", "", "", ""},
        {"info=a\ninfo=b\r\n\r\nlatestversion=3", UpdateStatus::UpdateFound, "3", "", "a\nb\n", ""},
        {"page=x?y=1\npage=http://h/p?q=1&r=2\nlatestversion=3", UpdateStatus::UpdateFound, "3",
         "http://h/p?q=1&r=2", "", ""},
        {"upgrade=^New version\nlatestversion", UpdateStatus::NoUpdate, "", "", "", "^New version"},
        {"info\ninfo=\nlatestversion=2.0.9", UpdateStatus::UpdateFound, "2.0.9", "", "\n\n", ""},
    };
    for (const Case& c : cases) {
        // A new object for each case, so info lines and versions of one reply cannot leak into the
        // next.
        KelWxUpdate update("Mirelle 2", "2.0.8", "B", "");
        EXPECT_EQ(update.ReadReply(std::string(c.reply)), c.status) << c.reply;
        EXPECT_EQ(update.GetLatestVersion().utf8_string(), c.latest) << c.reply;
        EXPECT_EQ(update.GetPage().utf8_string(), c.page) << c.reply;
        EXPECT_EQ(update.GetInfo().utf8_string(), c.info) << c.reply;
        EXPECT_EQ(update.GetUpgrade().utf8_string(), c.upgrade) << c.reply;
    }
}

TEST_F(UpdateReplyTest, EmptyAndShortRepliesAreNoRealReply) {
    // The length decides before the content is looked at: no reply or an empty one means no
    // connection, one to three characters are too short, and from four on the text is read. So
    // "a=b" is short and "a=bc" is a reply without news.
    const std::pair<std::optional<std::string>, UpdateStatus> cases[] = {
        {std::nullopt, UpdateStatus::NoConnection},     {std::string(), UpdateStatus::NoConnection},
        {std::string("O"), UpdateStatus::ShortReply},   {std::string("OK"), UpdateStatus::ShortReply},
        {std::string("a=b"), UpdateStatus::ShortReply}, {std::string("a=bc"), UpdateStatus::NoUpdate},
    };
    for (const auto& [reply, status] : cases) {
        KelWxUpdate update("Mirelle 2", "2.0.8", "B", "");
        EXPECT_EQ(update.ReadReply(reply), status) << (reply ? *reply : "(none)");
    }
}

TEST_F(UpdateReplyTest, TheRequestAsksCheckPhpWithTheQueryWithoutBlanks) {
    LocalHttpServer server;
    server.SetReply({ServerReply::Kind::Whole, 200, "latestversion=2.0.8\n", ""});
    SetUpdateServiceBase(wxString::FromUTF8(server.Base()));
    std::string error;
    // The hook still makes the real request and merely keeps the error text for the failure
    // message. It refers to a local variable, so it must be removed before this test returns.
    SetUpdateFetchHook([&error](const std::string& url, const HttpGetLimits& limits) {
        HttpGetResult result = HttpGet(url, limits);
        error = result.error + " for " + url;
        return result;
    });
    KelWxUpdate update("Mirelle 2", "2.0.8", "B 7", "");
    EXPECT_EQ(update.Check(false), UpdateStatus::NoUpdate) << error;
    // With true passed, the check ends without a connection. The count of one target below shows
    // that it never reached the server.
    KelWxUpdate offline("Mirelle 2", "2.0.8", "B 7", "");
    EXPECT_EQ(offline.Check(true), UpdateStatus::NoConnection);
    SetUpdateFetchHook(nullptr);
    SetUpdateServiceBase(wxString());
    const std::string platform = omApp::GetPlatformString().utf8_string();
    ASSERT_EQ(server.Targets().size(), 1u);
    // Blanks are removed rather than encoded, so "Mirelle 2" is sent as Mirelle2 and "B 7" as B7.
    EXPECT_EQ(server.Targets()[0],
              "/check.php?product=Mirelle2&version=2.0.8&build=B7&platform=" + platform + "&lang=en_GB");
}

TEST_F(UpdateReplyTest, QueryValuesArePercentEncoded) {
    // Letters, digits and the signs - . _ ~ stay as they are; other bytes become a percent sign
    // and two hex digits. Encoding works on UTF-8 bytes, so one accented letter gives two groups,
    // and a percent sign is itself encoded.
    const std::pair<const char*, const char*> cases[] = {
        {"Mirelle2", "Mirelle2"},
        {"2.0.8-rc_1~x", "2.0.8-rc_1~x"},
        {"a&lang=xx", "a%26lang%3Dxx"},
        {"x#y?z/w", "x%23y%3Fz%2Fw"},
        {"100%", "100%25"},
        {"\xC3\xA9", "%C3%A9"},
    };
    for (const auto& [given, encoded] : cases)
        EXPECT_EQ(PercentEncode(wxString::FromUTF8(given)).utf8_string(), encoded) << given;
    KelWxUpdate update("Mir elle&2", "2.0.8", "b=1", "");
    // The blank is dropped and the ampersand encoded, so a product name cannot start a parameter
    // of its own.
    EXPECT_TRUE(update.Query().StartsWith("product=Mirelle%262&version=2.0.8&build=b%3D1&platform="));
}

TEST_F(UpdateReplyTest, OnlyWebAddressesOnTheMakersHostsAreOpened) {
    const wxString base = "http://127.0.0.1:8123/svc/";
    const wxString downloads = "https://www.orlimo.invalid/downloads/";
    // The second value is the address expected back, or null for a refusal. The host has to equal
    // that of the service or the downloads address, ignoring case; scheme and port may differ, so
    // https without a port passes. The host is what follows an "@", and a longer name that merely
    // begins with a known host is another host. The accepted address has its scheme in lower case
    // and the host as given.
    const std::pair<const char*, const char*> cases[] = {
        {"http://127.0.0.1:8123/get?v=2.1", "http://127.0.0.1:8123/get?v=2.1"},
        {"https://127.0.0.1/get", "https://127.0.0.1/get"},
        {"HTTPS://WWW.ORLIMO.INVALID/new", "https://WWW.ORLIMO.INVALID/new"},
        {"https://www.orlimo.invalid/a b", nullptr},
        {"https://evil.example/get", nullptr},
        {"https://127.0.0.1.evil.example/get", nullptr},
        {"https://127.0.0.1@evil.example/get", nullptr},
        {"https://www.orlimo.invalid:pw@evil.example/", nullptr},
        {"/etc/passwd", nullptr},
        {"file:///etc/passwd", nullptr},
        {"ftp://127.0.0.1/get", nullptr},
        {"javascript:alert(1)", nullptr},
        {"x?y=1", nullptr},
        {"", nullptr},
    };
    for (const auto& [page, opened] : cases) {
        const std::optional<wxString> accepted = AcceptedReplyPage(wxString::FromUTF8(page), base, downloads);
        if (opened) {
            ASSERT_TRUE(accepted) << page;
            EXPECT_EQ(accepted->utf8_string(), opened) << page;
        } else {
            // The text after the assertion is evaluated only when it fails, which is when accepted
            // holds a value, so an empty optional is not read here.
            EXPECT_FALSE(accepted) << page << " gave " << accepted->utf8_string();
        }
    }
}

TEST_F(UpdateReplyTest, TheRequestLimitsFollowTheServiceAddress) {
    // The defaults are ten seconds and 64 KiB, whatever the address.
    EXPECT_EQ(UpdateRequestLimits().timeoutMilliseconds, 10000);
    EXPECT_EQ(UpdateRequestLimits().maxBytes, 64u * 1024u);
    // Plain HTTP follows the scheme of the address in force at the moment of the call: an https
    // service forbids it and an http one allows it.
    SetUpdateServiceBase("https://127.0.0.1:1/");
    EXPECT_FALSE(UpdateRequestLimits().allowPlainHttp);
    SetUpdateServiceBase("http://127.0.0.1:1/");
    EXPECT_TRUE(UpdateRequestLimits().allowPlainHttp);
    SetUpdateServiceBase(wxString());
}

} // namespace
