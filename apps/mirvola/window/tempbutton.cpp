#include "window/tempbutton.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/utils.h>

#include <memory>

namespace {

// How often a held button looks whether the mouse button was let go elsewhere.
constexpr int kTimerPeriodMs = 100;

} // namespace

TempButton::TempButton(int minimumHoldMilliseconds, wxWindow* parent, wxWindowID id, const wxString& label)
    : wxButton(parent, id, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button"),
      timer_(this, wxID_ANY), minimumHold_(minimumHoldMilliseconds) {
    Bind(wxEVT_LEFT_DOWN, &TempButton::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &TempButton::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &TempButton::OnLeftUp, this);
    Bind(wxEVT_TIMER, &TempButton::OnTimer, this, timer_.GetId());
}

TempButton::~TempButton() {
    timer_.Stop();
}

void TempButton::OnPress() {}
void TempButton::OnRelease() {}

void TempButton::OnLeftDown(wxMouseEvent& event) {
    event.Skip(); // the button shows itself pressed
    // A double click comes as a press and then a double-click event for the same press: one action.
    if (pressed_) return;
    pressed_ = true;
    OnPress();
    watch_.Start();
    timer_.Start(kTimerPeriodMs);
}

void TempButton::OnLeftUp(wxMouseEvent& event) {
    event.Skip();
    if (!pressed_) return;
    pressed_ = false;
    const long remaining = minimumHold_ - watch_.Time();
    if (remaining > 0) {
        // Repaints only: user input handled here would run inside this release, so the second
        // press of a double click would act before this press had ended.
        std::unique_ptr<wxEventLoopBase> temporary;
        wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        if (!loop) {
            temporary.reset(wxTheApp->GetTraits()->CreateEventLoop());
            loop = temporary.get();
        }
        loop->YieldFor(wxEVT_CATEGORY_UI);
        wxMilliSleep(unsigned(remaining));
    }
    EndPress();
}

void TempButton::OnTimer(wxTimerEvent&) {
    if (!pressed_) {
        timer_.Stop();
        return;
    }
    // Let go outside the button: its release went elsewhere.
    if (watch_.Time() > minimumHold_ && !wxGetMouseState().LeftIsDown()) {
        pressed_ = false;
        EndPress();
    }
}

void TempButton::EndPress() {
    timer_.Stop();
    OnRelease();
}

TempShowButton::TempShowButton(wxWindow* parent, wxWindowID id, const wxString& label,
                               std::function<void()> press, std::function<void()> release)
    : TempButton(100, parent, id, label), press_(std::move(press)), release_(std::move(release)) {}

void TempShowButton::OnPress() {
    if (press_) press_();
}

void TempShowButton::OnRelease() {
    if (release_) release_();
}
