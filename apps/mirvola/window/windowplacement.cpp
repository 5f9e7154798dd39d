#include "window/windowplacement.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Far more than any arrangement of displays needs, and small enough that the area times the
// fraction stays well inside an int.
constexpr float kLargestFraction = 64.0f;
constexpr size_t kLongestText = 200;

bool ReadFraction(const char*& at, float* out) {
    char* end = nullptr;
    const float value = std::strtof(at, &end);
    if (end == at || !std::isfinite(value) || std::fabs(value) > kLargestFraction) return false;
    *out = value;
    at = end;
    return true;
}

} // namespace

wxString PlacementText(const wxRect& frame, const wxRect& area, bool maximized) {
    const float w = float(area.width), h = float(area.height);
    char text[160];
    std::snprintf(text, sizeof text, "%.4f;%.4f;%.4f;%.4f", double(float(frame.x - area.x) / w),
                  double(float(frame.y - area.y) / h), double(float(frame.width) / w),
                  double(float(frame.height) / h));
    wxString result = wxString::FromAscii(text);
    if (maximized) result += ";Maximize";
    return result;
}

std::optional<StoredPlacement> ParsePlacement(const wxString& text) {
    if (text.length() > kLongestText) return std::nullopt;
    const std::string bytes(text.utf8_str());
    const char* at = bytes.c_str();
    StoredPlacement p;
    float* fields[4] = {&p.left, &p.top, &p.width, &p.height};
    for (int i = 0; i < 4; ++i) {
        if (i > 0 && *at++ != ';') return std::nullopt;
        if (!ReadFraction(at, fields[i])) return std::nullopt;
    }
    if (p.width <= 0 || p.height <= 0) return std::nullopt;
    // Any word after a further ";" asks for maximising, as the stored ";Maximize" does.
    if (*at == ';') {
        ++at;
        while (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r') ++at;
        p.maximize = *at != '\0';
    }
    return p;
}

wxRect PlacementRect(const StoredPlacement& p, const wxRect& area) {
    const float x = float(area.x), y = float(area.y), w = float(area.width), h = float(area.height);
    return wxRect(int(x + w * p.left), int(y + h * p.top), int(w * p.width), int(h * p.height));
}

PlacementDecision DecidePlacement(const std::optional<wxString>& stored, const wxRect& area,
                                  const std::function<bool(const wxPoint&)>& onDisplay) {
    PlacementDecision decision;
    if (!stored) return decision;
    const std::optional<StoredPlacement> placement = ParsePlacement(*stored);
    if (!placement) return decision;
    const wxRect rect = PlacementRect(*placement, area);
    if (!onDisplay(rect.GetTopLeft()) && !onDisplay(wxPoint(rect.x + rect.width - 1, rect.y)))
        return decision;
    decision.rect = rect;
    decision.maximize = placement->maximize;
    return decision;
}
