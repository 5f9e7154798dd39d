#include "imagecodec/metadata.h"

#include "image/filereplace.h"
#include "imagecodec/codeclog.h"
#include "imagecodec/exiv2_private.h"
#include "imagecodec/kelfileio.h"

#include "image/diskfilesys.h"
#include "image/kelfile.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The library's warnings and errors would go to stderr; they belong in the codec log. Its errors
// come with an exception that the caller handles, so all of them are warnings here.
void ForwardLibraryMessage(int, const char* text) {
    if (!text) return;
    std::string line(text);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    ReportCodecWarning(line.c_str());
}

// The XMP parser must be set up once before any thread parses; decodes also run on worker threads.
void InitMetadataLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::XmpParser::initialize();
        Exiv2::LogMsg::setHandler(ForwardLibraryMessage);
    });
}

const Exiv2::Exifdatum* FindTag(const Exiv2::ExifData& exif, u16 tag) {
    for (const Exiv2::Exifdatum& d : exif)
        if (d.tag() == tag) return &d;
    return nullptr;
}

std::vector<u8> ReadWholeFile(FileSys& fs, const char* path) {
    KelFile* f = fs.OpenRead(path);
    if (!f) throw std::runtime_error(std::string("cannot open ") + path);
    i64 size = f->GetSize();
    std::vector<u8> bytes;
    bool ok = size >= 0 && size < 0x7fffffff;
    if (ok) {
        bytes.resize(size_t(size));
        ok = size == 0 || f->Read(bytes.data(), u32(size)) == u32(size);
    }
    f->Close();
    if (!ok) throw std::runtime_error(std::string("cannot read ") + path);
    return bytes;
}

// Replaces the file at path by the bytes, so a failure part-way leaves the old file as it was.
void ReplaceFile(const char* path, const u8* data, size_t size) {
    FileReplacement replacement;
    if (!replacement.Begin(path)) throw std::runtime_error(replacement.Reason().Text());
    KelFile* f = replacement.TakeFile();
    bool ok = f != nullptr;
    if (f) {
        size_t done = 0;
        while (ok && done < size) {
            u32 chunk = u32(std::min<size_t>(size - done, 0x40000000));
            ok = f->Write(data + done, chunk) == chunk;
            done += chunk;
        }
        ok = ok && !f->Failed();
        f->Close();
    }
    if (!ok) throw std::runtime_error(std::string("cannot write ") + path);
    if (!replacement.Commit()) throw std::runtime_error(replacement.Reason().Text());
}

} // namespace

omMetadata::~omMetadata() = default;

void omMetadata::Write(const char*) {}

omExiv::omExiv() : container_(new MetadataContainer) {
    InitMetadataLibrary();
}

omExiv::omExiv(const omMetadata& other) : omExiv() {
    if (const MetadataContainer* c = other.GetContainer()) *container_ = *c;
}

omExiv::~omExiv() {
    delete container_;
}

bool omExiv::HasExif() const {
    return !container_->exif.empty();
}

bool omExiv::HasIptc() const {
    return !container_->iptc.empty();
}

bool omExiv::HasComment() const {
    return !container_->comment.empty();
}

bool omExiv::Read(KelFile* file) {
    if (!file) return false;
    try {
        // The image takes the I/O object and, when it is released, the I/O object puts the file
        // position back.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        Exiv2::BasicIo::AutoPtr io(new KelFileIo(file));
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(io);
#pragma GCC diagnostic pop
        if (image.get()) {
            image->readMetadata();
            container_->exif = image->exifData();
            container_->iptc = image->iptcData();
            container_->comment = image->comment();
        }
    } catch (...) {
        // Damaged or unknown metadata is no reason to refuse the picture.
    }
    return HasExif() || HasIptc() || HasComment();
}

const Exiv2::Value* omExiv::GetTagValue(u16 tag) const {
    const Exiv2::Exifdatum* d = FindTag(container_->exif, tag);
    return d ? &d->value() : nullptr;
}

bool omExiv::GetFloat(u16 tag, float* value) const {
    const Exiv2::Value* v = GetTagValue(tag);
    if (!v || v->count() == 0) return false;
    if (value) *value = v->toFloat(0);
    return true;
}

bool omExiv::GetShort(u16 tag, u16* value) const {
    const Exiv2::Value* v = GetTagValue(tag);
    if (!v || v->count() == 0) return false;
    if (value) *value = u16(v->toLong(0));
    return true;
}

void omExiv::SetTagValue(u16 tag, const Exiv2::Value& value) {
    for (Exiv2::Exifdatum& d : container_->exif) {
        if (d.tag() == tag) {
            d.setValue(&value);
            return;
        }
    }
}

void omExiv::SetFloat(u16 tag, double value) {
    double scaled = std::floor(value * 10000.0);
    if (!(scaled >= 0)) scaled = 0;
    scaled = std::min(scaled, 4294967295.0);
    Exiv2::URationalValue v;
    v.value_.push_back(Exiv2::URational(u32(scaled), 10000));
    SetTagValue(tag, v);
}

void omExiv::SetResolutionAndSize(double xDpi, double yDpi, u32 width, u32 height) {
    SetFloat(282, xDpi);
    SetFloat(283, yDpi);
    Exiv2::UShortValue unit;
    unit.value_.push_back(2);
    SetTagValue(296, unit);
    // Exif defines the pixel dimensions as SHORT or LONG; a signed type would be read wrongly by
    // strict readers.
    Exiv2::ULongValue w, h;
    w.value_.push_back(width);
    h.value_.push_back(height);
    SetTagValue(40962, w);
    SetTagValue(40963, h);
}

void omExiv::Write(const char* path) {
    if (!path || !*path) throw std::runtime_error("no path to write metadata into");
    std::unique_ptr<FileSys> fs(CreateDiskFileSys());
    std::vector<u8> bytes = ReadWholeFile(*fs, path);
    // The library rewrites a file in place, truncating it first; working on a copy in memory and
    // renaming the result over the file keeps the file whole when anything fails.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(bytes.data(), long(bytes.size()));
#pragma GCC diagnostic pop
    if (!image.get()) return;
    image->readMetadata();
    image->setExifData(container_->exif);
    image->setIptcData(container_->iptc);
    image->setComment(container_->comment);
    image->writeMetadata();
    Exiv2::BasicIo& io = image->io();
    if (io.seek(0, Exiv2::BasicIo::beg) != 0) throw std::runtime_error("cannot rewind the rewritten file");
    Exiv2::DataBuf result = io.read(long(io.size()));
    if (result.size_ != long(io.size())) throw std::runtime_error("cannot read the rewritten file");
    ReplaceFile(path, result.pData_, size_t(result.size_));
}

omMetadata* CreateMetadata() {
    return new omExiv;
}

omMetadata* CloneMetadata(const omMetadata* source) {
    return source ? new omExiv(*source) : nullptr;
}
