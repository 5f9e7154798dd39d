/*
 * Keeps the last codec message and passes errors and warnings to replaceable hooks. The message is
 * guarded by a mutex and the hooks are atomics, so a hook can be swapped while another thread
 * reports.
 */
#include "imagecodec/codeclog.h"

#include <atomic>
#include <mutex>

namespace {

// Decoders also run on the filter thread, so the message and the hooks are shared state.
std::mutex gLogMutex;
String gLastMessage;
std::atomic<CodecMessageHook> gErrorHook{nullptr};
std::atomic<CodecMessageHook> gWarningHook{nullptr};
std::atomic<CodecDiskFullHook> gDiskFullHook{nullptr};

} // namespace

// Returns false only for kCodecError, which lets callers report and fail in one return statement.
// A null text leaves the stored message alone and calls no hook.
bool ReportCodecMessage(int code, const char* text) {
    const bool result = code != kCodecError;
    if (!text) return result;
    {
        std::lock_guard<std::mutex> lock(gLogMutex);
        gLastMessage = text;
    }
    CodecMessageHook hook = nullptr;
    if (code == kCodecError)
        hook = gErrorHook.load();
    else if (code == kCodecWarning)
        hook = gWarningHook.load();
    // Called after the lock is released, so a hook may itself call GetLastCodecMessage without
    // deadlocking.
    if (hook) hook(text);
    return result;
}

bool ReportCodecError(const char* text) {
    return ReportCodecMessage(kCodecError, text);
}

bool ReportCodecWarning(const char* text) {
    return ReportCodecMessage(kCodecWarning, text);
}

String GetLastCodecMessage() {
    std::lock_guard<std::mutex> lock(gLogMutex);
    return gLastMessage;
}

void ClearLastCodecMessage() {
    std::lock_guard<std::mutex> lock(gLogMutex);
    gLastMessage = "";
}

CodecMessageHook SetCodecErrorHook(CodecMessageHook hook) {
    return gErrorHook.exchange(hook);
}

CodecMessageHook SetCodecWarningHook(CodecMessageHook hook) {
    return gWarningHook.exchange(hook);
}

CodecDiskFullHook SetCodecDiskFullHook(CodecDiskFullHook hook) {
    return gDiskFullHook.exchange(hook);
}

CodecDiskFullHook GetCodecDiskFullHook() {
    return gDiskFullHook.load();
}
