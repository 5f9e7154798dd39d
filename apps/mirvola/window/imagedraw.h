// Putting images on the screen: a picture into a toolkit bitmap, an image or the part of it in a
// rectangle onto a device context, the busy cursor of a filter run, and text measuring.
#pragma once

#include "image/rect.h"

#include <wx/cursor.h>
#include <wx/gdicmn.h>
#include <wx/utils.h>

class KelImage;
class wxBitmap;
class wxDC;
class wxWindow;

// A new opaque bitmap of the image's size (formats 19, 21 and 22; other formats leave it as
// created), or null when none can be made. The caller deletes it.
wxBitmap* ImageToBitmap(const KelImage& image);
// Draws the part of the image inside r at the same place on dc. When that part is small against
// the whole image only it is converted.
void DrawImageToDC(const KelImage& image, wxDC& dc, const IntRect& r);

// Shows the arrow-with-wait cursor over the whole application while it lives.
class wxRenderingCursor {
public:
    wxRenderingCursor() : cursor_(wxCURSOR_ARROWWAIT), busy_(&cursor_) {}

private:
    wxCursor cursor_;
    wxBusyCursor busy_;
};

// The size of text in the window's font.
wxSize GetTextExtent(const wxWindow* window, const wxString& text);
