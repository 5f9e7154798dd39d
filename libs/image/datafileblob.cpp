/*
 * Packs named byte blocks into one buffer in two passes: the first adds up the lengths so that one
 * allocation is enough, the second writes the index and then the file bytes behind it.
 */
#include "image/datafileblob.h"

#include "image/kelstring.h"
#include "image/memory.h"

#include <cstdint>
#include <cstring>

namespace {

void Store32(u8* p, u32 v) {
    // Copied bytewise, because names of arbitrary length can leave p unaligned.
    std::memcpy(p, &v, 4);
}

} // namespace

bool BuildDataFileBlob(const DataFileBlobEntry* entries, size_t count, ByteBuffer* out) {
    u64 indexLength = 0, dataLength = 0;
    for (size_t i = 0; i < count; i++) {
        indexLength += u64(StrLen(entries[i].name)) + 1 + 12;
        dataLength += entries[i].size;
    }
    // Offsets count from the first index byte and are 32-bit.
    if (indexLength + dataLength > UINT32_MAX) return false;
    if (!out->SetSize(size_t(4 + indexLength + dataLength))) return false;
    u8* p = out->data;
    Store32(p, u32(indexLength));
    p += 4;
    // The first file follows the index directly: names a and b with sizes 5 and 7 give a 28-byte
    // index and offsets 28 and 33.
    u32 offset = u32(indexLength);
    for (size_t i = 0; i < count; i++) {
        const u32 nameLength = StrLen(entries[i].name) + 1;
        MemCopy(p, entries[i].name ? entries[i].name : "", nameLength);
        p += nameLength;
        Store32(p, offset);
        Store32(p + 4, entries[i].size);
        Store32(p + 8, 0);
        p += 12;
        offset += entries[i].size;
    }
    for (size_t i = 0; i < count; i++) {
        MemCopy(p, entries[i].data, entries[i].size);
        p += entries[i].size;
    }
    return true;
}
