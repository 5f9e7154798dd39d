/*
 * Opens the real about dialog and checks it from inside its modal loop. Each test hands a
 * ModalDriver a function that inspects the dialog and closes it, then calls the function that
 * shows the dialog. What the inspection finds is kept in locals of the test, because the dialog is
 * no longer there to ask once that call returns. The fixture swaps in a log target that counts
 * problems, so that trouble loading the page or its picture fails the tests that check the count.
 */
#include "modaldriver.h"
#include "shell/omapp.h"
#include "wholewindowgrab.h"
#include "window/aboutbox.h"
#include "windowharness.h"

#include <wx/button.h>
#include <wx/html/htmlcell.h>
#include <wx/log.h>

#include <cstdlib>
#include <string>

namespace {

// Counts what would have reached the user as an error.
class ErrorCounter : public wxLog {
public:
    int errors = 0;
    std::string last;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override {
        // Lower levels are more serious in wxLog, so this counts fatal errors, errors and warnings
        // and leaves out plain messages.
        if (level <= wxLOG_Warning) {
            ++errors;
            last = message.utf8_string();
        }
    }
};

class AboutBoxTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        log = new ErrorCounter;
        // SetActiveTarget hands back the former target without deleting it, so the fixture keeps
        // it for TearDown.
        before_ = wxLog::SetActiveTarget(log);
    }
    void TearDown() override {
        // The former target goes back first, so that wxLog does not hold a pointer to a deleted
        // object.
        wxLog::SetActiveTarget(before_);
        delete log;
        WindowTest::TearDown();
    }
    ErrorCounter* log = nullptr;

private:
    wxLog* before_ = nullptr;
};

// The picture arrived through the in-memory file system when the top of the page is painted in many
// colours, not the page's plain background.
bool ShowsPicture(const wxImage& shot) {
    // A point near the bottom left corner, taken as plain page background.
    const wxColour background = WindowTest::PixelAt(shot, 3, shot.GetHeight() - 3);
    int differing = 0, counted = 0;
    // Samples every fourth pixel in the middle half of the width, from 20 to 216 pixels down. A
    // shot 440 wide and at least 220 high gives 55 columns by 50 rows, 2750 points, of which more
    // than 2062 must differ.
    for (int y = 20; y < 220 && y < shot.GetHeight(); y += 4) {
        for (int x = shot.GetWidth() / 4; x < shot.GetWidth() * 3 / 4; x += 4, ++counted) {
            const wxColour c = WindowTest::PixelAt(shot, x, y);
            // Adds one when the three channel differences together exceed 60; 20 in each channel
            // is not enough.
            differing += std::abs(c.Red() - background.Red()) + std::abs(c.Green() - background.Green()) +
                             std::abs(c.Blue() - background.Blue()) >
                         60;
        }
    }
    return counted > 0 && differing > counted * 3 / 4;
}

// The first cell of the page that links to an address containing part.
const wxHtmlCell* FindLink(const wxHtmlCell* cell, const wxString& part) {
    for (; cell; cell = cell->GetNext()) {
        if (const wxHtmlLinkInfo* link = cell->GetLink(); link && link->GetHref().Contains(part)) return cell;
        // Goes into a cell's children before its next sibling, so the match is the first in page
        // order. A null cell ends the search with null.
        if (const wxHtmlCell* inside = FindLink(cell->GetFirstChild(), part)) return inside;
    }
    return nullptr;
}

