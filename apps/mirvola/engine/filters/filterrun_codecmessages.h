// Codec errors raised on the filter worker thread (a texture that will not decode) must not reach
// the engine's log there: the log is an RPC call, and only the GUI thread may make those. For the
// length of a run they are kept, and handed to the hook that was installed once the worker has
// ended. Errors raised on the GUI thread meanwhile go through at once.
#pragma once

#include "imagecodec/codeclog.h"

#include <thread>

class WorkerCodecMessages {
public:
    // Installs the keeping hook; one at a time in the process.
    WorkerCodecMessages();
    // Restores the hook and delivers what is still kept.
    ~WorkerCodecMessages();
    WorkerCodecMessages(const WorkerCodecMessages&) = delete;
    WorkerCodecMessages& operator=(const WorkerCodecMessages&) = delete;

    // Restores the previous hook and hands it every kept text, in the order raised. Call on the GUI
    // thread after the worker has been joined.
    void Deliver();

private:
    CodecMessageHook previous_ = nullptr;
    bool installed_ = false;
};
