// FilterThread: the worker thread of one filter run. The GUI thread starts it, polls IsRunning
// between its own rounds of events, progress and cancel, and then waits for it.
#pragma once

#include "image/rect.h"

#include <condition_variable>
#include <mutex>
#include <thread>

class GfxFilter;
class ImageAccessor;

// The three phases of a run: announce the rectangle, pull every line into the output, finish.
void RunFilterOnThread(GfxFilter* filter, ImageAccessor* output, const IntRect& rect);

class FilterThread {
public:
    FilterThread(GfxFilter* filter, ImageAccessor* output, const IntRect& rect)
        : filter_(filter), output_(output), rect_(rect) {}
    // Waits for a started thread.
    ~FilterThread();
    FilterThread(const FilterThread&) = delete;
    FilterThread& operator=(const FilterThread&) = delete;

    // False when the thread cannot be created.
    bool Start();
    // True from Start until the run has finished, so a thread that has not yet been scheduled
    // counts as running.
    bool IsRunning() const;
    // Waits up to that long for the run to finish; true when it has.
    bool WaitFor(int milliseconds);
    void Wait();

    int Entry();

private:
    GfxFilter* filter_;
    ImageAccessor* output_;
    IntRect rect_;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable finished_;
    bool running_ = false;
};
