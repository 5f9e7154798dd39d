// Drives a modal dialog from inside its own event loop: once a modal dialog is up, the action runs
// on it (as a person would act on it); a dialog still up after the time limit is cancelled and the
// test fails, so a test never blocks. The toolkit's modal hook tells which dialog is up (GTK's file
// dialog is no top-level window of the toolkit's list).
#pragma once

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/timer.h>

#include <gtest/gtest.h>

#include <functional>

class ModalDriver : public wxTimer, public wxModalDialogHook {
public:
    explicit ModalDriver(std::function<void(wxDialog*)> action, int limitMilliseconds = 10000)
        : action_(std::move(action)), limit_(limitMilliseconds) {
        Register();
        Start(50);
    }
    ~ModalDriver() override { Unregister(); }
    bool Ran() const { return ran_; }

    void Notify() override {
        waited_ += 50;
        if (!up_ || !up_->IsShown()) return;
        wxDialog* dialog = up_;
        if (!ran_) {
            ran_ = true;
            Stop();
            action_(dialog);
            // The action may have left the dialog up by mistake: keep watching it.
            Start(50);
            return;
        }
        if (waited_ > limit_) {
            ADD_FAILURE() << "the dialog was still up after the time limit";
            dialog->EndModal(wxID_CANCEL);
            Stop();
        }
    }

protected:
    int Enter(wxDialog* dialog) override {
        up_ = dialog;
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override {
        if (dialog == up_) up_ = nullptr;
    }

private:
    std::function<void(wxDialog*)> action_;
    int limit_;
    int waited_ = 0;
    bool ran_ = false;
    wxDialog* up_ = nullptr;
};
