/*
 * Decodes TGA files without a library. ReadHeader checks the 18-byte header, skips the ID field,
 * reads or skips the colour map and so leaves the file at the first pixel, which is where
 * DecodePixels starts. At level 3 the whole picture is unpacked into image_, top row first and
 * left to right, whatever order the file uses. ReadRow then only copies, so rows can be fetched in
 * any order.
 */
#include <cstring>
#include <new>

#include "image/kelfile.h"
#include "image/kelimage.h"
#include "image/pixelformats.h"
#include "imagecodec/codeclog.h"
#include "imagecodec/tga_private.h"

using namespace tga;

namespace {

const char kTruncated[] = "File truncated";
const char kUnknownType[] = "Unknown image type";

// Returns 0 for a combination that cannot be decoded. At 16 bits the declared alpha bits decide
// between the layouts, and mapped pixels come out as 24-bit colour because their indices are
// resolved while decoding.
u32 ChooseFormat(const Header& h) {
    const u32 bits = h.bitsPerPixel;
    const u32 alpha = h.AlphaBits();
    switch (h.Kind()) {
    case kColourMapped:
        return PF_RGB24;
    case kTrueColour:
        if (bits == 16) return alpha == 0 ? 16 : alpha == 1 ? 17 : alpha == 4 ? 15 : 0;
        if (bits == 24) return PF_RGB24;
        // The fourth byte counts as alpha only when the header declares all 8 bits of it.
        if (bits == 32) return alpha == 8 ? PF_ARGB32 : PF_RGB32;
        return 0;
    case kGrey:
        if (bits == 8) return PF_GRAY8;
        if (bits == 16) return alpha == 0 ? 11 : 12;
        return 0;
    }
    return 0;
}

} // namespace

bool TgaDecoder::ReadHeader(int level) {
    u8 raw[kHeaderSize];
    if (file_->Read(raw, kHeaderSize) != kHeaderSize) return Report(kCodecError, kTruncated);
    header_ = ParseHeader(raw);
    const Header& h = header_;
    const u32 alpha = h.AlphaBits();
    // The header carries no signature, so implausible field values are what tells other files
    // apart from a TGA, also at level 0.
    if (h.BytesPerPixel() < 1 || h.BytesPerPixel() > 4 ||
        (alpha != 0 && alpha != 1 && alpha != 4 && alpha != 8) || (h.descriptor & 0x40) != 0 ||
        h.colourMapType > 1 || h.imageType > 15)
        return Report(kCodecError, kUnknownType);
    if (level == 0) return true;

    // An ID field of 10 bytes puts the colour map, or the pixels if there is none, at 18 + 10 =
    // 28.
    const i64 mapStart = kHeaderSize + i64(h.idLength);
    if (file_->Seek(mapStart, 0) != mapStart) return Report(kCodecError, "File seek failure");
    // Needed even when the pixels are not wanted, since a bad map must fail the header; it also
    // moves the file on to the pixels.
    if (!ReadColourMap()) return false;
    const u32 format = ChooseFormat(h);
    if (format == 0 || h.width == 0 || h.height == 0) return Report(kCodecError, kUnknownType);
    SetImageInfo(h.width, h.height, format, 96, 96);
    if (level < 3) return true;
    return DecodePixels();
}

bool TgaDecoder::ReadColourMap() {
    // Indices that the file's map does not define decode as black.
    std::memset(colourMap_, 0, sizeof colourMap_);
    const Header& h = header_;
    if (h.colourMapType != 1) return true;
    const u32 entryBytes = (h.mapEntryBits + 7u) / 8;
    if (h.Kind() != kColourMapped) {
        // A map beside true-colour or grey pixels is not used, but the pixels follow it.
        const i64 skip = i64(entryBytes) * h.mapLength;
        const i64 to = file_->Tell() + skip;
        if (file_->Seek(to, 0) != to) return Report(kCodecError, "File seek failure");
        return true;
    }
    if (h.mapEntryBits != 24 && h.mapEntryBits != 32) return Report(kCodecError, kUnknownType);
    // The whole map is read, even entries beyond place 255, so that the file ends up at the
    // pixels.
    std::vector<u8> map(size_t(entryBytes) * h.mapLength);
    if (!map.empty() && file_->Read(map.data(), u32(map.size())) != map.size())
        return Report(kCodecError, kTruncated);
    for (u32 i = 0; i < h.mapLength; ++i) {
        // The map may start above index 0: with firstEntry 16 the first stored entry lands in
        // place 16. Places from 256 up are dropped because a pixel's index is a single byte.
        const u32 place = h.firstEntry + i;
        if (place >= 256) break;
        u8* e = colourMap_ + 4 * place;
        std::memcpy(e, &map[size_t(i) * entryBytes], entryBytes);
        if (entryBytes == 3) e[3] = 0;
    }
    return true;
}

