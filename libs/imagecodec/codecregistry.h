// The registry of codecs, in a fixed order that is the order of every search and of the dialog
// filters. It is filled once at start-up and emptied at exit.
#pragma once

#include "image/kelstring.h"
#include "imagecodec/formatcodec.h"

// Calls the factory and appends the codec; a null factory or result adds nothing.
void RegisterCodec(CodecFactory factory);
// The formats of the program in their order (TIFF, PNG, JPEG, BMP, TGA, GIF), each that is built.
void RegisterAllCodecs();
// Deletes the codecs from the last to the first.
void DeleteAllCodecs();
u32 GetCodecCount();
FormatCodec* GetCodec(u32 index);

// The first codec whose extension list holds the extension (ASCII case ignored), or null.
FormatCodec* FindCodecByExtension(const char* extension);
// The first codec whose decoder accepts the file's content; the file position is kept.
FormatCodec* FindCodecForFile(KelFile* file);
// That codec's decoder attached to the file, or null.
FormatDecoder* CreateDecoderForFile(KelFile* file);
FormatDecoder* CreateDecoder(FormatCodec* codec, KelFile* file);

bool CodecCanRead(FormatCodec* codec);
bool CodecCanWrite(FormatCodec* codec);
String GetCodecName(FormatCodec* codec);
Strings GetCodecExtensions(FormatCodec* codec);
// "*.ext" for each extension, joined by ";".
String GetCodecPatterns(FormatCodec* codec);
// "Name (patterns)|patterns", with the first pattern repeated at the end when there are several.
String GetCodecFilter(FormatCodec* codec);

String BuildFileFilter(bool readable, const char* label);
String GetSaveFileFilter();
// An empty label stands for "All Formats (%s)".
String GetOpenFileFilter(const char* label);
// The first extension of the n-th writable codec, "" out of range.
String GetSaveFormatExtension(i32 n);
// The index among the writable codecs of the first that knows the extension, -1 when none.
i32 GetSaveFormatIndex(const char* extension);
