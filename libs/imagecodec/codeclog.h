// The codec layer's message log: only the last message is kept; errors and warnings also go to
// hooks that the application installs. Safe to call from any thread.
#pragma once

#include "image/kelstring.h"
#include "image/types.h"

using CodecMessageHook = void (*)(const char* text);
// Asked whether to retry a short write; true retries.
using CodecDiskFullHook = bool (*)(const char* text);

constexpr int kCodecError = -2;
constexpr int kCodecWarning = 1;

// A null text does nothing. Otherwise the text becomes the last message and the hook of its kind
// is called. Returns false for errors, true for any other code.
bool ReportCodecMessage(int code, const char* text);
bool ReportCodecError(const char* text);
bool ReportCodecWarning(const char* text);

String GetLastCodecMessage();
void ClearLastCodecMessage();

// Each returns the previous hook; null removes it.
CodecMessageHook SetCodecErrorHook(CodecMessageHook hook);
CodecMessageHook SetCodecWarningHook(CodecMessageHook hook);
CodecDiskFullHook SetCodecDiskFullHook(CodecDiskFullHook hook);
CodecDiskFullHook GetCodecDiskFullHook();
