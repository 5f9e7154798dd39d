// Pictures compiled into the program. Each is a record: the byte length N of the encoded image
// (unsigned 32-bit, little-endian), then N bytes holding one complete PNG or JFIF file. A record
// is referred to by the address of its length field.
#pragma once

#include "image/types.h"

class KelImage;

u32 BuiltinRecordLength(const u8* record);
inline const u8* BuiltinRecordData(const u8* record) {
    return record + 4;
}
// The decoded picture, or null.
KelImage* LoadBuiltinImage(const u8* record, u32 format);

// Where a complete PNG file (after its IEND chunk) or JPEG file (after its end-of-image marker)
// ends within the bytes; 0 when the bytes hold neither a PNG nor a JPEG that ends there or before.
u64 EncodedImageEnd(const u8* bytes, u64 size);
