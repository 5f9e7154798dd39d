/*
 * Adds Exif, GPS, Interoperability and IPTC metadata to a TIFF written by the TIFF library, in two
 * passes around the writing of the pixels. PrepareTiffMetadata sets the plain tags while the
 * directory is still open and reserves room for the rest: placeholder pointers and a block of
 * spaces for IPTC. FinishTiffMetadata works on the finished file: it reads the first directory
 * back, fills the IPTC block, appends the serialized directories at the end and patches their
 * offsets into the reserved entries. It relies on the first pass, as a block or directory without
 * a reserved entry is left out.
 */
#include "imagecodec/tifmetadata.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "image/kelfile.h"

using tiffmeta::Entry;

namespace {

constexpr u16 kTagExifIfd = 34665;
constexpr u16 kTagGpsIfd = 34853;
constexpr u16 kTagInteropIfd = 40965;
constexpr u16 kTagIptc = 33723;
constexpr u32 kPlaceholder = 0xFFFFFFFFu;

void Put16(std::vector<u8>& b, size_t at, u32 v, bool be) {
    b[at + (be ? 0 : 1)] = u8(v >> 8);
    b[at + (be ? 1 : 0)] = u8(v);
}

// The top byte comes first in big-endian order: 0x01020304 is stored as 01 02 03 04, otherwise as
// 04 03 02 01. The caller must have sized the vector for at + 4 bytes.
void Put32(std::vector<u8>& b, size_t at, u32 v, bool be) {
    for (int i = 0; i < 4; ++i) b[at + (be ? i : 3 - i)] = u8(v >> (24 - 8 * i));
}

u32 Get16(const u8* p, bool be) {
    return be ? u32(p[0]) << 8 | p[1] : u32(p[1]) << 8 | p[0];
}

u32 Get32(const u8* p, bool be) {
    return be ? u32(p[0]) << 24 | u32(p[1]) << 16 | u32(p[2]) << 8 | p[3]
              : u32(p[3]) << 24 | u32(p[2]) << 16 | u32(p[1]) << 8 | p[0];
}

// Exiv2's own error type carries the failure out, and the encoder's DoClose catches it, so the
// save still succeeds. An errno of 0 is reported as EIO.
[[noreturn]] void Fail(KelFile* file, const char* call) {
    const String path = file->GetPath();
    throw Exiv2::Error(Exiv2::kerCallFailed, path.Text(), std::strerror(errno ? errno : EIO), call);
}

void WriteAt(KelFile* file, i64 offset, const std::vector<u8>& bytes) {
    if (file->Seek(offset, 0) != offset) Fail(file, "FileIo::seek");
    if (!bytes.empty() && file->Write(bytes.data(), u32(bytes.size())) != bytes.size())
        Fail(file, "FileIo::write");
}

// The pointer tags are recomputed for the file being written and thumbnails are not carried, so
// the values the metadata library kept of them are stale.
bool IsPointerTag(u16 tag) {
    return tag == kTagExifIfd || tag == kTagGpsIfd || tag == kTagInteropIfd;
}

// The entries of one group, in the file's byte order.
std::vector<Entry> GroupEntries(const Exiv2::ExifData& exif, const char* group, bool bigEndian) {
    std::vector<Entry> out;
    const Exiv2::ByteOrder order = bigEndian ? Exiv2::bigEndian : Exiv2::littleEndian;
    for (const Exiv2::Exifdatum& d : exif) {
        if (d.groupName() != group || IsPointerTag(d.tag())) continue;
        const Exiv2::TypeId type = d.typeId();
        // Exiv2 numbers these types 1 to 12 as TIFF does, which lets the type go into the entry
        // unchanged; its own types beyond them have no TIFF code.
        if (type < Exiv2::unsignedByte || type > Exiv2::tiffDouble) continue;
        const long typeSize = Exiv2::TypeInfo::typeSize(type);
        const long size = d.size();
        if (typeSize <= 0 || size <= 0) continue;
        Entry e;
        e.tag = d.tag();
        e.type = u16(type);
        e.data.assign(size_t(size), 0);
        d.copy(e.data.data(), order);
        e.count = u32(size / typeSize);
        out.push_back(std::move(e));
    }
    return out;
}

u32 SerializedSize(const std::vector<Entry>& entries) {
    // Entry count, 12 bytes per entry and the offset of a next directory, then the values too long
    // for their entry, each padded to even length. Values of 4 and 5 bytes give 2 + 24 + 4 + 6 =
    // 36. The sum must agree with SerializeIfd, as file offsets are computed from it before
    // anything is written.
    u32 size = 2 + 12 * u32(entries.size()) + 4;
    for (const Entry& e : entries)
        if (e.data.size() > 4) size += u32((e.data.size() + 1) & ~size_t(1));
    return size;
}

struct Ifd0 {
    bool bigEndian = false;
    u32 offset = 0;
    std::vector<u8> raw; // the entries
    u32 count = 0;
    // The index of the tag among the entries, or -1.
    int Find(u16 tag) const {
        for (u32 i = 0; i < count; ++i)
            if (Get16(&raw[12 * i], bigEndian) == tag) return int(i);
        return -1;
    }
    // Skips the entry count, the earlier entries and this entry's tag, type and count: entry 2 of
    // a directory at 8 has its value at 8 + 2 + 24 + 8 = 42.
    i64 ValueFieldOffset(int i) const { return i64(offset) + 2 + 12 * i64(i) + 8; }
};

bool ReadIfd0(KelFile* file, Ifd0& ifd) {
    u8 head[8];
    if (file->Seek(0, 0) != 0 || file->Read(head, 8) != 8) return false;
    if (head[0] == 'M' && head[1] == 'M')
        ifd.bigEndian = true;
    else if (head[0] != 'I' || head[1] != 'I')
        return false;
    // Only the classic layout with 32-bit offsets and 12-byte entries is understood; another magic
    // number makes FinishTiffMetadata leave the file as it is.
    if (Get16(head + 2, ifd.bigEndian) != 42) return false;
    ifd.offset = Get32(head + 4, ifd.bigEndian);
    u8 n[2];
    if (file->Seek(ifd.offset, 0) != i64(ifd.offset) || file->Read(n, 2) != 2) return false;
    ifd.count = Get16(n, ifd.bigEndian);
    ifd.raw.assign(size_t(ifd.count) * 12, 0);
    return ifd.raw.empty() || file->Read(ifd.raw.data(), u32(ifd.raw.size())) == ifd.raw.size();
}

// Writes the new offset into the value field of the tag's entry; false when the tag is absent or
// the offset does not fit.
bool PatchEntry(KelFile* file, const Ifd0& ifd, u16 tag, u64 value) {
    const int i = ifd.Find(tag);
    if (i < 0 || value > 0xFFFFFFFFu) return false;
    std::vector<u8> v(4);
    Put32(v, 0, u32(value), ifd.bigEndian);
    const i64 at = ifd.ValueFieldOffset(i);
    return file->Seek(at, 0) == at && file->Write(v.data(), 4) == 4;
}

// TIFFSetField takes untyped variable arguments, so a value whose type differs from the tag's
// default is left out rather than passed in the wrong form.
bool StandardType(const Exiv2::Exifdatum& d) {
    return d.typeId() == Exiv2::ExifKey(d.tag(), "Image").defaultTypeId();
}

void SetFloats(TIFF* tiff, const Exiv2::Exifdatum& d, long count) {
    if (d.count() != count) return;
    float v[6];
    for (long i = 0; i < count; ++i) v[i] = d.toFloat(i);
    TIFFSetField(tiff, d.tag(), v);
}

} // namespace

