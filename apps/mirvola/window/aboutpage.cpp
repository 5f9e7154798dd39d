/*
 * Turns a set of inputs into the about box's HTML text and reads the build date for it.
 * CurrentAboutPageInputs collects language, colour and addresses from the running program;
 * BuildAboutPage then works from those inputs alone, except that an unreadable date makes it take
 * the current year. Visible texts pass through Escaped and addresses through Link, while the head
 * is inserted as markup. The page's last step respells one query parameter, and LinkAddressOf must
 * undo exactly that when a link is clicked.
 */
#include "window/aboutpage.h"

#include "common/translation.h"
#include "shell/deployment.h"
#include "shell/producttable.h"

#include <wx/datetime.h>
#include <wx/settings.h>

// A const at namespace scope would be private to this file; the header's extern declaration gives
// it external linkage, so the header has to be included above.
const char* const kBuildDate = "Jun  5 2011";

namespace {

constexpr const char* kToolkitSite = "https://www.wxwidgets.org/";
constexpr const char* kTiffNotice[] = {"Copyright (c) 1988-1997 Sam Leffler",
                                       "Copyright (c) 1991-1997 Silicon Graphics, Inc."};

bool ParseBuildDate(const char* buildDate, wxDateTime* date) {
    if (!buildDate) return false;
    wxString text = wxString::FromUTF8(buildDate);
    // The compiler pads a one-digit day with a blank.
    while (text.Replace("  ", " ")) {
    }
    wxString::const_iterator end;
    // ParseFormat also succeeds when it stops early, so the end is compared too: "Jun  5 2011"
    // reads, the same text with something after the year does not.
    return date->ParseFormat(text, "%b %d %Y", wxDateTime(), &end) && end == text.end();
}

// Texts of the page go in as text, never as markup.
wxString Escaped(const wxString& text) {
    // Built character by character, so the "&" of an entity just written is not escaped a second
    // time.
    wxString result;
    for (wxUniChar c : text) {
        if (c == '&')
            result += "&amp;";
        else if (c == '<')
            result += "&lt;";
        else if (c == '>')
            result += "&gt;";
        else if (c == '"')
            result += "&quot;";
        else
            result += c;
    }
    return result;
}

wxString Link(const wxString& address, const wxString& text) {
    wxString href = address;
    // A quote would end the attribute early. Ampersands stay as they are, which is why
    // BuildAboutPage must treat "&lang=" at its end.
    href.Replace("\"", "%22");
    return "<a href=\"" + href + "\">" + Escaped(text) + "</a>";
}

} // namespace

wxString ReleaseDateText(const char* buildDate) {
    wxDateTime date;
    if (!ParseBuildDate(buildDate, &date)) return wxString();
    return date.Format("%d %B %Y");
}

int ReleaseYearOf(const char* buildDate, int currentYear) {
    wxDateTime date;
    // "Jun  5 2011" gives 2011 whatever the current year; a null or unreadable date gives
    // currentYear.
    return ParseBuildDate(buildDate, &date) ? date.GetYear() : currentYear;
}

int GetReleaseYear() {
    return ReleaseYearOf(kBuildDate, wxDateTime::Now().GetYear());
}

AboutPageInputs CurrentAboutPageInputs(const wxString& title, const wxString& version, int creditFlags) {
    // buildDate is not set below, so it keeps its default, kBuildDate.
    AboutPageInputs inputs;
    inputs.title = title;
    inputs.version = version;
    inputs.background = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    inputs.htmlHead = wxString::FromUTF8(GetHtmlHead());
    inputs.languageCode = wxString::FromUTF8(GetLanguageCode(LANGUAGE_CURRENT));
    inputs.translate = [](const char* text) { return wxString::FromUTF8(Translate(text)); };
    inputs.creditFlags = creditFlags;
    inputs.homePageUrl = GetHomePageUrl(PRODUCT_SELF);
    inputs.supportPageUrl = GetSupportPageUrl(PRODUCT_SELF);
    inputs.makerHomePage = wxString::FromUTF8(MakerHomePage);
    inputs.makerSupportPage = wxString::FromUTF8(MakerSupportPage);
    inputs.toolkitSite = kToolkitSite;
    return inputs;
}

wxString BuildAboutPage(const AboutPageInputs& in) {
    const auto tr = [&in](const char* text) { return in.translate(text); };
    const wxColour& bg = in.background;
    // The head goes in unescaped, so the input must be valid markup.
    wxString page = "<html>" + in.htmlHead;
    // Two hex digits for each part, zero padded: 240, 240, 240 gives "#f0f0f0", and 5 gives "05"
    // rather than a digit short.
    page += wxString::Format("<body bgcolor=\"#%02x%02x%02x\">", bg.Red(), bg.Green(), bg.Blue());
    page += "<center><img src=\"memory:about.png\"></center><br><br>";
    page += "<font size=+1>";
    page += "<center><b>" + Escaped(in.title + " " + in.version) + "</b></center>";
    page += "</font>";

    page += "<br><br><table><tr><td>" + Escaped(tr("Release date:")) + "</td><td>" +
            Escaped(ReleaseDateText(in.buildDate)) + "</td></tr></table>";

    const int year = ReleaseYearOf(in.buildDate, wxDateTime::Now().GetYear());
    // A translation must keep %d before %s, because the arguments are passed in that order.
    // Escaping comes after formatting, so the title is covered as well.
    page +=
        "<br><br>" + Escaped(wxString::Format(tr("Copyright %d %s. All rights reserved."), year, in.title));

    page += "<br><br>";
    // English needs no translation, so its unchanged "Get Support" proves nothing and the code is
    // tested first. For "de_DE", a text that comes back unchanged means there is no translation,
    // and the table with the maker's addresses is used instead of the two captioned links.
    const bool centred = in.languageCode.StartsWith("en") || tr("Get Support") != "Get Support";
    if (centred) {
        page += "<center>" + Link(in.homePageUrl, tr("Visit Website")) + "<br><br>" +
                Link(in.supportPageUrl, tr("Get Support")) + "</center>";
    } else {
        page += "<table>";
        page += "<tr><td>" + Escaped(wxString::Format("%s :", tr("Internet-site"))) + "</td><td>" +
                Link(in.makerHomePage, in.makerHomePage) + "</td></tr>";
        page += "<tr><td>" + Escaped(wxString::Format("%s :", tr("Support"))) + "</td><td>" +
                Link(in.makerSupportPage, in.makerSupportPage) + "</td></tr>";
        page += "</table>";
    }

    page += "<hr>" + Escaped(tr("This software uses wxWidgets. For more information go to:")) + " " +
            Link(in.toolkitSite, in.toolkitSite);
    // The flags are single bits tested separately, so 3 shows both credits and 0 neither.
    if (in.creditFlags & kCreditJpeg)
        page +=
            "<hr>" + Escaped(tr("This software is based in part on the work of the Independent JPEG Group"));
    if (in.creditFlags & kCreditTiff)
        page += "<hr>" + Escaped(tr("This software uses LibTIFF which is:")) + "<br><br>" +
                Escaped(kTiffNotice[0]) + "<br>" + Escaped(kTiffNotice[1]);
    page += "</body></html>";
    // Done on the finished page so that it reaches the links added above. "%6C" is the URL escape
    // of "l", so the address keeps its meaning: "&lang=en" becomes "&%6Cang=en".
    page.Replace("&lang=", "&%6Cang=");
    return page;
}

wxString LinkAddressOf(const wxString& href) {
    wxString address = href;
    // An address without the respelled parameter comes back unchanged.
    address.Replace("&%6Cang=", "&lang=");
    return address;
}
