#include "imagecodec/imagesave.h"

#include <memory>

#include "image/filesys.h"
#include "image/kelfile.h"
#include "image/kelimage.h"
#include "imagecodec/codeclog.h"
#include "imagecodec/filemode.h"

String TemporarySavePath(const char* path, FileSys* fs) {
    // A name of the user's own must never be overwritten, so the first free one is taken.
    for (i32 n = 0; n < 1000; ++n) {
        String candidate = String(path) + ".part";
        if (n) candidate = candidate + n;
        if (!fs->FileExists(candidate.Text())) return candidate;
    }
    return String();
}

static bool WriteRows(FormatEncoder* encoder, const KelImage& image) {
    const bool bottomUp = encoder->WritesBottomUp();
    ScanLine line(image.width, image.format, image.pixels);
    for (u32 i = 0; i < image.height; ++i) {
        const u32 y = bottomUp ? image.height - 1 - i : i;
        line.SetData(image.Row(i32(y)));
        if (!encoder->WriteScanLine(line)) return false;
    }
    return true;
}

bool SaveKelImage(FormatCodec* codec, const KelImage& image, const ImageInfo& info, const char* path,
                  FileSys* fs) {
    if (!codec || !path || !image.HasPixels()) return false;
    std::unique_ptr<FileSys> ownFs;
    if (!fs) {
        ownFs.reset(CreateDiskFileSys());
        fs = ownFs.get();
    }
    std::unique_ptr<FormatEncoder> encoder(codec->CreateEncoder());
    if (!encoder) return ReportCodecError("Image format cannot be written");

    const String temporary = TemporarySavePath(path, fs);
    KelFile* file =
        temporary.IsEmpty() ? nullptr : fs->CreateFile(temporary.Text(), 0, i32(codec->GetMacFileType()));
    if (!file) return ReportCodecError("Cannot create file");

    ImageInfo description(info);
    description.width = image.width;
    description.height = image.height;
    description.SetPixelFormat(image.format);
    bool ok = encoder->Open(file, description) && WriteRows(encoder.get(), image);
    ok = encoder->Close() && ok;
    encoder.reset();
    if (ok) KeepFileMode(fs, path, temporary.Text());
    if (ok && !fs->RenameFile(temporary.Text(), path)) ok = ReportCodecError("Cannot replace file");
    if (!ok) fs->RemoveFile(temporary.Text());
    return ok;
}
