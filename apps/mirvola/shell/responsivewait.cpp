/*
 * Runs the work on its own thread while the caller alternates between short waits and yielding to
 * the event loop.
 */
#include "shell/responsivewait.h"

#include <wx/app.h>
#include <wx/thread.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

struct Completion {
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
};

} // namespace

void RunKeepingWindowsAlive(const std::function<void()>& work) {
    auto completion = std::make_shared<Completion>();
    // Capturing work by reference holds because the join below outlasts its use.
    std::thread worker([&work, completion] {
        work();
        std::lock_guard<std::mutex> lock(completion->mutex);
        completion->done = true;
        completion->changed.notify_all();
    });
    for (;;) {
        {
            // The inner scope releases the lock before yielding, so the worker can set done
            // meanwhile. The predicate is tested before sleeping, so an early finish is not
            // missed.
            std::unique_lock<std::mutex> lock(completion->mutex);
            if (completion->changed.wait_for(lock, std::chrono::milliseconds(15),
                                             [&] { return completion->done; }))
                break;
        }
        // Only if not already yielding: a wait started from inside another yield just waits.
        if (wxTheApp && wxThread::IsMain()) wxTheApp->Yield(true);
    }
    worker.join();
}