bool TgaDecoder::DecodePixels() {
    const Header& h = header_;
    const u32 width = h.width;
    const u32 height = h.height;
    const u32 inBytes = h.BytesPerPixel();
    const u32 outBytes = PixelFormatInfo(info_->pixelFormat).bitsPerPixel / 8;
    stride_ = width * outBytes;
    if (u64(width) * height > KelImage::kMaxPixels) return Report(kCodecError, kUnknownType);

    // The pixels are read in one go: a raw image needs exactly its size, a run-length one at most
    // one packet byte per pixel more, and never more than the file holds.
    const u64 rawSize = u64(width) * height * inBytes;
    u64 want = h.RunLength() ? rawSize + u64(width) * height : rawSize;
    const i64 remaining = file_->GetSize() - file_->Tell();
    // A packet of one pixel covers at most 128, so even a run-length file cannot be this short.
    const u64 reach = h.RunLength() ? u64(remaining) / (1 + inBytes) * 128 : u64(remaining);
    // With 3-byte pixels, 4 bytes of packet cover at most 128 pixels. A 1000 x 1000 picture
    // therefore needs 7813 such packets, or 31252 bytes; with 31250 left, reach is 7812 * 128 =
    // 999936 and the file is refused before memory is allocated.
    if (remaining < 0 || (h.RunLength() ? u64(width) * height : rawSize) > reach)
        return Report(kCodecError, kTruncated);
    // For a run-length file want is an upper limit, so bytes that follow the pixels may be read
    // too; the loop below ignores them.
    if (want > u64(remaining)) want = u64(remaining);
    std::vector<u8> data;
    try {
        image_.assign(size_t(stride_) * height, 0);
        data.resize(size_t(want));
    } catch (const std::bad_alloc&) {
        return Report(kCodecError, "Not enough memory to read the image");
    }
    for (u64 done = 0; done < want;) {
        const u32 chunk = u32(want - done < (1u << 30) ? want - done : (1u << 30));
        if (file_->Read(data.data() + done, chunk) != chunk) return Report(kCodecError, kTruncated);
        done += chunk;
    }

    const u8* p = data.data();
    const u8* end = p + data.size();
    const bool mapped = h.Kind() == kColourMapped;
    // The right-to-left flag is honoured for colour pixels only; grey rows keep the file's order.
    const bool mirrored = h.RightToLeft() && h.Kind() != kGrey;
    for (u32 fileRow = 0; fileRow < height; ++fileRow) {
        // In a bottom-up file of 10 rows, file row 0 goes to row 9 of image_.
        const u32 y = h.TopDown() ? fileRow : height - 1 - fileRow;
        u8* row = &image_[size_t(y) * stride_];
        // Packets do not carry over from one row to the next.
        u32 raw = 0, repeats = 0;
        const u8* value = nullptr;
        for (u32 i = 0; i < width; ++i) {
            // A new packet starts only when the last one is used up. Files without run lengths
            // never enter here, so both counters stay 0 and each pixel is read directly.
            if (h.RunLength() && raw == 0 && repeats == 0) {
                if (p >= end) return Report(kCodecError, kTruncated);
                const u8 packet = *p++;
                // The low seven bits hold the count less one: 0x83 repeats one pixel 4 times, 0x03
                // announces 4 separate pixels.
                if (packet & 0x80) {
                    if (u64(end - p) < inBytes) return Report(kCodecError, kTruncated);
                    // Stays pointed at the packet's pixel while repeats counts down.
                    value = p;
                    p += inBytes;
                    repeats = (packet & 0x7Fu) + 1;
                } else {
                    raw = (packet & 0x7Fu) + 1;
                }
            }
            if (repeats > 0) {
                --repeats;
            } else {
                if (u64(end - p) < inBytes) return Report(kCodecError, kTruncated);
                value = p;
                p += inBytes;
                if (raw > 0) --raw;
            }
            u8* out = row + size_t(mirrored ? width - 1 - i : i) * outBytes;
            if (mapped) {
                const u8* e = colourMap_ + 4 * value[0];
                out[0] = e[0];
                out[1] = e[1];
                out[2] = e[2];
            } else {
                // Copies outBytes from a pixel of inBytes, so ChooseFormat must not pick a format
                // wider than the file's pixels.
                std::memcpy(out, value, outBytes);
            }
        }
    }
    return true;
}

bool TgaDecoder::ReadRow(u32 row, ScanLine& line) {
    // image_ stays empty until a level 3 header has decoded the picture, and is empty again after
    // closing.
    if (!info_ || row >= info_->height || image_.empty()) return false;
    std::memcpy(line.GetData(), &image_[size_t(row) * stride_], stride_);
    return true;
}

void TgaDecoder::DoClose() {
    image_.clear();
    // clear() alone would keep the memory allocated.
    image_.shrink_to_fit();
}
