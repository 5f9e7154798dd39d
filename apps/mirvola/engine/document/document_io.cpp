// Loading a file into a document and saving its picture, through the codec layer.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/document/document.h"
#include "engine/document/documenthost.h"
#include "image/filesys.h"
#include "image/kelfile.h"
#include "imagecodec/codecregistry.h"
#include "imagecodec/formatcodec.h"
#include "imagecodec/imageinfo.h"
#include "imagecodec/imagesave.h"
#include "imagecodec/scanline.h"

namespace {

// The first of a codec's file-name extensions ("jpg;jpeg" gives "jpg").
String FirstExtension(FormatCodec* codec) {
    const char* list = codec->GetExtensions();
    if (!list) return String();
    const char* end = std::strchr(list, ';');
    return end ? String(list, u32(end - list)) : String(list);
}

// The picture is always written in colour, so a profile made for grey or CMYK data would lie about it.
bool ProfileDescribesRgb(const IccProfile& profile) {
    return profile.data && profile.size >= 20 && std::memcmp(profile.data + 16, "RGB ", 4) == 0;
}

// The fraction done after row i of n; an image of one row is done after it.
double RowFraction(u32 i, u32 n) {
    return n > 1 ? double(i) / double(n - 1) : 1.0;
}

} // namespace

void Document::Logf(const char* format_, ...) {
    char text[1024];
    va_list args;
    va_start(args, format_);
    std::vsnprintf(text, sizeof text, format_, args);
    va_end(args);
    if (host) host->Log(text);
}

bool Document::LoadFile(const char* path) {
    std::unique_ptr<FileSys> fs(CreateDiskFileSys());
    KelFile* file = fs && path ? fs->OpenRead(path) : nullptr;
    if (!file) {
        Logf("Could not open file '%s'.", path ? path : "");
        return false;
    }
    FormatCodec* codec = FindCodecForFile(file);
    format = codec ? FirstExtension(codec) : String();
    if (!codec) {
        file->Close();
        Logf("Could not open file '%s': it is not an image in a format this program reads.", path);
        return false;
    }
    std::unique_ptr<FormatDecoder> decoder(CreateDecoder(codec, file));
    // The codec layer has logged why the decoder refused.
    if (!decoder || !decoder->Open()) {
        decoder.reset();
        file->Close();
        return false;
    }
    description = std::make_unique<ImageInfo>(*decoder->GetImageInfo());
    const u32 width = description->width, height = description->height;

    bool ok = false;
    if (u64(width) * height > KelImage::kMaxPixels || u64(width) * height * 4 > kMaxImageBytes) {
        Logf("Could not open file '%s': the image is %u x %u pixels, larger than this program can hold.",
             path, width, height);
    } else if (!MakeImage(original, width, height)) {
        Logf("Could not open file '%s': there is not enough memory for an image of %u x %u pixels.", path,
             width, height);
    } else {
        ScanLine line(width, kFormat, original.pixels);
        if (host) host->SendProgress(0);
        ok = true;
        for (u32 y = 0; y < height && ok; ++y) {
            line.SetData(original.Row(i32(y)));
            if (host) host->SendProgress(RowFraction(y, height));
            ok = decoder->ReadScanLine(line);
        }
        if (!ok) Logf("Could not read all of file '%s'.", path);
    }
    decoder->Close();
    decoder.reset();
    file->Close();
    if (!ok) return false;

    fileName = path;
    if (!InitImages(width, height)) {
        Logf("Could not open file '%s': there is not enough memory for an image of %u x %u pixels.", path,
             width, height);
        return false;
    }
    return true;
}

bool Document::Save(const char* name, const char* format_) {
    if (!composited.HasPixels() || !name) return false;
    const char* wanted = format_ ? format_ : "";
    FormatCodec* codec = FindCodecByExtension(wanted);
    // A format that is read but never written (GIF) has a codec without an encoder.
    std::unique_ptr<FormatEncoder> encoder(codec ? codec->CreateEncoder() : nullptr);
    if (!encoder) {
        Logf("Could not find a suitable encoder for format '%s'.", wanted);
        return false;
    }
    std::unique_ptr<FileSys> fs(CreateDiskFileSys());
    // Written beside the target and renamed over it only when complete, so a failed save never
    // leaves a broken file where a good one stood, the opened photo included.
    const String temporary = TemporarySavePath(name, fs.get());
    KelFile* file = fs->CreateFile(temporary.Text(), 0, i32(codec->GetMacFileType()));
    if (!file) {
        Logf("Could not create file '%s'.", name);
        return false;
    }

    const u32 width = composited.width, height = composited.height;
    ImageInfo info = description ? ImageInfo(*description) : ImageInfo();
    info.width = width;
    info.height = height;
    // The encoder picks what it writes by this format: the line's, not the loaded file's, so a
    // grey photo that a filter coloured is not saved grey.
    info.SetPixelFormat(PF_RGB32);
    if (info.iccProfile && !ProfileDescribesRgb(*info.iccProfile)) info.ClearIccProfile();

    // The top byte of RGB32 is unused, so the alpha a filter wrote is not saved.
    ScanLine line(width, PF_RGB32);
    bool ok = line.HasData() && encoder->Open(file, info);
    if (ok) {
        const bool bottomUp = encoder->WritesBottomUp();
        if (host) host->SendProgress(0);
        for (u32 i = 0; i < height && ok; ++i) {
            const u32 y = bottomUp ? height - 1 - i : i;
            std::memcpy(line.GetData(), composited.Row(i32(y)), size_t(width) * 4);
            ok = encoder->WriteScanLine(line);
            if (ok && host) host->SendProgress(RowFraction(i, height));
        }
    }
    ok = encoder->Close() && ok;
    encoder.reset();
    if (ok && !fs->RenameFile(temporary.Text(), name)) {
        Logf("Could not replace file '%s'.", name);
        ok = false;
    }
    if (!ok) {
        fs->RemoveFile(temporary.Text());
        return false;
    }
    fileName = name;
    needsSave = false;
    format = wanted;
    return true;
}
