// Loading a file into a document and saving its picture, through the codec layer.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/document/document.h"
#include "engine/document/documentcodecmessages.h"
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

// Why the disk file at path could not be opened for reading.
const char* WhyNotOpened(const char* path) {
    struct stat st;
    if (::stat(path, &st) != 0) return errno == ENOENT ? "there is no such file" : std::strerror(errno);
    if (S_ISDIR(st.st_mode)) return "it is a folder";
    if (!S_ISREG(st.st_mode)) return "it is not a regular file";
    if (::access(path, R_OK) != 0) return "it is not readable (permission denied)";
    return "it cannot be read";
}

// A byte count for a person: tenths of a gigabyte from one gigabyte on, else whole megabytes, both
// rounded down, so a need never looks larger than it is by rounding.
std::string MemoryFigure(double bytes) {
    char text[32];
    if (bytes >= 1e9)
        std::snprintf(text, sizeof text, "%.1f GB", double(u64(bytes / 1e8)) / 10);
    else
        std::snprintf(text, sizeof text, "%llu MB", static_cast<unsigned long long>(bytes / 1e6));
    return text;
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
    if (!path) path = "";
    CodecMessages messages;
    std::unique_ptr<FileSys> fs(CreateDiskFileSys());
    KelFile* file = fs ? fs->OpenRead(path) : nullptr;
    if (!file) {
        Logf("Could not open file '%s': %s.", path, WhyNotOpened(path));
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
    u32 width = 0, height = 0;
    bool ok = decoder && decoder->ReadImageSize(width, height);
    if (ok && !FitsInMemory(path, width, height)) {
        decoder.reset();
        file->Close();
        return false;
    }
    if (ok) decoder->PreferRowFormat(kFormat);
    ok = ok && decoder->Open();
    if (!ok) {
        decoder.reset();
        file->Close();
        // Some library refusals come without a text of their own.
        const String fallback =
            String("it is damaged or not a valid ") + FirstExtension(codec).Upper() + " file";
        Logf("Could not open file '%s': %s.", path, messages.Reason(fallback.Text()));
        return false;
    }
    description = std::make_unique<ImageInfo>(*decoder->GetImageInfo());
    width = description->width;
    height = description->height;

    ok = false;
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
        if (!ok)
            Logf("Could not read all of file '%s': %s.", path, messages.Reason("a row could not be decoded"));
    }
    decoder->Close();
    decoder.reset();
    file->Close();
    if (!ok) return false;
    // A decoder that filled in what the file lacks says so as a warning; the picture still opens.
    if (messages.HasWarning()) Logf("While reading '%s': %s.", path, messages.Warning());

    fileName = path;
    if (!InitImages(width, height)) {
        Logf("Could not open file '%s': there is not enough memory for an image of %u x %u pixels.", path,
             width, height);
        return false;
    }
    return true;
}

bool Document::FitsInMemory(const char* path, u32 width, u32 height) {
    const double needed = double(width) * double(height) * kBytesPerPixel;
    const u64 available = host ? host->AvailableMemory() : ProcessMemoryAvailable();
    if (needed <= double(available)) return true;
    Logf("'%s' is too large to open: %u x %u pixels need about %s of memory, and only %s is available.", path,
         width, height, MemoryFigure(needed).c_str(), MemoryFigure(double(available)).c_str());
    return false;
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
    encoder.reset();

    ImageInfo info = description ? ImageInfo(*description) : ImageInfo();
    if (info.iccProfile && !ProfileDescribesRgb(*info.iccProfile)) info.ClearIccProfile();
    // Seen as RGB32, whose top byte is unused, so the alpha a filter wrote is not saved and the
    // encoder picks what it writes by the picture's format, not the loaded file's: a grey photo that
    // a filter coloured is not saved grey.
    KelImage picture(composited.pixels, composited.width, composited.height, PF_RGB32, composited.stride);
    CodecMessages messages;
    const bool ok = SaveKelImage(codec, picture, info, name, nullptr, [this](double fraction) {
        if (host) host->SendProgress(fraction);
    });
    if (!ok) {
        const char* reason = messages.Reason("the file could not be written");
        if (std::strcmp(reason, kCannotCreateFile) == 0)
            Logf("Could not create file '%s'.", name);
        else
            Logf("Could not save file '%s': %s.", name, reason);
        return false;
    }
    fileName = name;
    needsSave = false;
    format = wanted;
    return true;
}
