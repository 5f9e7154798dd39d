// DGControl: what every control of a generated settings page is beside its toolkit class. It knows
// the parameter set, the parameter it edits and the page's DialogInfo; a user change is written
// straight into the set and then reported, so the preview can restart.
#pragma once

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <functional>
#include <vector>

class DialogInfo;
class FilterParams;
class wxControl;
class wxDC;

// A point of the canvas as fractions of the image's width and height.
struct ImageFractionPoint {
    float x = 0.0f;
    float y = 0.0f;
};
struct ImageFractionRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};

// Turns a parameter name or item text into the user's language. The front end answers through the
// engine; without one the local table is asked.
using ParamTextTranslator = std::function<wxString(const char* text)>;
ParamTextTranslator LocalParamTextTranslator();

class DGControl {
public:
    DGControl(FilterParams* params, int index, DialogInfo* dialog)
        : params_(params), index_(index), dialog_(dialog) {}
    virtual ~DGControl() = default;
    DGControl(const DGControl&) = delete;
    DGControl& operator=(const DGControl&) = delete;

    // Shows the stored value; never writes the parameter.
    virtual void UpdateFromParams() = 0;
    virtual bool IsOwnedByDialog() const { return false; }
    virtual bool WantsCanvasEvents() const { return false; }
    virtual void DrawCanvasOverlay(wxDC& dc, const wxRect& drawn, const ImageFractionRect& drawnInImage);
    // Button 1 left, 2 middle, 3 right.
    virtual void OnCanvasMouseDown(const ImageFractionPoint& at, int button);
    virtual void OnCanvasMouseUp(const ImageFractionPoint& at);
    virtual void OnCanvasMouseDrag(const ImageFractionPoint& from, const ImageFractionPoint& to);

    int GetIndex() const { return index_; }
    FilterParams* GetParams() const { return params_; }
    // The windows greyed together with this parameter, the control first.
    void AddWindow(wxControl* window) { windows_.push_back(window); }
    const std::vector<wxControl*>& GetWindows() const { return windows_; }
    void Enable(bool enable);

    int GetIntValue() const;
    bool GetBoolValue() const { return GetIntValue() != 0; }
    double GetDoubleValue() const;
    wxColour GetColourValue() const;

protected:
    void SetIntValue(int value);
    void SetBoolValue(bool value);
    void SetDoubleValue(double value);
    // Red, green and blue only: the top byte of the stored value is 0.
    void SetColourValue(const wxColour& colour);
    // Replaces the ratio and keeps the orientation.
    void SetAspectRatioValue(double ratio);

private:
    void Changed();

    FilterParams* params_;
    int index_;
    DialogInfo* dialog_;
    std::vector<wxControl*> windows_; // not owned: the parent window deletes them
};
