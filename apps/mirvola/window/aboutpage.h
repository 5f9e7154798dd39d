// The about box's page: one HTML text with the program's picture, name and version, release date,
// legal notice, links to the maker's pages and the credits of the libraries it uses.
#pragma once

#include <wx/colour.h>
#include <wx/string.h>

#include <functional>

// Credit flags of the about box.
constexpr int kCreditJpeg = 1;
constexpr int kCreditTiff = 2;

// The release's date as the build knows it ("Jun  5 2011": a blank pads a one-digit day).
extern const char* const kBuildDate;

struct AboutPageInputs {
    wxString title, version;
    // The page takes the colour of button faces so that it sits in the dialog in any theme.
    wxColour background;
    wxString htmlHead;
    wxString languageCode;
    std::function<wxString(const char* text)> translate;
    int creditFlags = 0;
    wxString homePageUrl, supportPageUrl;     // the service's pages, with the visit query
    wxString makerHomePage, makerSupportPage; // shown as addresses where the links are a table
    wxString toolkitSite;
    const char* buildDate = kBuildDate;
};

// The inputs of the running program: its language, theme colour, web addresses and build date.
AboutPageInputs CurrentAboutPageInputs(const wxString& title, const wxString& version, int creditFlags);
wxString BuildAboutPage(const AboutPageInputs& inputs);

// "05 June 2011" for "Jun  5 2011"; empty when the date does not read.
wxString ReleaseDateText(const char* buildDate);
// The year of the date; currentYear when it does not read.
int ReleaseYearOf(const char* buildDate, int currentYear);
int GetReleaseYear();

// The page writes "&lang=" in its links as "&%6Cang=", which the viewer does not take for a
// character entity; this gives the address as it was meant.
wxString LinkAddressOf(const wxString& href);
