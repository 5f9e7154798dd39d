/*
 * Checks the HTML text of the about page without opening a window. English gives a full set of
 * inputs, and a test changes just the fields it is about, builds the page through Page and
 * searches the text for exact pieces of markup. The helpers for link addresses and build dates are
 * also called directly, since the page shows their results only in part.
 */
#include "window/aboutpage.h"

#include <gtest/gtest.h>

#include <wx/datetime.h>

#include <string>

namespace {

// Leaves buildDate at its default, which is where the date 05 June 2011 on the page comes from.
AboutPageInputs English() {
    AboutPageInputs in;
    in.title = "Orlimo Mirelle";
    in.version = "2.0.8";
    // Three different components show up a swapped order: 239, 240, 241 must become eff0f1.
    in.background = wxColour(239, 240, 241);
    in.htmlHead = "<head></head>";
    in.languageCode = "en_GB";
    // Returns the text unchanged, as a language without translations would.
    in.translate = [](const char* text) { return wxString::FromUTF8(text); };
    in.creditFlags = kCreditJpeg | kCreditTiff;
    in.homePageUrl =
        "https://s.invalid/visit.php?page=home&product=Mirelle_2&platform=p&version=2.0.8&lang=en_GB";
    in.supportPageUrl = "https://s.invalid/visit.php?page=support&product=Mirelle_2&lang=en_GB";
    in.makerHomePage = "https://www.maker.invalid/";
    in.makerSupportPage = "https://www.maker.invalid/support/";
    in.toolkitSite = "https://www.wxwidgets.org/";
    return in;
}

// Converts to UTF-8 so the tests can search with plain std::string.
std::string Page(const AboutPageInputs& in) {
    return BuildAboutPage(in).utf8_string();
}

bool Has(const std::string& page, const std::string& part) {
    return page.find(part) != std::string::npos;
}

TEST(AboutPageTest, HoldsPictureTitleDateNoticeAndCreditsInOrder) {
    const std::string page = Page(English());
    const char* const parts[] = {
        "<html><head></head><body bgcolor=\"#eff0f1\">",
        "<center><img src=\"memory:about.png\"></center><br><br>",
        "<font size=+1><center><b>Orlimo Mirelle 2.0.8</b></center></font>",
        "<br><br><table><tr><td>Release date:</td><td>05 June 2011</td></tr></table>",
        "<br><br>Copyright 2011 Orlimo Mirelle. All rights reserved.",
        "<hr>This software uses wxWidgets. For more information go to: <a "
        "href=\"https://www.wxwidgets.org/\">https://www.wxwidgets.org/</a>",
        "<hr>This software is based in part on the work of the Independent JPEG Group",
        "<hr>This software uses LibTIFF which is:<br><br>Copyright (c) 1988-1997 Sam Leffler<br>",
        "</body></html>",
    };
    // Each search starts where the last piece was found, so a piece that stands too early in the
    // page is missed and the test fails. This is what checks the order.
    std::size_t at = 0;
    for (const char* part : parts) {
        const std::size_t found = page.find(part, at);
        ASSERT_NE(found, std::string::npos) << part << "\nin " << page;
        at = found;
    }
}

TEST(AboutPageTest, LinksCarryTheLanguageWithoutAnEntityTheViewerWouldRead) {
    const std::string page = Page(English());
    // In HTML &lang names an angle bracket, and the viewer could read it as that even without a
    // semicolon. The page therefore writes the letter l as %6C, and LinkAddressOf turns it back
    // when the address is needed.
    EXPECT_FALSE(Has(page, "&lang=")) << page;
    EXPECT_TRUE(Has(page,
                    "<center><a href=\"https://s.invalid/visit.php?page=home&product=Mirelle_2&platform=p&"
                    "version=2.0.8&%6Cang=en_GB\">Visit Website</a><br><br><a "
                    "href=\"https://s.invalid/visit.php?page=support&product=Mirelle_2&%6Cang=en_GB\">Get "
                    "Support</a></center>"))
        << page;
    EXPECT_EQ(LinkAddressOf("https://s.invalid/v?page=home&%6Cang=de_DE").utf8_string(),
              "https://s.invalid/v?page=home&lang=de_DE");
}

TEST(AboutPageTest, LinksAreCentredUnlessTheLanguageLacksTheirTranslation) {
    struct Case {
        const char* language;
        bool translatesGetSupport;
        bool centred;
    };
    // English needs no translation, so its links are centred. Other languages get centred links
    // when "Get Support" comes back translated, and otherwise a table of labels with the maker's
    // own addresses. "Visit Website" is never translated here and does not prevent centring.
    const Case cases[] = {
        {"en_GB", false, true}, {"de_DE", true, true}, {"de_DE", false, false}, {"ja_JP", false, false}};
    for (const Case& c : cases) {
        AboutPageInputs in = English();
        in.languageCode = c.language;
        const bool translates = c.translatesGetSupport;
        // Captures a copy of the flag, so the stored function does not depend on the loop
        // variable.
        in.translate = [translates](const char* text) {
            const std::string t = text;
            if (t == "Get Support" && translates) return wxString("Support erhalten");
            if (t == "Internet-site") return wxString("Webseite");
            return wxString::FromUTF8(text);
        };
        const std::string page = Page(in);
        EXPECT_EQ(Has(page, "<center><a href=\"https://s.invalid/visit.php?page=home"), c.centred)
            << c.language;
        EXPECT_EQ(Has(page,
                      "<table><tr><td>Webseite :</td><td><a href=\"https://www.maker.invalid/\">"
                      "https://www.maker.invalid/</a></td></tr><tr><td>Support :</td><td><a "
                      "href=\"https://www.maker.invalid/support/\">https://www.maker.invalid/support/</a>"
                      "</td></tr></table>"),
                  !c.centred)
            << c.language << "\n"
            << page;
    }
}

TEST(AboutPageTest, BackgroundHasTwoDigitsPerComponent) {
    // Small components need a leading zero: 10 is written 0a and 8 is written 08. The last case
    // has three different values: 53, 132 and 228 give 35, 84 and e4.
    const std::pair<wxColour, const char*> cases[] = {
        {wxColour(10, 10, 10), "#0a0a0a"},
        {wxColour(255, 8, 255), "#ff08ff"},
        {wxColour(0, 0, 0), "#000000"},
        {wxColour(53, 132, 228), "#3584e4"},
    };
    for (const auto& [colour, written] : cases) {
        AboutPageInputs in = English();
        in.background = colour;
        EXPECT_TRUE(Has(Page(in), std::string("<body bgcolor=\"") + written + "\">")) << written;
    }
}

TEST(AboutPageTest, CreditFlagsChooseTheLibraryCredits) {
    for (int flags = 0; flags < 4; ++flags) {
        AboutPageInputs in = English();
        in.creditFlags = flags;
        const std::string page = Page(in);
        EXPECT_EQ(Has(page, "Independent JPEG Group"), (flags & kCreditJpeg) != 0) << flags;
        EXPECT_EQ(Has(page, "LibTIFF"), (flags & kCreditTiff) != 0) << flags;
        // The toolkit's credit does not depend on the flags; with 0 it stands without the other
        // two.
        EXPECT_TRUE(Has(page, "wxWidgets")) << flags;
    }
}

TEST(AboutPageTest, BuildDatesReadOrFallBack) {
    const int thisYear = wxDateTime::Now().GetYear();
    struct Case {
        const char* date;
        const char* shown;
        int year;
    };
    // The dates have the form of the compiler's __DATE__, which pads a one-digit day with a space,
    // while the page shows it with a zero. June 31 has the right form but is no real day, so the
    // whole date is refused: the text is empty and the year is the fallback, not 2011.
    const Case cases[] = {
        {"Jun  5 2011", "05 June 2011", 2011},
        {"Dec 25 2020", "25 December 2020", 2020},
        {"Jun 31 2011", "", thisYear},
        {"yesterday", "", thisYear},
        {"", "", thisYear},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReleaseDateText(c.date).utf8_string(), c.shown) << c.date;
        EXPECT_EQ(ReleaseYearOf(c.date, thisYear), c.year) << c.date;
        AboutPageInputs in = English();
        in.buildDate = c.date;
        // Without a readable date the row stays on the page with an empty cell.
        EXPECT_TRUE(Has(Page(in), std::string("<td>Release date:</td><td>") + c.shown + "</td>")) << c.date;
    }
    EXPECT_EQ(GetReleaseYear(), 2011);
}

TEST(AboutPageTest, TextsAreShownAsTextNotMarkup) {
    AboutPageInputs in = English();
    // Holds the four characters that mean something in HTML. The ampersand must be replaced just
    // once, or &lt; would turn into &amp;lt; on the page.
    in.title = "A <b>&</b> \"B\"";
    const std::string page = Page(in);
    EXPECT_TRUE(Has(page, "<center><b>A &lt;b&gt;&amp;&lt;/b&gt; &quot;B&quot; 2.0.8</b></center>")) << page;
}

} // namespace
