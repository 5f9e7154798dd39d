// A colour swatch; a press on it opens the colour dialog to choose another colour.
#pragma once

#include <wx/colour.h>
#include <wx/control.h>

class ColourPicker : public wxControl {
public:
    ColourPicker(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize);

    void SetColour(const wxColour& colour);
    const wxColour& GetColour() const { return colour_; }

    // The user chose a colour in the dialog.
    virtual void OnColourChanged();

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    wxSize DoGetBestSize() const override { return wxSize(20, 20); }

    wxColour colour_;
};