namespace tiffmeta {

std::vector<u8> SerializeIfd(std::vector<Entry> entries, u32 offset, bool be) {
    // TIFF wants entries in ascending tag order, and the link to the Interoperability directory
    // was appended last.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
    std::vector<u8> out(SerializedSize(entries), 0);
    Put16(out, 0, u32(entries.size()), be);
    u32 data = 2 + 12 * u32(entries.size()) + 4;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        const size_t at = 2 + 12 * i;
        Put16(out, at, e.tag, be);
        Put16(out, at + 2, e.type, be);
        Put32(out, at + 4, e.count, be);
        // Up to 4 bytes sit in the entry itself, left-aligned with zeros behind. Longer values get
        // an absolute file offset: the only value of a directory at 1000, 8 bytes long, lies at
        // 1000 + 18.
        if (e.data.size() <= 4) {
            std::copy(e.data.begin(), e.data.end(), out.begin() + long(at + 8));
        } else {
            Put32(out, at + 8, offset + data, be);
            std::copy(e.data.begin(), e.data.end(), out.begin() + data);
            data += u32((e.data.size() + 1) & ~size_t(1));
        }
    }
    return out;
}

} // namespace tiffmeta

void PrepareTiffMetadata(TIFF* tiff, const Exiv2::ExifData& exif, const Exiv2::IptcData& iptc) {
    if (!exif.empty()) {
        for (const Exiv2::Exifdatum& d : exif) {
            if (d.groupName() != "Image" || !StandardType(d)) continue;
            switch (d.tag()) {
            case TIFFTAG_IMAGEDESCRIPTION:
            case TIFFTAG_MAKE:
            case TIFFTAG_MODEL:
            case TIFFTAG_SOFTWARE:
            case TIFFTAG_DATETIME:
            case TIFFTAG_ARTIST:
            case TIFFTAG_COPYRIGHT:
                TIFFSetField(tiff, d.tag(), d.toString().c_str());
                break;
            // WriteHeader sets both resolutions and the unit again after this call, so the
            // picture's own values win.
            case TIFFTAG_XRESOLUTION:
            case TIFFTAG_YRESOLUTION:
                if (d.count() > 0) TIFFSetField(tiff, d.tag(), double(d.toFloat(0)));
                break;
            case TIFFTAG_RESOLUTIONUNIT:
                if (d.count() > 0) TIFFSetField(tiff, d.tag(), int(d.toLong(0)));
                break;
            case TIFFTAG_WHITEPOINT:
                SetFloats(tiff, d, 2);
                break;
            case TIFFTAG_PRIMARYCHROMATICITIES:
            case TIFFTAG_REFERENCEBLACKWHITE:
                SetFloats(tiff, d, 6);
                break;
            case TIFFTAG_YCBCRCOEFFICIENTS:
                SetFloats(tiff, d, 3);
                break;
            }
        }
        // The Interoperability directory hangs off the Exif directory, so either needs its pointer.
        const bool order = TIFFIsBigEndian(tiff) != 0;
        if (!GroupEntries(exif, "Photo", order).empty() || !GroupEntries(exif, "Iop", order).empty())
            TIFFSetField(tiff, TIFFTAG_EXIFIFD, u64(kPlaceholder));
        if (!GroupEntries(exif, "GPSInfo", order).empty())
            TIFFSetField(tiff, TIFFTAG_GPSIFD, u64(kPlaceholder));
    }
    if (!iptc.empty()) {
        const Exiv2::DataBuf block = Exiv2::IptcParser::encode(iptc);
        if (block.size_ > 0) {
            // Rounded up to whole words: 10 bytes reserve 3 words, passed as 3 or as 12 depending
            // on the library, and the 2 bytes left over stay spaces.
            const u32 words = u32((block.size_ + 3) / 4);
            std::vector<u32> spaces(words, 0x20202020u);
            // Older libraries count the value in 32-bit words, newer ones in bytes.
            const TIFFField* field = TIFFFieldWithTag(tiff, TIFFTAG_RICHTIFFIPTC);
            const int width = field ? TIFFDataWidth(TIFFFieldDataType(field)) : 4;
            TIFFSetField(tiff, TIFFTAG_RICHTIFFIPTC, width == 4 ? words : words * 4, spaces.data());
        }
    }
}

