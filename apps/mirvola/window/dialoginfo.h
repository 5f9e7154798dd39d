// DialogInfo: the list of a generated page's controls. It tells the owner of the page about each user
// change (the main window restarts the preview from there), shows values changed from outside again,
// and passes canvas input to the controls that want it.
#pragma once

#include "window/dgcontrol.h"

#include <vector>

class FilterParams;

class DialogInfo {
public:
    DialogInfo() = default;
    // Deletes only the controls that said the dialog owns them.
    virtual ~DialogInfo();
    DialogInfo(const DialogInfo&) = delete;
    DialogInfo& operator=(const DialogInfo&) = delete;

    void AddControl(DGControl* control);
    // Called once per user change, after the value is stored.
    virtual void ParameterChanged(int index);
    // Every control whose parameter is neither animation-only nor hidden in params shows its stored
    // value and is greyed unless its state is normal.
    void UpdateAll(FilterParams& params);

    void DrawCanvasOverlay(wxDC& dc, const wxRect& drawn, const ImageFractionRect& drawnInImage);
    void OnCanvasMouseDown(const ImageFractionPoint& at, int button);
    void OnCanvasMouseUp(const ImageFractionPoint& at);
    void OnCanvasMouseDrag(const ImageFractionPoint& from, const ImageFractionPoint& to);

    int GetControlCount() const { return int(controls_.size()); }
    DGControl* GetControl(int i) const { return controls_[size_t(i)]; }

private:
    enum : unsigned { kOwned = 1, kCanvasEvents = 2 };
    std::vector<DGControl*> controls_;
    std::vector<unsigned> flags_;

    template <class F> void ForCanvasControls(F f) {
        for (size_t i = 0; i < controls_.size(); ++i)
            if (flags_[i] & kCanvasEvents) f(*controls_[i]);
    }
};
