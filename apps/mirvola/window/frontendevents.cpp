/*
 * Carries front-end commands from the code that posts them to the virtual method that handles
 * them. A post by name is turned into a window id, shown to the recorder if one is set, and handed
 * to the queue. Dispatching takes one due event off the queue, finds its row by id and calls the
 * row's member function on this object. The rows have to be registered before their events are
 * dispatched, since an event without a row is fatal. The queue's busy flag keeps dispatching from
 * nesting.
 */
#include "window/frontendevents.h"

#include "image/messages.h"
#include "window/windowids.h"

namespace {

// One recorder is shared by all objects of the class and is created on first use, so it can be set
// before an application object exists. It starts empty, and PostEvent then skips the recording.
PostRecorder& Recorder() {
    static PostRecorder recorder;
    return recorder;
}

} // namespace

const std::vector<FrontendHandlerRow>& FrontendHandlerTable() {
    using A = FrontendAppEvents;
    static const std::vector<FrontendHandlerRow> table = {
        {"opacitychoice", &A::OnOpacityChoice, false},
        {"stroke", &A::OnStroke, true},
        {"filterchoice", &A::OnFilterChoice, false},
        {"blendmodechoice", &A::OnBlendModeChoice, false},
        {"presets", &A::OnPresets, false},
        {"openwithname", &A::OnOpenWithName, false},
        {"openwithoutname", &A::OnOpenWithoutName, false},
        {"examples", &A::OnExamples, false},
        {"fillall", &A::OnFillAll, true},
        {"filterok", &A::OnFilterButton, false},
        {"filtercancel", &A::OnFilterButton, false},
        {"undo", &A::OnUndo, true},
        {"redo", &A::OnRedo, true},
        {"saveas", &A::OnSaveAs, false},
        {"brushsize", &A::OnBrushSize, false},
        {"selectbrush", &A::OnSelectBrush, false},
        {"about", &A::OnAbout, false},
        {"support", &A::OnSupport, false},
        {"help", &A::OnHelp, false},
        {"check_for_update", &A::OnCheckForUpdate, false},
        {"filtersettingsnotebook", &A::OnFilterSettingsNotebook, false},
        {"restartcurpreset", &A::OnRestartCurPreset, false},
        {"quitapp", &A::OnQuitApp, false},
        {"resetneedsave", &A::OnResetNeedSave, false},
        {"updatedialogs", &A::OnUpdateDialogs, false},
        {"updatethumbnails", &A::OnUpdateThumbnails, false},
        {"tablet_radius", &A::OnTabletRadius, false},
        {"tablet_opacity", &A::OnTabletOpacity, false},
        {"canvasdraw", &A::OnCanvasDraw, true},
        {"delayedstart", &A::OnDelayedStart, false},
        {"selectpreview", &A::OnSelectPreview, false},
        {"filteringdone", &A::OnFilteringDone, false},
        {"clearcanvas", &A::OnClearCanvas, false},
        {"allowpainting", &A::OnAllowPainting, false},
    };
    return table;
}

FrontendAppEvents::FrontendAppEvents() : queue_(*this) {}

FrontendAppEvents::~FrontendAppEvents() = default;

// Both checks come before the row is added, so a full table or a repeated id stops the program
// instead of dropping or hiding a handler.
void FrontendAppEvents::AddHandler(int id, FAEHandlerFunction handler, bool keepAll) {
    if (queue_.HandlerCount() >= FAEQueue::kMaxHandlers)
        FatalError("Need more FAE handlers, increase MAXFAEHANDLERS in common/photo_defines");
    if (queue_.FindHandler(id)) FatalError("duplicate id in FrontendApp::AddHandler");
    queue_.AddHandlerRow(FAEHandler{id, handler, keepAll});
}

void FrontendAppEvents::RegisterEventHandlers() {
    for (const FrontendHandlerRow& row : FrontendHandlerTable())
        AddHandler(WindowIdRegistry::GetId(row.name), row.handler, row.keepAll);
}

void FrontendAppEvents::PostEvent(int id, int data, bool flag, AEData* payload, int delay) {
    // The payload's text is copied here because the queue takes the payload in the Post call
    // below. A payload of another type leaves the text empty but still sets hasPayload.
    if (const PostRecorder& recorder = Recorder()) {
        PostedEvent posted{WindowIdRegistry::GetName(id), id, data, flag, delay, {}, payload != nullptr};
        if (const auto* text = dynamic_cast<const StringData*>(payload)) posted.payload = text->text;
        recorder(posted);
    }
    queue_.Post(id, data, flag, payload, delay);
}

void FrontendAppEvents::PostEvent(const char* name, int data, bool flag, AEData* payload, int delay) {
    PostEvent(WindowIdRegistry::GetId(name), data, flag, payload, delay);
}

// False means that nothing ran: a handler is still at work, the queue is empty, or none of the
// waiting events is due yet.
bool FrontendAppEvents::DispatchEvents() {
    if (queue_.busy || queue_.Count() == 0) return false;
    // Set before the event is taken, so a handler that gets back here, say through a nested event
    // loop, returns at once and cannot start a second handler inside the first.
    queue_.busy = true;
    std::unique_ptr<FAEvent> event = queue_.TakeDueEvent();
    if (!event) {
        queue_.busy = false;
        return false;
    }
    const FAEHandler* row = queue_.FindHandler(event->id);
    if (!row)
        FatalError("no event handler defined for event with id %d ('%s')", event->id,
                   WindowIdRegistry::GetName(event->id).c_str());
    (this->*(row->handler))(*event);
    // The event, already off the queue, is destroyed while busy is still set, so its cleanup also
    // falls inside the guarded stretch.
    event.reset();
    queue_.busy = false;
    return true;
}

// An event that a handler posts during the loop runs in this same call if it is due by then.
// Called from inside a handler, this does nothing, as busy is set.
void FrontendAppEvents::ProcessPendingEvents() {
    if (queue_.closed || queue_.hold != 0) return;
    while (DispatchEvents()) {
    }
}

void FrontendAppEvents::RemoveEvents(int id) {
    queue_.RemoveById(id);
}

void FrontendAppEvents::OnFilterButton(FAEvent&) {}

PostRecorder FrontendAppEvents::SetPostRecorder(PostRecorder recorder) {
    PostRecorder before = std::move(Recorder());
    Recorder() = std::move(recorder);
    return before;
}
