// The main window's toolbar: Open, Save, Undo, Redo, Help and About with the built-in pictures scaled
// to the toolbar's picture size, labels under them from 17 pixels up.
#pragma once

#include "image/types.h"

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/toolbar.h>

class wxFrame;

class nyToolBar : public wxToolBar {
public:
    nyToolBar(wxWindow* parent, int bitmapSize);

    using wxToolBar::AddTool;
    wxToolBarToolBase* AddTool(int id, const wxString& label, const wxBitmap& picture,
                               const wxString& tooltip, wxItemKind kind);
    // The toolkit's stock cyan asks for the system's button-face colour.
    bool SetBackgroundColour(const wxColour& colour) override;
    bool ToolsAdded() const { return toolsAdded_; }

private:
    bool toolsAdded_ = false;
};

class ToolBar : public nyToolBar {
public:
    ToolBar(wxFrame* frame, int bitmapSize);
};

// Gives the frame a new toolbar with pictures of the size, or takes its toolbar away for 0.
void ShowFrameToolBar(wxFrame* frame, int bitmapSize);

// The picture of one tool from a built-in PNG record: scaled to the toolbar's picture size when
// that is known and differs, and with any alpha flattened onto the button face.
wxBitmap MakeToolBitmap(const u8* record, const wxToolBar& toolbar);

// An RGB image of the picture over the background: alpha up to 1 becomes the mask colour magenta,
// alpha 250 and more keeps the picture's colour, and alpha between mixes the two. The result's mask
// is magenta. A picture without alpha comes back as it is.
wxImage FlattenOntoBackground(const wxImage& picture, const wxColour& background);
