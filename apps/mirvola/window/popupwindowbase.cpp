#include "window/popupwindowbase.h"

#include <wx/settings.h>
#include <wx/utils.h>

#include <gtk/gtk.h>

#include <cstdlib>

namespace {

// The popup holds the keyboard while it is open, but as a window without a focused child its keys
// never become toolkit events: they are taken from the native window.
gboolean OnNativeKey(GtkWidget*, GdkEventKey* key, gpointer popup) {
    if (key->keyval == GDK_KEY_Escape) static_cast<omPopupWindowBase*>(popup)->Cancel();
    return TRUE;
}

} // namespace

omPopupWindowBase::omPopupWindowBase(wxWindow* owner, const wxSize& size, long style)
    : wxPopupTransientWindow(owner->GetParent(), style), owner_(owner) {
    SetClientSize(size);
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    for (const auto& kind : {wxEVT_LEFT_UP, wxEVT_MOTION, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_MIDDLE_DOWN,
                             wxEVT_MIDDLE_UP, wxEVT_LEFT_DCLICK})
        Bind(kind, &omPopupWindowBase::OnMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &omPopupWindowBase::OnCaptureLost, this);
}

omPopupWindowBase::~omPopupWindowBase() {
    StopWatchingOwner();
    if (GetHandle()) g_signal_handlers_disconnect_by_data(GetHandle(), this);
}

void omPopupWindowBase::Popup(const wxPoint& position, const wxPoint& pointer) {
    state_ = kJustOpened;
    press_ = owner_->ClientToScreen(pointer);
    // The position is meant for the client area: a border moves the window out by its width.
    const wxSize border = (GetSize() - GetClientSize()) / 2;
    Move(position - wxPoint(border.x, border.y));
    wxPopupTransientWindow::Popup(owner_);
    if (!HasCapture()) CaptureMouse();
    g_signal_connect(GetHandle(), "key-press-event", G_CALLBACK(OnNativeKey), this);
    // The owner keeps the focus while this is open; focus going elsewhere means the input has
    // gone to another window.
    focusOwner_ = owner_;
    owner_->Bind(wxEVT_KILL_FOCUS, &omPopupWindowBase::OnOwnerLostFocus, this);
}

void omPopupWindowBase::OnOwnerLostFocus(wxFocusEvent& event) {
    event.Skip();
    Dismiss();
}

void omPopupWindowBase::StopWatchingOwner() {
    if (focusOwner_) focusOwner_->Unbind(wxEVT_KILL_FOCUS, &omPopupWindowBase::OnOwnerLostFocus, this);
    focusOwner_ = nullptr;
}

void omPopupWindowBase::Dismiss() {
    if (dismissed_) return;
    dismissed_ = true;
    StopWatchingOwner();
    g_signal_handlers_disconnect_by_data(GetHandle(), this);
    if (HasCapture()) ReleaseMouse();
    wxPopupTransientWindow::Dismiss();
    Destroy();
}

void omPopupWindowBase::OnDismiss() {
    // Closed by the toolkit (the input went elsewhere): this window is done.
    Dismiss();
}

void omPopupWindowBase::OnCancel() {}

void omPopupWindowBase::HandleMouse(wxMouseEvent&) {}

bool omPopupWindowBase::IsInside(const wxMouseEvent& event) const {
    // A checked cast: the toolkit's cast macro converts before it checks.
    const auto* window = dynamic_cast<const wxWindow*>(event.GetEventObject());
    if (!window) window = this;
    return window->HitTest(event.GetPosition()) != wxHT_WINDOW_OUTSIDE;
}

// The release that ends the press on the owner comes with the coordinates of the window that was
// pressed, not this one's: every event is given the pointer's place in this window instead.
void omPopupWindowBase::Normalise(wxMouseEvent& event) const {
    const wxPoint at = ScreenToClient(wxGetMousePosition());
    event.m_x = at.x;
    event.m_y = at.y;
    event.SetEventObject(const_cast<omPopupWindowBase*>(this));
}

void omPopupWindowBase::NoteDrag() {
    if (state_ != kJustOpened) return;
    const wxPoint at = wxGetMousePosition();
    if (std::abs(at.x - press_.x) >= 3 || std::abs(at.y - press_.y) >= 3) state_ = kDragging;
}

// Every press closes the window, inside (after the derived window chose) or outside; the toolkit's
// own handling would pass an outside press on to the window below, which may be the owner that
// would open this again.
bool omPopupWindowBase::ProcessLeftDown(wxMouseEvent& event) {
    if (dismissed_) return true;
    Normalise(event);
    NoteDrag();
    HandleMouse(event);
    Dismiss();
    return true;
}

void omPopupWindowBase::OnMouse(wxMouseEvent& event) {
    if (dismissed_) return;
    Normalise(event);
    NoteDrag();
    HandleMouse(event);
    if (event.GetEventType() != wxEVT_LEFT_UP) return;
    if (state_ == kDragging)
        Dismiss();
    else if (state_ == kJustOpened)
        state_ = kOpenedByClick;
}

void omPopupWindowBase::Cancel() {
    if (dismissed_) return;
    OnCancel();
    Dismiss();
}

void omPopupWindowBase::OnCaptureLost(wxMouseCaptureLostEvent&) {
    Dismiss();
}
