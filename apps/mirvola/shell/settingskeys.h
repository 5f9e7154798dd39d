// Every key the program keeps in its settings, with the domain it lives in. Keys that start with "/"
// are absolute; the others are read below the product's sub-path.
#pragma once

#include "shell/omapp.h"

namespace SettingsKey {

// Common, read falling back to Product: a language code such as "de_DE".
inline constexpr const char* Language = "/Language";
// Product, boolean, true when absent.
inline constexpr const char* ShowToolTips = "ShowToolTips";
// Product, integer: 0 hidden, -3 shown (older values 1-3 accepted), 1 when absent.
inline constexpr const char* ViewToolbar = "ViewToolbar";
// Product: the main window's placement as a text.
inline constexpr const char* MainWindowSettings = "WindowSettings/Main";
// Product: a group of texts, the recently opened images.
inline constexpr const char* RecentImages = "/Recent Images";
// Common, integer 0 or 1.
inline constexpr const char* HiddenSaveOptions = "/HiddenDialogs/SaveOptions";
// Common, integers.
inline constexpr const char* PngCompression = "/Image Formats/PNG/Compression";
inline constexpr const char* JpegQuality = "/Image Formats/JPEG/Quality";
inline constexpr const char* TiffJpegQuality = "/Image Formats/TIFF/JpegQuality";
// Common, texts: "none", "lzw", "zip" or "jpeg"; "BE" or "LE".
inline constexpr const char* TiffCompression = "/Image Formats/TIFF/Compression";
inline constexpr const char* TiffByteOrder = "/Image Formats/TIFF/ByteOrder";
// The update domain: seconds since 1970 as decimal texts, and a text.
inline constexpr const char* LastCheckForUpdate = "LastCheckForUpdate";
inline constexpr const char* LastAskedCheckForUpdate = "LastAskedCheckForUpdate";
inline constexpr const char* UpgradeData = "UpgradeData";
inline constexpr const char* UpgradeInfo = "UpgradeInfo";

} // namespace SettingsKey

// The defaults the program gives omApp::InitSettings.
inline constexpr SettingsDefault kProgramSettingsDefaults[] = {{SettingsKey::ShowToolTips, 1}};
