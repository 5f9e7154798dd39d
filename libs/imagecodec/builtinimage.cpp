/*
 * Decodes pictures stored as length-prefixed records, and finds where an encoded PNG or JPEG ends.
 * EncodedImageEnd picks the format by its leading bytes, then walks chunks or marker segments
 * without decoding pixels or checking any CRC.
 */
#include "imagecodec/builtinimage.h"

#include "image/memory.h"
#include "imagecodec/imageload.h"

u32 BuiltinRecordLength(const u8* record) {
    return u32(record[0]) | u32(record[1]) << 8 | u32(record[2]) << 16 | u32(record[3]) << 24;
}

KelImage* LoadBuiltinImage(const u8* record, u32 format) {
    if (!record) return nullptr;
    return LoadKelImageFromMemory(BuiltinRecordData(record), BuiltinRecordLength(record), format);
}

static u32 BigEndian32(const u8* p) {
    return u32(p[0]) << 24 | u32(p[1]) << 16 | u32(p[2]) << 8 | u32(p[3]);
}

static u64 PngEnd(const u8* bytes, u64 size) {
    // Chunks: length, type, data, CRC.
    u64 at = 8;
    // A chunk takes 12 bytes besides its data, so an empty IEND at 33 ends at 45. The 64-bit sums
    // cannot wrap on a huge length.
    while (at + 12 <= size) {
        const u64 length = BigEndian32(bytes + at);
        const u64 next = at + 12 + length;
        if (next > size) return 0;
        if (MemEqual(bytes + at + 4, "IEND", 4)) return next;
        at = next;
    }
    return 0;
}

static u64 JpegEnd(const u8* bytes, u64 size) {
    // Marker segments up to the first scan, then entropy-coded data in which 0xFF is followed by
    // a stuffed 0, a restart marker or the next marker.
    u64 at = 2;
    bool inScan = false;
    while (at + 2 <= size) {
        if (bytes[at] != 0xFF) {
            if (!inScan) return 0;
            ++at;
            continue;
        }
        const u8 marker = bytes[at + 1];
        if (marker == 0xD9) return at + 2;
        // Repeated 0xFF bytes are fill; stepping by one lets the last of them pair with the real
        // marker.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (inScan && (marker == 0x00 || (marker >= 0xD0 && marker <= 0xD7))) {
            at += 2;
            continue;
        }
        if (at + 4 > size) return 0;
        const u64 length = u64(bytes[at + 2]) << 8 | bytes[at + 3];
        if (length < 2) return 0;
        at += 2 + length;
        // Only a scan header is followed by entropy-coded data. Any other segment, such as a table
        // between two scans, ends that state until the next scan.
        inScan = marker == 0xDA;
    }
    return 0;
}

u64 EncodedImageEnd(const u8* bytes, u64 size) {
    static const u8 kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (!bytes) return 0;
    if (size >= 8 && MemEqual(bytes, kPngSignature, 8)) return PngEnd(bytes, size);
    if (size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return JpegEnd(bytes, size);
    return 0;
}
