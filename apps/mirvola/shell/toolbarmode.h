// The View > Toolbar setting: the stored number gives a mode, the mode the toolbar's picture size.
#pragma once

// Indexed by mode; 0 means no toolbar.
inline constexpr int ToolbarBitmapSizes[4] = {0, 16, 32, 64};

// The stored value's size: older programs wrote 1-3 and this one writes 0 or -3, so 1 and anything
// from 4 up are taken as 2. The result is 0, 2 or 3.
int ToolbarModeFromSetting(int stored);
// Written for a checked or an unchecked item.
int ToolbarSettingFor(bool shown);
