// Exif, GPS and IPTC data in TIFF files. The TIFF library knows none of them, so they are put in
// two phases around its write: before the pixels, the baseline tags that Exif carries in IFD0 are
// set and the pointer tags and the IPTC space reserved; after the library has closed the file, the
// IPTC block is written into its space, the Exif, Interoperability and GPS directories are appended
// and the pointers patched to them. Maker notes are copied as their raw bytes.
#pragma once

#include <tiffio.h>

#include "imagecodec/exiv2_private.h"

#include "image/types.h"

class KelFile;

// Called after the metadata was updated with the image's properties and before any pixel is
// written. A field the library refuses is left out; metadata never fails a save.
void PrepareTiffMetadata(TIFF* tiff, const Exiv2::ExifData& exif, const Exiv2::IptcData& iptc);

// Completes the closed file, open for reading and writing. Write and seek failures throw the
// metadata library's error; what was written before stays.
void FinishTiffMetadata(KelFile* file, const Exiv2::ExifData& exif, const Exiv2::IptcData& iptc);

namespace tiffmeta {

struct Entry {
    u16 tag = 0;
    u16 type = 0;
    u32 count = 0;
    std::vector<u8> data; // the value in the file's byte order
};

// One directory and its out-of-line values, laid out for the given file offset. Entries are sorted
// by tag; values of up to 4 bytes sit in their entry, longer ones after the directory at even
// offsets. The next-directory link is 0.
std::vector<u8> SerializeIfd(std::vector<Entry> entries, u32 offset, bool bigEndian);

} // namespace tiffmeta
