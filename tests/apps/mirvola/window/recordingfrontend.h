// A front end whose handlers record what ran (the handler's name and the event), so tests see the
// queue's order, coalescing and re-entry without the program's real work.
#pragma once

#include "window/frontendevents.h"

#include <functional>
#include <string>
#include <vector>

// Each override hands its own name and its event to Record, which appends one entry to ran and
// then runs the inside hook if one is set. The entry is stored before the hook starts, so when the
// hook causes another handler to run, the outer handler still stands first in ran.
class RecordingFrontend : public FrontendAppEvents {
public:
    struct Ran {
        std::string handler;
        int id, data;
        bool flag;
        std::string payload;
        bool operator==(const Ran&) const = default;
    };
    std::vector<Ran> ran;
    // Runs inside the next handler (once), to post or yield from within it.
    std::function<void(FAEvent&)> inside;

// The # operator turns the method name into the recorded string, so OnUndo is stored as "OnUndo".
// Because of override, a handler that the base class does not declare as virtual with this
// signature stops the build.
#define MIRELLE_RECORD(method)                                                                               \
    void method(FAEvent& e) override {                                                                       \
        Record(#method, e);                                                                                  \
    }
    MIRELLE_RECORD(OnOpacityChoice)
    MIRELLE_RECORD(OnStroke)
    MIRELLE_RECORD(OnFilterChoice)
    MIRELLE_RECORD(OnBlendModeChoice)
    MIRELLE_RECORD(OnPresets)
    MIRELLE_RECORD(OnOpenWithName)
    MIRELLE_RECORD(OnOpenWithoutName)
    MIRELLE_RECORD(OnExamples)
    MIRELLE_RECORD(OnFillAll)
    MIRELLE_RECORD(OnUndo)
    MIRELLE_RECORD(OnRedo)
    MIRELLE_RECORD(OnSaveAs)
    MIRELLE_RECORD(OnBrushSize)
    MIRELLE_RECORD(OnSelectBrush)
    MIRELLE_RECORD(OnAbout)
    MIRELLE_RECORD(OnSupport)
    MIRELLE_RECORD(OnHelp)
    MIRELLE_RECORD(OnCheckForUpdate)
    MIRELLE_RECORD(OnFilterSettingsNotebook)
    MIRELLE_RECORD(OnRestartCurPreset)
    MIRELLE_RECORD(OnQuitApp)
    MIRELLE_RECORD(OnResetNeedSave)
    MIRELLE_RECORD(OnUpdateDialogs)
    MIRELLE_RECORD(OnUpdateThumbnails)
    MIRELLE_RECORD(OnTabletRadius)
    MIRELLE_RECORD(OnTabletOpacity)
    MIRELLE_RECORD(OnCanvasDraw)
    MIRELLE_RECORD(OnDelayedStart)
    MIRELLE_RECORD(OnSelectPreview)
    MIRELLE_RECORD(OnFilteringDone)
    MIRELLE_RECORD(OnClearCanvas)
    MIRELLE_RECORD(OnAllowPainting)
#undef MIRELLE_RECORD

private:
    void Record(const char* handler, FAEvent& e) {
        // The cast yields null both for an event without a payload and for a payload of another
        // type; both are recorded with an empty text.
        const auto* text = dynamic_cast<const StringData*>(e.payload.get());
        ran.push_back({handler, e.id, e.data, e.flag, text ? text->text : std::string()});
        if (inside) {
            // The hook is taken out and cleared before it runs, so a handler it triggers does not
            // run it again, and it may set a new hook for the next handler.
            auto once = std::move(inside);
            inside = nullptr;
            once(e);
        }
    }
};
