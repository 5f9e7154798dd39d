// A button that acts while it is held down: pressed, it starts its action, and released (on it or
// anywhere else) it ends it, but never sooner than a minimum time after the press, so that even a
// quick click shows its effect.
#pragma once

#include <wx/button.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>

#include <functional>

class TempButton : public wxButton {
public:
    TempButton(int minimumHoldMilliseconds, wxWindow* parent, wxWindowID id, const wxString& label);
    ~TempButton() override;

    bool IsPressed() const { return pressed_; }
    bool IsTimerRunning() const { return timer_.IsRunning(); }

    virtual void OnPress();
    virtual void OnRelease();

private:
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnTimer(wxTimerEvent& event);
    void EndPress();

    wxStopWatch watch_;
    wxTimer timer_;
    int minimumHold_;
    bool pressed_ = false;
};

// The side panel's "View Original" and "Preview Filter" buttons: a 100 ms hold, with the actions
// the frame gives.
class TempShowButton : public TempButton {
public:
    TempShowButton(wxWindow* parent, wxWindowID id, const wxString& label, std::function<void()> press,
                   std::function<void()> release);

    void OnPress() override;
    void OnRelease() override;

private:
    std::function<void()> press_, release_;
};
