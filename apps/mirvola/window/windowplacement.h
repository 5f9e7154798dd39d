// The main window's placement between runs: its rectangle as fractions of the client display area,
// stored as a text, and the rules that turn a stored text back into a rectangle or into maximising.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <functional>
#include <optional>

struct StoredPlacement {
    float left = 0, top = 0, width = 0, height = 0;
    bool maximize = false;
};

// "%.4f;%.4f;%.4f;%.4f" of the frame against the area, then ";Maximize" when maximised.
wxString PlacementText(const wxRect& frame, const wxRect& area, bool maximized);

// The four fractions and whether a fifth field follows. Nothing for a text that is not four finite
// numbers separated by ";", for fractions too large to place anything, for a size that is not
// positive, and for a text longer than any placement the program writes.
std::optional<StoredPlacement> ParsePlacement(const wxString& text);

// The frame rectangle of a placement in the area, computed in single precision and truncated.
wxRect PlacementRect(const StoredPlacement& placement, const wxRect& area);

// What restoring does with a stored text (nothing when none is stored): the rectangle to give the
// frame, or nothing when it is to be maximised instead because the text is bad or neither top corner
// lies on a display.
struct PlacementDecision {
    std::optional<wxRect> rect;
    bool maximize = true;
};
PlacementDecision DecidePlacement(const std::optional<wxString>& stored, const wxRect& area,
                                  const std::function<bool(const wxPoint&)>& onDisplay);
