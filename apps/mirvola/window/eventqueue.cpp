/*
 * Holds commands with their due times and gives them out one at a time. Post replaces a pending
 * command of the same id where its handler row asks for that, then lets the owner dispatch, unless
 * the queue is held or closed. TakeDueEvent hands over an event together with its payload.
 */
#include "window/eventqueue.h"

#include "window/frontendevents.h"

#include <chrono>
#include <cstdio>

void StringData::Print() const {
    std::printf("string >%s<", text.c_str());
}

std::int64_t SteadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

FAEQueue::FAEQueue(FrontendAppEvents& owner) : owner_(owner) {
    // FindHandler answers pointers into this vector; the reserved room keeps them valid while rows
    // are added, up to kMaxHandlers.
    handlers_.reserve(kMaxHandlers);
}

FAEQueue::~FAEQueue() {
    Clear(true);
}

void FAEQueue::Post(int id, int data, bool flag, AEData* payload, int delay) {
    std::unique_ptr<AEData> owned(payload);
    if (closed) return;
    if (events_.size() == events_.capacity()) events_.reserve(events_.size() + kGrowth);
    const FAEHandler* row = FindHandler(id);
    // The replacement joins at the end with a new due time. An id without a row keeps all its
    // events.
    if (row && !row->keepAll) RemoveById(id);
    auto event = std::make_unique<FAEvent>();
    event->id = id;
    event->data = data;
    event->flag = flag;
    // A negative delay counts as none, so -1 means due now.
    event->due = Now() + (delay > 0 ? delay : 0);
    event->payload = std::move(owned);
    events_.push_back(std::move(event));
    // Handlers can thus run before Post returns.
    if (!closed && hold == 0)
        while (owner_.DispatchEvents()) {
        }
}

void FAEQueue::RemoveById(int id) {
    std::erase_if(events_, [id](const std::unique_ptr<FAEvent>& e) { return e->id == id; });
}

void FAEQueue::Clear(bool closed_) {
    // Taken out first: a payload's destructor must not see a half-cleared queue.
    std::vector<std::unique_ptr<FAEvent>> gone = std::move(events_);
    events_.clear();
    // Set before the taken events are destroyed at the end of the function.
    closed = closed_;
}

void FAEQueue::AddHandlerRow(const FAEHandler& row) {
    handlers_.push_back(row);
}

const FAEHandler* FAEQueue::FindHandler(int id) const {
    for (const FAEHandler& row : handlers_)
        if (row.id == id) return &row;
    return nullptr;
}

// Queue order decides, not due time: at 60, an event due at 50 goes before a later one due at 20.
std::unique_ptr<FAEvent> FAEQueue::TakeDueEvent() {
    const std::int64_t now = Now();
    for (auto it = events_.begin(); it != events_.end(); ++it)
        if ((*it)->due <= now) {
            std::unique_ptr<FAEvent> event = std::move(*it);
            events_.erase(it);
            return event;
        }
    return nullptr;
}
