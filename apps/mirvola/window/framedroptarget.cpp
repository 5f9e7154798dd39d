/*
 * Turns a drop into an "openwithname" command for the first path, and refuses it without a main
 * window or an open queue.
 */
#include "framedroptarget.h"

#include "eventqueue.h"
#include "frontendevents.h"
#include "mainframeapp.h"

bool FrameDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) {
    if (files.empty() || !app_.HasMainFrame()) return false;
    FrontendAppEvents* events = app_.Events();
    if (!events) return false;
    events->PostEvent("openwithname", 0, false, new StringData(files[0].utf8_string()), -1);
    return true;
}
