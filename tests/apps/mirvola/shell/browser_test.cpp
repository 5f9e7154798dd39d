/*
 * Checks that a path with a leading slash becomes a percent-encoded file address with its slashes
 * kept, while web addresses and relative paths reach the browser as given.
 */
#include "shell/browser.h"
#include "shelltestapp.h"

namespace {

using BrowserTest = ShellTest;

TEST_F(BrowserTest, LocalPathsBecomeEncodedFileAddressesOthersPassUnchanged) {
    const std::pair<const char*, const char*> cases[] = {
        {"/Users/x/help/index.html", "file:///Users/x/help/index.html"},
        {"/tmp/a b#1 100%?.html", "file:///tmp/a%20b%231%20100%25%3f.html"},
        {"https://www.orlimo.invalid/support/?p=1#top", "https://www.orlimo.invalid/support/?p=1#top"},
        {"help/index.html", "help/index.html"},
    };
    for (const auto& [given, opened] : cases) {
        // Emptied so that each case sees its own address alone.
        urls.clear();
        OpenUrlInBrowser(given);
        ASSERT_EQ(urls.size(), 1u) << given;
        EXPECT_EQ(urls[0].utf8_string(), opened) << given;
    }
}

} // namespace
