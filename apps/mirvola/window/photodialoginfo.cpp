/*
 * Posts two events for a changed parameter, whatever its index; painting is disallowed even
 * without an event queue.
 */
#include "photodialoginfo.h"

#include "frontendevents.h"
#include "mainframeapp.h"

void PhotoDialogInfo::ParameterChanged(int) {
    if (FrontendAppEvents* events = app_.Events()) {
        events->PostEvent("updatedialogs", 0, false, nullptr, 0);
        events->PostEvent("restartcurpreset", 0, false, nullptr, kRestartDelay);
    }
    app_.DisallowPainting();
}
