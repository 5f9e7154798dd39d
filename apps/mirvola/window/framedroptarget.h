// Files dropped on the main window open the first of them, once the application has that window.
#pragma once

#include <wx/dnd.h>

class MainFrameApp;

class FrameDropTarget : public wxFileDropTarget {
public:
    explicit FrameDropTarget(MainFrameApp& app) : app_(app) {}
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;

private:
    MainFrameApp& app_;
};
