#include "image/messages.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr size_t kMessageBufferSize = 1024;

// Null means the default: ShowMessage writes to standard error, FatalError shows nothing more.
std::atomic<MessageSink> g_sink{nullptr};

} // namespace

MessageSink SetMessageSink(MessageSink sink) {
    return g_sink.exchange(sink);
}

void ShowMessage(const char* format, ...) {
    char text[kMessageBufferSize];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts a longer text to fit and always terminates it.
    if (std::vsnprintf(text, sizeof text, format, args) < 0) text[0] = '\0';
    va_end(args);
    if (MessageSink sink = g_sink.load()) {
        sink(text);
    } else {
        std::fprintf(stderr, "%s\n", text);
    }
}

void FatalError(const char* format, ...) {
    char text[kMessageBufferSize];
    va_list args;
    va_start(args, format);
    if (std::vsnprintf(text, sizeof text, format, args) < 0) text[0] = '\0';
    va_end(args);
    // Standard error first: the reason must survive even when no window can be shown.
    std::fprintf(stderr, "Fatal: %s\nProgram will be Aborted. \n", text);
    std::fflush(stderr);
    if (MessageSink sink = g_sink.load()) sink(text);
    std::abort();
}
