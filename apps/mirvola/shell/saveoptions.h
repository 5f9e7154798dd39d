// The options the user sets when saving PNG, JPEG and TIFF: loaded from the Common settings at
// start-up, shown in a dialog after the Save As dialog, and stored in the codec option values and in
// the settings when the dialog ends with OK.
#pragma once

#include <wx/string.h>

class KelImage;
class wxWindow;

// The settings keys, all in the Common domain.
inline constexpr const char* kPngCompressionKey = "/Image Formats/PNG/Compression";
inline constexpr const char* kJpegQualityKey = "/Image Formats/JPEG/Quality";
inline constexpr const char* kTiffCompressionKey = "/Image Formats/TIFF/Compression";
inline constexpr const char* kTiffJpegQualityKey = "/Image Formats/TIFF/JpegQuality";
inline constexpr const char* kTiffByteOrderKey = "/Image Formats/TIFF/ByteOrder";
inline constexpr const char* kSaveOptionsHiddenKey = "/HiddenDialogs/SaveOptions";

// -1 until first read, then 0 (show the dialog) or 1 (show it only while Shift is held).
extern int SaveOptionsHidden;

// Out-of-range or absent values leave an option as it is.
void LoadPngSaveOptions();
void LoadJpegSaveOptions();
void LoadTiffSaveOptions();
// JPEG, PNG, then TIFF.
void RegisterSaveOptionDefaults();

// "jpg", "png" or "tif", exactly.
bool HasSaveOptions(const wxString& extension);
// Shows the options of the extension's format when it has any (unless the user asked to see them
// only with Shift and Shift is up); true means that saving goes on. The image, when given, decides
// whether TIFF may offer JPEG compression.
bool ShowSaveOptions(wxWindow* parent, const wxString& extension, bool forceShow, const KelImage* image);
