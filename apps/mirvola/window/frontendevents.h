// The application's side of the front-end queue: the handler table, posting and dispatching. The
// program's application object derives from this and gives each handler its work; the queue itself
// needs no display.
#pragma once

#include "window/eventqueue.h"

#include <functional>
#include <string>

// One post as the recorder sees it, before the queue takes the event.
struct PostedEvent {
    std::string name;
    int id = 0;
    int data = 0;
    bool flag = false;
    int delay = 0;
    std::string payload; // the text of a StringData payload, else empty
    bool hasPayload = false;
};
using PostRecorder = std::function<void(const PostedEvent& event)>;

class FrontendAppEvents {
public:
    FrontendAppEvents();
    virtual ~FrontendAppEvents();

    // Fatal when every row is in use or the id already has one.
    void AddHandler(int id, FAEHandlerFunction handler, bool keepAll);
    // The rows of the handler table in their order, each name turned into its window id.
    void RegisterEventHandlers();
    // Takes the payload. A delay of 0 or less is due at once.
    void PostEvent(int id, int data = 0, bool flag = false, AEData* payload = nullptr, int delay = -1);
    void PostEvent(const char* name, int data = 0, bool flag = false, AEData* payload = nullptr,
                   int delay = -1);
    // Runs the first due event; answers whether one ran. An event without handler is fatal.
    bool DispatchEvents();
    // Unless the queue is closed or held, dispatches until nothing more is due.
    void ProcessPendingEvents();
    void RemoveEvents(int id);

    FAEQueue& Queue() { return queue_; }

    // Sees every post (tests record them); null removes it. Answers the one before.
    static PostRecorder SetPostRecorder(PostRecorder recorder);

    // The handlers, in the order of the table.
    virtual void OnOpacityChoice(FAEvent& event) = 0;
    virtual void OnStroke(FAEvent& event) = 0;
    virtual void OnFilterChoice(FAEvent& event) = 0;
    virtual void OnBlendModeChoice(FAEvent& event) = 0;
    virtual void OnPresets(FAEvent& event) = 0;
    virtual void OnOpenWithName(FAEvent& event) = 0;
    virtual void OnOpenWithoutName(FAEvent& event) = 0;
    virtual void OnExamples(FAEvent& event) = 0;
    virtual void OnFillAll(FAEvent& event) = 0;
    // "filterok" and "filtercancel" run nothing: a queued "filtercancel" is looked for by a running filter.
    void OnFilterButton(FAEvent& event);
    virtual void OnUndo(FAEvent& event) = 0;
    virtual void OnRedo(FAEvent& event) = 0;
    virtual void OnSaveAs(FAEvent& event) = 0;
    virtual void OnBrushSize(FAEvent& event) = 0;
    virtual void OnSelectBrush(FAEvent& event) = 0;
    virtual void OnAbout(FAEvent& event) = 0;
    virtual void OnSupport(FAEvent& event) = 0;
    virtual void OnHelp(FAEvent& event) = 0;
    virtual void OnCheckForUpdate(FAEvent& event) = 0;
    virtual void OnFilterSettingsNotebook(FAEvent& event) = 0;
    virtual void OnRestartCurPreset(FAEvent& event) = 0;
    virtual void OnQuitApp(FAEvent& event) = 0;
    virtual void OnResetNeedSave(FAEvent& event) = 0;
    virtual void OnUpdateDialogs(FAEvent& event) = 0;
    virtual void OnUpdateThumbnails(FAEvent& event) = 0;
    virtual void OnTabletRadius(FAEvent& event) = 0;
    virtual void OnTabletOpacity(FAEvent& event) = 0;
    virtual void OnCanvasDraw(FAEvent& event) = 0;
    virtual void OnDelayedStart(FAEvent& event) = 0;
    virtual void OnSelectPreview(FAEvent& event) = 0;
    virtual void OnFilteringDone(FAEvent& event) = 0;
    virtual void OnClearCanvas(FAEvent& event) = 0;
    virtual void OnAllowPainting(FAEvent& event) = 0;

private:
    FAEQueue queue_;
};

struct FrontendHandlerRow {
    const char* name;
    FAEHandlerFunction handler;
    bool keepAll;
};
// The handler table in registration order.
const std::vector<FrontendHandlerRow>& FrontendHandlerTable();
