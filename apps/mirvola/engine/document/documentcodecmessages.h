// While a document loads or saves a file, the codec layer's errors and warnings are held back
// instead of going to the log one by one: the document then writes one message that names the file
// and gives the first reason, rather than a bare "File truncated" that says nothing of which file.
#pragma once

#include "image/kelstring.h"
#include "imagecodec/codeclog.h"

class CodecMessages {
public:
    // Installs the keeping hooks; the previous ones come back on destruction. GUI thread only.
    CodecMessages();
    ~CodecMessages();
    CodecMessages(const CodecMessages&) = delete;
    CodecMessages& operator=(const CodecMessages&) = delete;

    // The first error raised since construction, or fallback when there was none.
    const char* Reason(const char* fallback) const;
    bool HasWarning() const { return !warning_.IsEmpty(); }
    // The first warning raised since construction.
    const char* Warning() const { return warning_.Text(); }

private:
    static void KeepError(const char* text);
    static void KeepWarning(const char* text);

    CodecMessageHook previousError_ = nullptr, previousWarning_ = nullptr;
    CodecMessages* outer_ = nullptr;
    String error_, warning_;
};
