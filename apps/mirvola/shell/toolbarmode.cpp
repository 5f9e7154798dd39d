#include "shell/toolbarmode.h"

#include <cstdlib>

int ToolbarModeFromSetting(int stored) {
    // The smallest int has no absolute value; it is as out of range as any large one.
    const int mode = stored == (-2147483647 - 1) ? 4 : std::abs(stored);
    return mode == 1 || mode >= 4 ? 2 : mode;
}

int ToolbarSettingFor(bool shown) {
    return shown ? -3 : 0;
}