void FinishTiffMetadata(KelFile* file, const Exiv2::ExifData& exif, const Exiv2::IptcData& iptc) {
    Ifd0 ifd;
    if (!ReadIfd0(file, ifd)) return;
    const bool be = ifd.bigEndian;

    if (!iptc.empty()) {
        const Exiv2::DataBuf block = Exiv2::IptcParser::encode(iptc);
        const int i = ifd.Find(kTagIptc);
        if (block.size_ > 0 && i >= 0) {
            const u8* e = &ifd.raw[12 * size_t(i)];
            const u32 type = Get16(e + 2, be);
            // Capacity in bytes is the count times the element size: 4 for types 4 and 9, 2 for
            // type 3, otherwise 1.
            const u64 capacity = u64(Get32(e + 4, be)) * u64(type == 4 || type == 9 ? 4 : type == 3 ? 2 : 1);
            const std::vector<u8> bytes(block.pData_, block.pData_ + block.size_);
            // A block that does not fit its reserved space is left out rather than written over
            // whatever follows it.
            if (capacity >= bytes.size()) {
                // Up to 4 bytes are stored in the entry, so its last field is then the data and
                // not an offset.
                const i64 at = capacity <= 4 ? ifd.ValueFieldOffset(i) : i64(Get32(e + 8, be));
                WriteAt(file, at, bytes);
            }
        }
    }
    if (exif.empty()) return;

    std::vector<Entry> photo = GroupEntries(exif, "Photo", be);
    const std::vector<Entry> interop = GroupEntries(exif, "Iop", be);
    const std::vector<Entry> gps = GroupEntries(exif, "GPSInfo", be);
    if (!interop.empty()) {
        // The link holds 0 until the offset is known. Its 4 bytes stay in the entry, so the size
        // of the Exif directory is already final.
        Entry link;
        link.tag = kTagInteropIfd;
        link.type = 4;
        link.count = 1;
        link.data.assign(4, 0);
        photo.push_back(link);
    }

    // Directories start at even offsets after the end of what the library wrote.
    i64 end = file->Seek(0, 2);
    if (end < 0) Fail(file, "FileIo::seek");
    // An end of 1001 moves to 1002. Serialized sizes are even, so the directories that follow
    // start at even offsets as well.
    const u64 exifAt = u64(end + (end & 1));
    const u64 interopAt = exifAt + SerializedSize(photo);
    const u64 gpsAt = interopAt + (interop.empty() ? 0 : SerializedSize(interop));

    // Offsets are 32 bits wide, so no directory is appended if the last one would end beyond their
    // range.
    if (gpsAt + SerializedSize(gps) > 0xFFFFFFFFu) return;
    // Nothing is written whose pointer could not be set; GPS then moves up to the Exif place.
    const bool exifLinked = !photo.empty() && PatchEntry(file, ifd, kTagExifIfd, exifAt);
    const u64 gpsPlace = exifLinked ? gpsAt : exifAt;
    const bool gpsLinked = !gps.empty() && PatchEntry(file, ifd, kTagGpsIfd, gpsPlace);
    if ((exifLinked || gpsLinked) && (end & 1)) WriteAt(file, end, std::vector<u8>(1, 0));
    if (exifLinked) {
        // The Interoperability offset goes in before serializing and in the file's byte order,
        // since SerializeIfd copies values as they are.
        for (Entry& e : photo)
            if (e.tag == kTagInteropIfd) Put32(e.data, 0, u32(interopAt), be);
        WriteAt(file, i64(exifAt), tiffmeta::SerializeIfd(photo, u32(exifAt), be));
        if (!interop.empty())
            WriteAt(file, i64(interopAt), tiffmeta::SerializeIfd(interop, u32(interopAt), be));
    }
    // Each directory goes to the offset its pointer names.
    if (gpsLinked) WriteAt(file, i64(gpsPlace), tiffmeta::SerializeIfd(gps, u32(gpsPlace), be));
}