TEST_F(AboutBoxTest, ShowsThePageWithItsPictureAndALinkClickReachesTheBrowser) {
    std::string title, page;
    wxSize htmlSize, minSize;
    bool pictureShown = false, closeIsDefault = false;
    ModalDriver driver([&](wxDialog* dialog) {
        Settle(200);
        title = dialog->GetTitle().utf8_string();
        auto* about = dynamic_cast<wxAboutDialog*>(dialog);
        ASSERT_TRUE(about);
        page = about->GetPage().utf8_string();
        MyHtmlWindow* html = about->GetHtmlWindow();
        EXPECT_EQ(html->GetName(), "htmlWindow");
        htmlSize = html->GetSize();
        minSize = html->GetMinSize();
        auto* close = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_CANCEL));
        closeIsDefault = close && close->GetLabel() == "Close" && dialog->GetDefaultItem() == close;

        pictureShown = ShowsPicture(Grab(html));
        SaveScreenshot(GrabWholeWindow(dialog), "about_box");

        const wxHtmlCell* link = FindLink(html->GetInternalRepresentation(), "page=home");
        ASSERT_TRUE(link) << page;
        // Cells give their place on the whole page, so the link's centre is converted to window
        // coordinates before it can be clicked.
        const wxPoint at = html->CalcScrolledPosition(
            wxPoint(link->GetAbsPos().x + link->GetWidth() / 2, link->GetAbsPos().y + link->GetHeight() / 2));
        if (at.y > html->GetClientSize().y - 5) {
            // Scroll takes scroll units rather than pixels, hence the division.
            html->Scroll(0, link->GetAbsPos().y / 10);
            Settle(100);
        }
        // Worked out again because scrolling moves the link within the window.
        const wxPoint shown = html->CalcScrolledPosition(
            wxPoint(link->GetAbsPos().x + link->GetWidth() / 2, link->GetAbsPos().y + link->GetHeight() / 2));
        Click(html, shown);
        Settle(100);
        // The credits below the links are reached by scrolling.
        html->Scroll(0, html->GetScrollRange(wxVERTICAL));
        Settle(150);
        SaveScreenshot(GrabWholeWindow(dialog), "about_box_credits");
        Key(WXK_ESCAPE);
    });
    // Blocks until the driver's function has closed the dialog with Escape.
    ShowAbout(App(), nullptr, omApp::GetTitle(App()));
    ASSERT_TRUE(driver.Ran());
    EXPECT_EQ(title, "About Orlimo Mirelle 2.0.8");
    EXPECT_NE(page.find("<center><b>Orlimo Mirelle 2.0.8</b></center>"), std::string::npos);
    EXPECT_NE(page.find("05 June 2011"), std::string::npos);
    EXPECT_TRUE(pictureShown);
    EXPECT_TRUE(closeIsDefault);
    // At least the picture's 1.1 x width by 2 x height.
    EXPECT_GE(minSize.x, 440);
    // The two limits fit a picture of 400 by 240: 1.1 x 400 = 440 and 2 x 240 = 480.
    EXPECT_GE(minSize.y, 480);
    EXPECT_GE(htmlSize.x, minSize.x);
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_TRUE(urls[0].StartsWith("https://")) << urls[0];
    EXPECT_TRUE(urls[0].Contains("visit.php?page=home&product=Mirelle_2")) << urls[0];
    // The browser gets a plain &lang=, although the page source spells that parameter with %6C.
    EXPECT_TRUE(urls[0].EndsWith("&lang=en_GB")) << urls[0];
    EXPECT_EQ(log->errors, 0) << log->last;
}

TEST_F(AboutBoxTest, OpensAgainWithoutAFileSystemErrorAndCloseEndsIt) {
    // The in-memory file system logs an error when a name is added twice, so a picture left behind
    // by one round would be counted in the next.
    for (int round = 0; round < 3; ++round) {
        bool pictureShown = false;
        ModalDriver driver([&](wxDialog* dialog) {
            Settle(150);
            auto* about = dynamic_cast<wxAboutDialog*>(dialog);
            ASSERT_TRUE(about);
            pictureShown = ShowsPicture(Grab(about->GetHtmlWindow()));
            wxWindow* close = dialog->FindWindow(wxID_CANCEL);
            Click(close, wxPoint(close->GetSize().x / 2, close->GetSize().y / 2));
        });
        ShowAboutBox(nullptr, "Orlimo Mirelle", "2.0.8", 3);
        EXPECT_TRUE(driver.Ran()) << round;
        EXPECT_TRUE(pictureShown) << round;
    }
    EXPECT_EQ(log->errors, 0) << log->last;
}

TEST_F(AboutBoxTest, ShowsInTheCurrentLanguage) {
    SetLanguage(FindLanguage("de_DE", false));
    std::string title, close, page;
    ModalDriver driver([&](wxDialog* dialog) {
        Settle(150);
        title = dialog->GetTitle().utf8_string();
        close = dialog->FindWindow(wxID_CANCEL)->GetLabel().utf8_string();
        page = dynamic_cast<wxAboutDialog*>(dialog)->GetPage().utf8_string();
        SaveScreenshot(GrabWholeWindow(dialog), "about_box_german");
        Key(WXK_ESCAPE);
    });
    ShowAboutBox(nullptr, "Orlimo Mirelle", "2.0.8", 3);
    ASSERT_TRUE(driver.Ran());
    // The literal is split because b and e are hex digits and would otherwise be read as part of
    // the \x9C escape. The same holds for the label below.
    EXPECT_EQ(title, "\xC3\x9C"
                     "ber Orlimo Mirelle 2.0.8");
    EXPECT_EQ(close, "Schlie\xC3\x9F"
                     "en");
    // German translates the link texts, so they stay centred, and the links ask for German pages.
    EXPECT_NE(page.find("<center><a href="), std::string::npos) << page;
    EXPECT_NE(page.find("&%6Cang=de_DE\">"), std::string::npos) << page;
}

} // namespace
