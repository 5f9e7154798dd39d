// The main window's receiver of changes made on the generated filter settings page: each change
// updates the dialogs at once and reruns the filter a little later, so that a run of changes
// reruns it once.
#pragma once

#include "window/dialoginfo.h"

class MainFrameApp;

class PhotoDialogInfo : public DialogInfo {
public:
    static constexpr int kRestartDelay = 200; // milliseconds

    explicit PhotoDialogInfo(MainFrameApp& app) : app_(app) {}
    // Called by a generated control after it stored a new value.
    void ParameterChanged(int index) override;

private:
    MainFrameApp& app_;
};
