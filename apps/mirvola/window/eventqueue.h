// The front end's own queue of commands. Repeated commands coalesce (only the newest pending one of
// an id survives, except for the keep-all ids), some are delayed, and each runs on the GUI thread when
// due. A busy flag keeps a handler that yields to the toolkit (a filter run) from being re-entered.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class FrontendAppEvents;

// The payload of an event; deleted with it.
class AEData {
public:
    virtual ~AEData() = default;
    // Writes the payload to standard output, for debugging.
    virtual void Print() const = 0;
};

class StringData : public AEData {
public:
    explicit StringData(std::string text_) : text(std::move(text_)) {}
    void Print() const override;

    std::string text;
};

struct FAEvent {
    int id = 0;
    int data = 0;
    bool flag = false;
    std::int64_t due = 0; // milliseconds of the queue's clock
    std::unique_ptr<AEData> payload;
};

using FAEHandlerFunction = void (FrontendAppEvents::*)(FAEvent& event);

struct FAEHandler {
    int id = 0;
    FAEHandlerFunction handler = nullptr;
    bool keepAll = false;
};

// Milliseconds of a monotonic clock: a step of the wall clock must not freeze delayed events.
using FAEClock = std::function<std::int64_t()>;
std::int64_t SteadyMilliseconds();

class FAEQueue {
public:
    static constexpr int kMaxHandlers = 40; // MAXFAEHANDLERS
    static constexpr int kGrowth = 100;

    explicit FAEQueue(FrontendAppEvents& owner);
    ~FAEQueue();
    FAEQueue(const FAEQueue&) = delete;
    FAEQueue& operator=(const FAEQueue&) = delete;

    // Takes the payload; a closed queue deletes it at once.
    void Post(int id, int data, bool flag, AEData* payload, int delay);
    void RemoveById(int id);
    // Deletes every queued event and sets closed to the given value.
    void Clear(bool closed);

    void AddHandlerRow(const FAEHandler& row);
    const FAEHandler* FindHandler(int id) const;
    // The first event in queue order that is due, taken out of the queue; null when none is.
    std::unique_ptr<FAEvent> TakeDueEvent();

    bool busy = false;
    int hold = 1; // dispatching waits while not 0; start-up releases it
    bool closed = false;

    int Count() const { return int(events_.size()); }
    const FAEvent& At(int index) const { return *events_[index]; }
    int HandlerCount() const { return int(handlers_.size()); }
    void SetClock(FAEClock clock) { clock_ = clock ? std::move(clock) : FAEClock(SteadyMilliseconds); }
    std::int64_t Now() const { return clock_(); }

private:
    FrontendAppEvents& owner_;
    std::vector<std::unique_ptr<FAEvent>> events_;
    std::vector<FAEHandler> handlers_;
    FAEClock clock_{SteadyMilliseconds};
};
