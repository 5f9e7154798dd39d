/*
 * Holds back codec messages raised on other threads while a run lasts and hands them to the
 * earlier hook at Deliver, so that hook is not called from the worker. Messages from the
 * constructing thread go straight through.
 */
#include "engine/filters/filterrun_codecmessages.h"

#include "image/kelstring.h"

#include <mutex>
#include <vector>

namespace {

std::mutex gKeptMutex;
std::vector<String> gKept;
std::thread::id gGuiThread;
CodecMessageHook gForward = nullptr;

void KeepOrForward(const char* text) {
    CodecMessageHook forward = nullptr;
    {
        std::lock_guard<std::mutex> lock(gKeptMutex);
        if (std::this_thread::get_id() != gGuiThread) {
            gKept.emplace_back(text);
            return;
        }
        // Copied under the lock but called after its release, so a hook that raises another
        // message does not block on the mutex.
        forward = gForward;
    }
    if (forward) forward(text);
}

} // namespace

WorkerCodecMessages::WorkerCodecMessages() {
    {
        std::lock_guard<std::mutex> lock(gKeptMutex);
        gKept.clear();
        // Set before the hook goes in, since KeepOrForward compares against it.
        gGuiThread = std::this_thread::get_id();
    }
    previous_ = SetCodecErrorHook(&KeepOrForward);
    std::lock_guard<std::mutex> lock(gKeptMutex);
    gForward = previous_;
    installed_ = true;
}

WorkerCodecMessages::~WorkerCodecMessages() {
    Deliver();
}

void WorkerCodecMessages::Deliver() {
    if (!installed_) return;
    // Makes the destructor's call do nothing after an explicit Deliver.
    installed_ = false;
    SetCodecErrorHook(previous_);
    std::vector<String> kept;
    {
        std::lock_guard<std::mutex> lock(gKeptMutex);
        kept.swap(gKept);
        gForward = nullptr;
    }
    if (previous_)
        for (const String& text : kept) previous_(text.Text());
}
