// The about box: a modal dialog showing the generated about page, its picture served to the HTML
// viewer from the toolkit's in-memory file system, links opening in the browser.
#pragma once

#include <wx/dialog.h>
#include <wx/html/htmlwin.h>

class omApp;

class MyHtmlWindow : public wxHtmlWindow {
public:
    explicit MyHtmlWindow(wxWindow* parent);
    void OnLinkClicked(const wxHtmlLinkInfo& link) override;
};

class wxAboutDialog : public wxDialog {
public:
    wxAboutDialog(wxWindow* parent, const wxString& title, const wxString& version, int creditFlags);
    // Takes the picture back out of the in-memory file system.
    ~wxAboutDialog() override;
    MyHtmlWindow* GetHtmlWindow() const { return html_; }
    const wxString& GetPage() const { return page_; }

private:
    MyHtmlWindow* html_ = nullptr;
    wxString page_;
};

// Shows the box modally and removes it again.
void ShowAboutBox(wxWindow* parent, const wxString& title, const wxString& version, int creditFlags);
// What the program's About command runs: the app's short version and both library credits.
void ShowAbout(const omApp& app, wxWindow* parent, const wxString& title);
