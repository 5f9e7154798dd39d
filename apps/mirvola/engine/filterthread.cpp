/*
 * Runs one filter on a worker thread and publishes its state through a flag that needs no lock.
 * Entry lowers it with a release store after the filter has finished, so a reader that sees false
 * through an acquire load also sees the finished output.
 */
#include "engine/filterthread.h"

#include "gfxlib/accessor.h"
#include "gfxlib/gfxfilter.h"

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
    running_.store(true, std::memory_order_release);
    try {
        thread_ = std::thread([this] { Entry(); });
    } catch (const std::system_error&) {
        running_.store(false, std::memory_order_release);
        return false;
    }
    return true;
}

void FilterThread::Wait() {
    if (thread_.joinable()) thread_.join();
}

int FilterThread::Entry() {
    RunFilterOnThread(filter_, output_, rect_);
    running_.store(false, std::memory_order_release);
    return 0;
}
