/*
 * Gives the settings page its texts from the local translation table.
 */
#include "mainframeapp.h"

#include "common/translation.h"

wxString MainFrameApp::TranslateParamText(const char* text) {
    return wxString::FromUTF8(Translate(text));
}
