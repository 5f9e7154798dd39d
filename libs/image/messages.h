// The two ways of telling the user something: a message, and a fatal error that stops the program.
// Both go through a replaceable sink, so the window layer can show a box and tests can catch the text.
#pragma once

#include "image/types.h"

// Receives the formatted text (at most 1023 bytes, cut to fit). The window layer installs one
// that shows a modal box titled "Message"; the default writes the text to standard error.
using MessageSink = void (*)(const char* text);

// Installs a sink (null restores the default) and returns the previous one.
MessageSink SetMessageSink(MessageSink sink);

void ShowMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes "Fatal: <text>\nProgram will be Aborted. \n" to standard error, shows the text through the
// message sink when one is installed, and aborts the process.
[[noreturn]] void FatalError(const char* format, ...) __attribute__((format(printf, 1, 2)));
