/*
 * Routes libjpeg's error callbacks into the codec layer: fatal errors become exceptions, and an
 * image's first warning goes to its owner's Report.
 */
#include "imagecodec/jpeg_private.h"

#include "imagecodec/codeclog.h"
#include "imagecodec/formatcodec.h"

namespace {

[[noreturn]] void ThrowLibraryError(j_common_ptr cinfo) {
    char text[JMSG_LENGTH_MAX] = {};
    (*cinfo->err->format_message)(cinfo, text);
    throw JpegLibraryError(text);
}

// Without this the library prints its warnings ("Premature end of JPEG file") to stderr.
void LogLibraryMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return; // trace output
    // This cast is valid because pub is the first member of JpegErrorManager.
    auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    err->pub.num_warnings++;
    if (err->warned || !err->owner) return;
    err->warned = true;
    char text[JMSG_LENGTH_MAX] = {};
    (*cinfo->err->format_message)(cinfo, text);
    err->owner->Report(kCodecWarning, text);
}

} // namespace

jpeg_error_mgr* InitJpegErrors(JpegErrorManager* err, FormatBase* owner) {
    // Fills in all the default handlers, so it has to run before the two overrides below.
    jpeg_std_error(&err->pub);
    err->pub.error_exit = ThrowLibraryError;
    err->pub.emit_message = LogLibraryMessage;
    err->owner = owner;
    err->warned = false;
    return &err->pub;
}
