/*
 * Routes the codec layer's error and warning hooks to the innermost live CodecMessages; scopes
 * nest like a stack, so they must end in the reverse order of their creation.
 */
#include "engine/document/documentcodecmessages.h"

namespace {

// The innermost scope; the hooks are plain functions and find it here.
CodecMessages* gCurrent = nullptr;

} // namespace

CodecMessages::CodecMessages() : outer_(gCurrent) {
    gCurrent = this;
    previousError_ = SetCodecErrorHook(&KeepError);
    previousWarning_ = SetCodecWarningHook(&KeepWarning);
}

CodecMessages::~CodecMessages() {
    SetCodecErrorHook(previousError_);
    SetCodecWarningHook(previousWarning_);
    gCurrent = outer_;
}

const char* CodecMessages::Reason(const char* fallback) const {
    return error_.IsEmpty() ? fallback : error_.Text();
}

void CodecMessages::KeepError(const char* text) {
    // Only the first text sticks; an empty one leaves error_ empty, so the next error can still
    // fill it.
    if (gCurrent && gCurrent->error_.IsEmpty()) gCurrent->error_ = String(text);
}

void CodecMessages::KeepWarning(const char* text) {
    if (gCurrent && gCurrent->warning_.IsEmpty()) gCurrent->warning_ = String(text);
}
