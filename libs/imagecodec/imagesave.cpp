#include "imagecodec/imagesave.h"

#include <memory>

#include "image/diskfilesys.h"
#include "image/filereplace.h"
#include "image/filesys.h"
#include "image/kelfile.h"
#include "image/kelimage.h"
#include "imagecodec/codeclog.h"

namespace {

// The fraction done after row i of n; an image of one row is done after it.
double RowFraction(u32 i, u32 n) {
    return n > 1 ? double(i) / double(n - 1) : 1.0;
}

bool WriteRows(FormatEncoder* encoder, const KelImage& image, const SaveProgress& progress) {
    const bool bottomUp = encoder->WritesBottomUp();
    ScanLine line(image.width, image.format, image.pixels);
    if (progress) progress(0);
    for (u32 i = 0; i < image.height; ++i) {
        const u32 y = bottomUp ? image.height - 1 - i : i;
        line.SetData(image.Row(i32(y)));
        if (!encoder->WriteScanLine(line)) return false;
        if (progress) progress(RowFraction(i, image.height));
    }
    return true;
}

// Encodes into the file, which the encoder closes in any case.
bool Encode(FormatEncoder* encoder, KelFile* file, const KelImage& image, const ImageInfo& info,
            const SaveProgress& progress) {
    ImageInfo description(info);
    description.width = image.width;
    description.height = image.height;
    description.SetPixelFormat(image.format);
    bool ok = encoder->Open(file, description) && WriteRows(encoder, image, progress);
    return encoder->Close() && ok;
}

// A file system of another kind (a data-file store) has no modes, links or flushes: the new file is
// written under the temporary name and renamed.
bool SaveThrough(FileSys* fs, FormatCodec* codec, FormatEncoder* encoder, const KelImage& image,
                 const ImageInfo& info, const char* path, const SaveProgress& progress) {
    const String temporary = TemporaryPathFor(path);
    KelFile* file = fs->CreateFile(temporary.Text(), 0, i32(codec->GetMacFileType()));
    if (!file) return ReportCodecError(kCannotCreateFile);
    bool ok = Encode(encoder, file, image, info, progress);
    if (ok && !fs->RenameFile(temporary.Text(), path)) ok = ReportCodecError("Cannot replace file");
    if (!ok) fs->RemoveFile(temporary.Text());
    return ok;
}

} // namespace

bool SaveKelImage(FormatCodec* codec, const KelImage& image, const ImageInfo& info, const char* path,
                  FileSys* fs, const SaveProgress& progress) {
    if (!codec || !path || !image.HasPixels()) return false;
    std::unique_ptr<FormatEncoder> encoder(codec->CreateEncoder());
    if (!encoder) return ReportCodecError("Image format cannot be written");
    if (fs && !dynamic_cast<wxKelFileSys*>(fs))
        return SaveThrough(fs, codec, encoder.get(), image, info, path, progress);

    FileReplacement replacement;
    if (!replacement.Begin(path)) return ReportCodecError(replacement.Reason().Text());
    KelFile* file = replacement.TakeFile();
    if (!file) return ReportCodecError(kCannotCreateFile);
    if (!Encode(encoder.get(), file, image, info, progress)) return false;
    encoder.reset();
    if (!replacement.Commit()) return ReportCodecError(replacement.Reason().Text());
    return true;
}
