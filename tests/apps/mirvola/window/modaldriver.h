// Drives a modal dialog from inside its own event loop: once a modal dialog is up, the action runs
// on it (as a person would act on it); a dialog still up after the time limit is cancelled and the
// test fails, so a test never blocks.
#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <gtest/gtest.h>

#include <functional>

class ModalDriver : public wxTimer {
public:
    explicit ModalDriver(std::function<void(wxDialog*)> action, int limitMilliseconds = 10000)
        : action_(std::move(action)), limit_(limitMilliseconds) {
        Start(50);
    }
    bool Ran() const { return ran_; }

    void Notify() override {
        waited_ += 50;
        wxDialog* dialog = FindModal();
        if (!dialog) return;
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

    static wxDialog* FindModal() {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = wxDynamicCast(window, wxDialog);
            if (dialog && dialog->IsModal()) return dialog;
        }
        return nullptr;
    }

private:
    std::function<void(wxDialog*)> action_;
    int limit_;
    int waited_ = 0;
    bool ran_ = false;
};
