/*
 * Keeps the codecs in one list and answers lookups, capability questions and dialog filter texts
 * from it. RegisterCodec fills the list through factories, and the other functions walk it by
 * index, so registration order decides which codec wins. Content searches create a short-lived
 * decoder per codec and let it probe the file; capability questions likewise create an object, see
 * whether one came back, and delete it. The filter functions build on one another, from extension
 * list to patterns to one entry to the full dialog string.
 */
#include "imagecodec/codecregistry.h"

#include "image/kelfile.h"
#include "image/ptrlist.h"

namespace {

// Built on the first call, so registering works whatever the order in which static objects
// elsewhere are constructed.
DynList<FormatCodec>& Registry() {
    static DynList<FormatCodec> registry;
    return registry;
}

bool ListHoldsExtension(FormatCodec* codec, const char* extension) {
    if (!extension) return false;
    Strings list = GetCodecExtensions(codec);
    for (u32 i = 0; i < list.Count(); ++i)
        if (list[i].EqualsNoCase(extension)) return true;
    return false;
}

} // namespace

void RegisterCodec(CodecFactory factory) {
    if (!factory) return;
    if (FormatCodec* codec = factory()) Registry().Append(codec);
}

void DeleteAllCodecs() {
    DynList<FormatCodec>& registry = Registry();
    while (registry.Count() > 0) registry.DeleteAt(registry.Count() - 1);
}

u32 GetCodecCount() {
    return Registry().Count();
}

FormatCodec* GetCodec(u32 index) {
    return index < Registry().Count() ? Registry().Get(index) : nullptr;
}

FormatCodec* FindCodecByExtension(const char* extension) {
    for (u32 i = 0; i < GetCodecCount(); ++i)
        if (ListHoldsExtension(GetCodec(i), extension)) return GetCodec(i);
    return nullptr;
}

FormatCodec* FindCodecForFile(KelFile* file) {
    if (!file) return nullptr;
    // Each probe reads from the same place, and the Seek after the loop puts the caller's position
    // back whether or not a codec was found.
    const i64 position = file->Tell();
    FormatCodec* found = nullptr;
    for (u32 i = 0; i < GetCodecCount() && !found; ++i) {
        FormatCodec* codec = GetCodec(i);
        if (codec->IsHidden()) continue;
        FormatDecoder* decoder = codec->CreateDecoder();
        if (!decoder) continue;
        decoder->Attach(file);
        bool accepted = false;
        try {
            accepted = decoder->TestFile();
        } catch (...) {
            // A probe that throws has not recognised the file.
            accepted = false;
        }
        // The base destructors leave an attached file open, so the same file can serve the next
        // probe.
        delete decoder;
        if (accepted) found = codec;
    }
    file->Seek(position, 0);
    return found;
}

// The result is attached but not opened: the caller still has to call Open, and later deletes the
// decoder while keeping the file.
FormatDecoder* CreateDecoder(FormatCodec* codec, KelFile* file) {
    if (!codec || !file) return nullptr;
    FormatDecoder* decoder = codec->CreateDecoder();
    if (decoder) decoder->Attach(file);
    return decoder;
}

FormatDecoder* CreateDecoderForFile(KelFile* file) {
    // A null file or an unrecognised one gives a null codec here, which CreateDecoder turns into a
    // null result.
    return CreateDecoder(FindCodecForFile(file), file);
}

bool CodecCanRead(FormatCodec* codec) {
    if (!codec) return false;
    FormatDecoder* decoder = codec->CreateDecoder();
    delete decoder;
    return decoder != nullptr;
}

bool CodecCanWrite(FormatCodec* codec) {
    if (!codec) return false;
    FormatEncoder* encoder = codec->CreateEncoder();
    delete encoder;
    return encoder != nullptr;
}

String GetCodecName(FormatCodec* codec) {
    return String(codec ? codec->GetName() : "");
}

Strings GetCodecExtensions(FormatCodec* codec) {
    Strings list;
    if (codec) list.Split(codec->GetExtensions(), ";");
    list.RemoveEmpty();
    return list;
}

// Extensions "tif;tiff" become "*.tif;*.tiff"; a null codec gives an empty string.
String GetCodecPatterns(FormatCodec* codec) {
    Strings extensions = GetCodecExtensions(codec);
    String patterns;
    for (u32 i = 0; i < extensions.Count(); ++i) {
        if (i) patterns.Append(";");
        patterns.Append("*.");
        patterns.Append(extensions[i].Text());
    }
    return patterns;
}

// For a name N with extensions "tif;tiff" the result is "N (*.tif;*.tiff)|*.tif;*.tiff;*.tif".
String GetCodecFilter(FormatCodec* codec) {
    Strings extensions = GetCodecExtensions(codec);
    const String patterns = GetCodecPatterns(codec);
    String filter = GetCodecName(codec) + " (" + patterns + ")|" + patterns;
    if (extensions.Count() > 1) filter = filter + ";*." + extensions[0];
    return filter;
}

String BuildFileFilter(bool readable, const char* label) {
    String entries;
    String allPatterns;
    for (u32 i = 0; i < GetCodecCount(); ++i) {
        FormatCodec* codec = GetCodec(i);
        if (codec->IsHidden()) continue;
        if (readable ? CodecCanRead(codec) : CodecCanWrite(codec)) {
            if (!entries.IsEmpty()) entries.Append("|");
            entries.Append(GetCodecFilter(codec).Text());
        }
        const String patterns = GetCodecPatterns(codec);
        if (patterns.IsEmpty()) continue;
        if (!allPatterns.IsEmpty()) allPatterns.Append(";");
        allPatterns.Append(patterns.Text());
    }
    // The save filter is the bare list of writable entries; the combined entry and the one for all
    // files belong to the open filter.
    if (!readable) return entries;
    const String format = label && label[0] ? String(label) : String("All Formats (%s)");
    String filter = format.Replace("%s", allPatterns.Text());
    filter = filter + "|" + allPatterns + "|" + entries;
    // With no entries the bar appended just above already separates the next part, and a second
    // one would upset the pairing of label and pattern.
    if (!entries.IsEmpty()) filter.Append("|");
    filter.Append("All Files (*.*)|*.*");
    return filter;
}

String GetSaveFileFilter() {
    return BuildFileFilter(false, nullptr);
}

String GetOpenFileFilter(const char* label) {
    return BuildFileFilter(true, label);
}

String GetSaveFormatExtension(i32 n) {
    if (n < 0) return String();
    i32 index = 0;
    for (u32 i = 0; i < GetCodecCount(); ++i) {
        FormatCodec* codec = GetCodec(i);
        if (!CodecCanWrite(codec)) continue;
        // The counter moves for writable codecs alone: with A read-only and B and C writable, n =
        // 1 gives C.
        if (index++ == n) {
            Strings extensions = GetCodecExtensions(codec);
            return extensions.Count() ? extensions[0] : String();
        }
    }
    return String();
}

// Counts the same way as GetSaveFormatExtension, so an index from here can be passed back there. A
// null extension matches no codec and gives -1.
i32 GetSaveFormatIndex(const char* extension) {
    i32 index = 0;
    for (u32 i = 0; i < GetCodecCount(); ++i) {
        FormatCodec* codec = GetCodec(i);
        if (!CodecCanWrite(codec)) continue;
        if (ListHoldsExtension(codec, extension)) return index;
        ++index;
    }
    return -1;
}
