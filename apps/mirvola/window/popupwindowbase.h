// A borderless window that opens over its owner control and closes on a choice, on Escape, on a
// press outside it or when it loses the input. A press on the owner may open it and the release
// after a drag then chooses; a release without a drag leaves it open for a second press.
#pragma once

#include <wx/popupwin.h>
#include <wx/weakref.h>

class omPopupWindowBase : public wxPopupTransientWindow {
public:
    // Where the mouse is after opening.
    enum State { kJustOpened = -1, kOpenedByClick = 1, kDragging = 2 };

    omPopupWindowBase(wxWindow* owner, const wxSize& size, long style);
    ~omPopupWindowBase() override;

    // Shows the window with its client area at the screen position; pointer is the press point in the owner's
    // coordinates.
    void Popup(const wxPoint& position, const wxPoint& pointer);
    // Closes the window for good (it is destroyed once the events in hand are done).
    void Dismiss() override;
    bool IsInside(const wxMouseEvent& event) const;
    virtual void OnCancel();
    // Escape: OnCancel, then closed.
    void Cancel();

    int GetState() const { return state_; }
    wxWindow* GetOwner() const { return owner_; }

protected:
    // The derived window's part of a mouse event, before the window's own (closing) part.
    virtual void HandleMouse(wxMouseEvent& event);

private:
    bool ProcessLeftDown(wxMouseEvent& event) override;
    void OnDismiss() override;
    void OnMouse(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnOwnerLostFocus(wxFocusEvent& event);
    void StopWatchingOwner();
    void Normalise(wxMouseEvent& event) const;
    void NoteDrag();

    wxWindow* owner_;
    wxPoint press_;
    int state_ = kJustOpened;
    bool dismissed_ = false;
    wxWeakRef<wxWindow> focusOwner_;
};
