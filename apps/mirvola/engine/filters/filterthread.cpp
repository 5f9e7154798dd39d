/*
 * Runs one filter on a worker thread. Start raises the flag and launches Entry, which lowers it
 * under the mutex and wakes WaitFor. A false flag means only that the filter is through; the
 * thread itself is joined by Wait.
 */
#include "engine/filters/filterthread.h"

#include "gfxlib/accessor.h"
#include "gfxlib/gfxfilter.h"

#include <chrono>
#include <system_error>

void RunFilterOnThread(GfxFilter* filter, ImageAccessor* output, const IntRect& rect) {
    filter->Run(rect, output->GetWidth(), output->GetHeight());
    filter->ProcessLines(output);
    filter->Finish();
}

FilterThread::~FilterThread() {
    Wait();
}

bool FilterThread::Start() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Raised before the thread exists, because a quick worker could otherwise lower it first
        // and leave it stuck at true.
        running_ = true;
    }
    try {
        thread_ = std::thread([this] { Entry(); });
    } catch (const std::system_error&) {
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = false;
        return false;
    }
    return true;
}

bool FilterThread::IsRunning() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return running_;
}

bool FilterThread::WaitFor(int milliseconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return !running_; });
    return !running_;
}

void FilterThread::Wait() {
    if (thread_.joinable()) thread_.join();
}

int FilterThread::Entry() {
    RunFilterOnThread(filter_, output_, rect_);
    {
        // Without the mutex, a waiter could see true and miss the wakeup before it sleeps.
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = false;
    }
    finished_.notify_all();
    return 0;
}
