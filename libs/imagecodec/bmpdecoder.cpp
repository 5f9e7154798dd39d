/*
 * Decodes BMP pictures one row at a time. ReadHeader must come first: it checks the header fields,
 * reads the colour table, picks a pixel format and fills in info_, which the later steps rely on.
 * Uncompressed rows are then fetched by ReadRow straight from the file and converted in the
 * caller's line. RLE8 data has no fixed row positions, so ReadHeader at level 3 or above unpacks
 * the whole picture into rleImage_ and ReadRow copies from there.
 */
#include <cstring>
#include <new>

#include "image/kelfile.h"
#include "image/kelimage.h"
#include "image/pixelformats.h"
#include "imagecodec/bmp_private.h"
#include "imagecodec/codeclog.h"
#include "imagecodec/codecutil.h"

using namespace bmp;

namespace {

const char kTruncated[] = "File truncated";
const char kUnknownHeader[] = "Unknown header";
const char kUnknownType[] = "Unknown image type";

// Maps the 16-bit channel masks to a format number. ReadHeader leaves all four at 0 when the file
// carries none, and that case shares 17 with 5-5-5 masks plus a top-bit alpha mask.
u32 SixteenBitFormat(u32 r, u32 g, u32 b, u32 a) {
    if (r == 0 && g == 0 && b == 0 && a == 0) return 17;
    if (r == 0x7C00 && g == 0x3E0 && b == 0x1F) return a == 0x8000 ? 17 : 16;
    if (r == 0xF00 && g == 0xF0 && b == 0xF) return a == 0xF000 ? 15 : 14;
    return 18;
}

// One channel of a bit-field pixel: where its bits lie and how to bring them to 8 bits.
struct MaskChannel {
    // max is the mask moved down to bit 0, thus the channel's largest raw value; 0 means the
    // channel is absent.
    u32 mask = 0, shift = 0, max = 0;
};

// False for a mask whose bits are not one run.
bool DescribeMask(u32 mask, MaskChannel& c) {
    c = MaskChannel{mask, 0, 0};
    if (mask == 0) return true;
    while (!((mask >> c.shift) & 1)) ++c.shift;
    c.max = mask >> c.shift;
    // Adding 1 to a solid run of ones leaves no bit in common: 0x1F & 0x20 is 0, while 5 & 6 is 4
    // and fails.
    return (c.max & (c.max + 1)) == 0;
}

} // namespace

bool bmp::UnpackMaskedPixels(u8* row, u32 width, const u32 masks[4]) {
    MaskChannel c[4];
    for (int i = 0; i < 4; ++i)
        if (!DescribeMask(masks[i], c[i])) return false;
    if (!c[0].mask && !c[1].mask && !c[2].mask) return false;
    for (u32 x = 0; x < width; ++x, row += 4) {
        // The whole pixel is loaded before its bytes are overwritten, which is what lets source
        // and result share the row.
        const u32 v = Le32(row);
        for (int i = 0; i < 4; ++i) {
            // Channels of 8 bits or more keep their top 8 bits: max 1023 gives a shift of 2.
            // Narrower ones are scaled with rounding, so 16 of 31 becomes (4080 + 15) / 31 = 132
            // and 31 becomes 255.
            const u32 raw = (v & c[i].mask) >> c[i].shift;
            row[i] = c[i].max == 0 ? 0
                                   : u8(c[i].max >= 255 ? raw >> (32 - __builtin_clz(c[i].max) - 8)
                                                        : (raw * 255 + c[i].max / 2) / c[i].max);
        }
    }
    return true;
}

// level sets how far to go: 0 stops once the header fields are validated, other levels below 3
// also fill in info_, and 3 or more loads the palette and readies the pixel data.
bool BmpDecoder::ReadHeader(int level) {
    u8 head[kPreambleSize];
    if (file_->Read(head, kPreambleSize) != kPreambleSize) return Report(kCodecError, kTruncated);
    if (head[0] != 'B' || head[1] != 'M') return Report(kCodecError, kUnknownHeader);
    dataOffset_ = Le32(head + 10);
    headerSize_ = Le32(head + 14);
    redMask_ = greenMask_ = blueMask_ = alphaMask_ = 0;
    const bool largeHeader = headerSize_ == kV4HeaderSize || headerSize_ == kV5HeaderSize;
    if (headerSize_ == kInfoHeaderSize || headerSize_ == kInfoHeaderWithMasksSize || largeHeader) {
        u8 f[kInfoFieldsSize];
        if (file_->Read(f, kInfoFieldsSize) != kInfoFieldsSize) return Report(kCodecError, kTruncated);
        width_ = i32(Le32(f));
        height_ = i32(Le32(f + 4));
        planes_ = Le16(f + 8);
        bitsPerPixel_ = Le16(f + 10);
        compression_ = Le32(f + 12);
        xPixelsPerMetre_ = Le32(f + 20);
        yPixelsPerMetre_ = Le32(f + 24);
        coloursUsed_ = Le32(f + 28);
        bool readMasks = false;
        if (bitsPerPixel_ == 16 || bitsPerPixel_ == 32) {
            // A 56-byte header holds four masks whatever the compression field says; the larger
            // ones are consulted only for bit fields. A 40-byte header with 16-bit pixels has just
            // three after it, leaving alpha at 0.
            if (headerSize_ == kInfoHeaderWithMasksSize || (largeHeader && compression_ == kBitFields)) {
                u8 m[16];
                if (file_->Read(m, 16) != 16) return Report(kCodecError, kTruncated);
                redMask_ = Le32(m);
                greenMask_ = Le32(m + 4);
                blueMask_ = Le32(m + 8);
                alphaMask_ = Le32(m + 12);
                readMasks = true;
            } else if (bitsPerPixel_ == 16 && compression_ == kBitFields) {
                u8 m[12];
                if (file_->Read(m, 12) != 12) return Report(kCodecError, kTruncated);
                redMask_ = Le32(m);
                greenMask_ = Le32(m + 4);
                blueMask_ = Le32(m + 8);
                readMasks = true;
            } else if (bitsPerPixel_ == 32) {
                // The fourth byte of every pixel is taken as alpha.
                alphaMask_ = 0xFF000000u;
            }
        }
        if (readMasks && file_->Eof()) return Report(kCodecError, kTruncated);
    } else if (headerSize_ == kOs2HeaderSize) {
        u8 f[8];
        if (file_->Read(f, 8) != 8) return Report(kCodecError, kTruncated);
        width_ = Le16(f);
        height_ = Le16(f + 2);
        planes_ = Le16(f + 4);
        bitsPerPixel_ = Le16(f + 6);
        compression_ = kRgb;
        coloursUsed_ = 0;
    } else {
        return Report(kCodecError, kUnknownType);
    }

    const u32 bpp = bitsPerPixel_;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return Report(kCodecError, kUnknownType);
    if (planes_ != 1 || compression_ > kBitFields) return Report(kCodecError, kUnknownType);
    if ((bpp == 1 || bpp == 24) && compression_ != kRgb) return Report(kCodecError, kUnknownType);
    if ((bpp == 16 || bpp == 32) && compression_ != kRgb && compression_ != kBitFields)
        return Report(kCodecError, kUnknownType);
    if (compression_ == kRle4) return Report(kCodecError, kUnknownType);
    if (compression_ == kRle8 && bpp != 8) return Report(kCodecError, kUnknownType);
    if (compression_ == kBitFields && bpp < 16) return Report(kCodecError, kUnknownType);
    // Every size below comes from these fields, so hostile values stop here.
    if (width_ <= 0 || height_ == 0 || height_ == INT32_MIN) return Report(kCodecError, kUnknownType);
    // INT32_MIN was refused above because its negation does not fit in an i32.
    const u32 absHeight = u32(height_ < 0 ? -height_ : height_);
    if (u32(width_) > kMaxSide || absHeight > kMaxSide || u64(u32(width_)) * absHeight > KelImage::kMaxPixels)
        return Report(kCodecError, kUnknownType);
    // Caps the table that ReadColourTable allocates, at 256 entries for 8 bits. A count of 0
    // passes and later means a full table.
    if (bpp <= 8 && coloursUsed_ > (1u << bpp)) return Report(kCodecError, kUnknownType);
    if (level == 0) return true;

    double xDpi = 96, yDpi = 96;
    if (headerSize_ != kOs2HeaderSize && headerSize_ != kInfoHeaderWithMasksSize) {
        // Pixels per metre to whole dots per inch: 2835 gives 72.009 + 0.5, cut to 72.
        xDpi = double(u32(xPixelsPerMetre_ * 2.54 / 100 + 0.5));
        yDpi = double(u32(yPixelsPerMetre_ * 2.54 / 100 + 0.5));
        ImageCodec::CalcOptimalDpi(xDpi, yDpi);
    }

    grey_ = false;
    colourTable_.clear();
    colourCount_ = 0;
    // Has to run before the format is chosen, since it decides grey_.
    if (bpp <= 8 && !ReadColourTable()) return false;

    u32 format = 0;
    switch (bpp) {
    case 1:
        format = 2;
        break;
    case 4:
        format = 4;
        break;
    case 8:
        format = grey_ ? u32(PF_GRAY8) : 5u;
        break;
    case 16:
        format = SixteenBitFormat(redMask_, greenMask_, blueMask_, alphaMask_);
        break;
    case 24:
        format = PF_RGB24;
        break;
    case 32:
        format = alphaMask_ != 0 ? u32(PF_ARGB32) : u32(PF_RGB32);
        break;
    }
    bottomUp_ = height_ > 0;
    // Uncompressed rows lie at fixed places, so a file too short for them is cut; refusing it here
    // keeps a tiny file from claiming a huge picture.
    const u64 fileSize = u64(file_->GetSize());
    if (compression_ != kRle8) {
        // The last row may lack its padding: two 24-bit rows of 3 pixels need 12 + 9 bytes, not
        // 24.
        const u64 lastRow = (u64(u32(width_)) * bpp + 7) / 8;
        if (dataOffset_ + PaddedRowSize(u32(width_), bpp) * (absHeight - 1) + lastRow > fileSize)
            return Report(kCodecError, kTruncated);
    } else {
        // Runs cover at most 255 pixels in two bytes; only skips and end codes reach further, and no
        // writer leaves nearly all of a picture to them. A claim beyond 1024 pixels a byte is a bomb.
        const u64 packed = fileSize > dataOffset_ ? fileSize - dataOffset_ : 0;
        if (u64(u32(width_)) * absHeight / 1024 > packed) return Report(kCodecError, kTruncated);
    }
    SetImageInfo(u32(width_), absHeight, format, xDpi, yDpi);
    if (level < 3) return true;

    if (info_->HasPalette() && info_->palette) {
        const u32 bytesPerEntry = headerSize_ == kOs2HeaderSize ? 3 : 4;
        const u32 n = colourCount_ < info_->palette->count ? colourCount_ : info_->palette->count;
        for (u32 i = 0; i < n; ++i)
            info_->palette->SetPaletteEntryTriplet(i, &colourTable_[i * bytesPerEntry]);
    }
    if (file_->Seek(dataOffset_, 0) != i64(dataOffset_)) return Report(kCodecError, kTruncated);
    if (compression_ == kRle8) return DecodeRle8();
    return true;
}

// Fills colourTable_ and colourCount_, then puts the file position back even when the read fails.
// An 8-bit table that is a plain grey ramp is dropped and grey_ set instead, so the picture
// becomes PF_GRAY8 and ReadHeader has no entries to copy.
bool BmpDecoder::ReadColourTable() {
    const i64 keep = file_->Tell();
    const u32 full = 1u << bitsPerPixel_;
    u32 bytesPerEntry = 4;
    i64 start;
    if (headerSize_ == kOs2HeaderSize) {
        // The table ends where the pixels begin; writers that store fewer entries than 2^bpp are
        // read from right after the header.
        bytesPerEntry = 3;
        const i64 tableEnd = dataOffset_;
        // With 8 bits and pixels at offset 794 the table starts at 794 - 768 = 26. At offset 74
        // the result is -694, hence the signed type; start becomes 26 and 48 / 3 gives 16 entries.
        start = tableEnd - i64(3) * full;
        if (start < kFileHeaderSize + kOs2HeaderSize) start = kFileHeaderSize + kOs2HeaderSize;
        colourCount_ = tableEnd > start ? u32((tableEnd - start) / 3) : 0;
    } else {
        start = kFileHeaderSize + headerSize_;
        colourCount_ = coloursUsed_ != 0 ? coloursUsed_ : full;
    }
    colourTable_.assign(size_t(colourCount_) * bytesPerEntry, 0);
    bool ok = file_->Seek(start, 0) == start;
    if (ok && !colourTable_.empty()) {
        const u32 n = u32(colourTable_.size());
        ok = file_->Read(colourTable_.data(), n) == n;
    }
    file_->Seek(keep, 0);
    if (!ok) return Report(kCodecError, kTruncated);
    if (bytesPerEntry == 4 && bitsPerPixel_ == 8 && colourCount_ > 0) {
        grey_ = true;
        for (u32 i = 0; i < colourCount_ && grey_; ++i) {
            const u8* e = &colourTable_[i * 4];
            grey_ = e[0] == i && e[1] == i && e[2] == i;
        }
        if (grey_) {
            colourTable_.clear();
            colourCount_ = 0;
        }
    }
    return true;
}

bool BmpDecoder::DecodeRle8() {
    const u32 width = info_->width;
    const u32 height = info_->height;
    rleStride_ = PaddedRowSize(width, 8);
    // Runs and deltas put no bound on the packed size, so the rest of the file is taken whole.
    i64 available = file_->GetSize() - file_->Tell();
    if (available <= 0) return Report(kCodecError, kTruncated);
    if (available > i64(0x7FFFFFFF)) available = 0x7FFFFFFF;
    std::vector<u8> packed;
    try {
        // Zero-filled because end-of-line codes and deltas can skip pixels, which then keep index
        // 0.
        rleImage_.assign(size_t(rleStride_ * height), 0);
        packed.resize(size_t(available));
    } catch (const std::bad_alloc&) {
        return Report(kCodecError, "Not enough memory to read the image");
    }
    if (file_->Read(packed.data(), u32(packed.size())) != packed.size())
        return Report(kCodecError, kTruncated);

    const u8* p = packed.data();
    const u8* end = p + packed.size();
    // Rows are counted from the bottom of the picture; the buffer holds them top first.
    u64 y = 0;
    u64 x = 0;
    // File data moves x and y without a limit, so pixels outside the picture are dropped here. A
    // run past the right edge does not wrap into the next row; x just keeps counting until a line
    // ends.
    auto put = [&](u8 value) {
        if (x < width && y < height) rleImage_[size_t((height - 1 - y) * rleStride_ + x)] = value;
        ++x;
    };
    for (;;) {
        // Running out of data is an error only while y is below height: once an escape has moved
        // past the top row the loop ends, so a missing end code is tolerated there.
        if (end - p < 2) return Report(kCodecError, kTruncated);
        const u8 n = p[0];
        const u8 v = p[1];
        p += 2;
        if (n > 0) {
            for (u32 i = 0; i < n; ++i) put(v);
            continue;
        }
        if (v == 0) {
            ++y;
            x = 0;
        } else if (v == 1) {
            break;
        } else if (v == 2) {
            if (end - p < 2) return Report(kCodecError, kTruncated);
            x += p[0];
            y += p[1];
            p += 2;
        } else {
            const u32 count = v;
            // Literal pixels are padded to an even byte count: 3 indices occupy 4 bytes.
            const u32 padded = count + (count & 1);
            if (u64(end - p) < padded) return Report(kCodecError, kTruncated);
            for (u32 i = 0; i < count; ++i) put(p[i]);
            p += padded;
        }
        // Everything left would land above the top row.
        if (y >= height) break;
    }
    return true;
}

// Rows are numbered from the top and can be asked for in any order, since each uncompressed row is
// sought separately. RLE8 pictures need an earlier ReadHeader at level 3 or more.
bool BmpDecoder::ReadRow(u32 row, ScanLine& line) {
    if (!info_ || row >= info_->height) return false;
    const u32 width = info_->width;
    u8* out = line.GetData();
    if (compression_ == kRle8) {
        if (rleImage_.empty()) return false;
        std::memcpy(out, &rleImage_[size_t(row * rleStride_)], width);
        return true;
    }
    const u64 stride = PaddedRowSize(width, bitsPerPixel_);
    // A bottom-up file of 10 rows keeps row 0 at file row 9.
    const u64 fileRow = bottomUp_ ? info_->height - 1 - row : row;
    const i64 at = i64(dataOffset_ + fileRow * stride);
    if (file_->Seek(at, 0) != at) return Report(kCodecError, kTruncated);
    // Only the bytes that carry pixels are read, not the row padding: 9 of 12 for 3 pixels at 24
    // bits.
    const u32 bytes = u32((u64(width) * bitsPerPixel_ + 7) / 8);
    if (file_->Read(out, bytes) != bytes) return Report(kCodecError, kTruncated);

    const u32 format = info_->pixelFormat;
    if (bitsPerPixel_ == 32 && compression_ == kBitFields) {
        const u32 masks[4] = {blueMask_, greenMask_, redMask_, alphaMask_};
        // Blue, green, red and alpha in the low to high bytes are the layout of the pixel formats.
        const bool inPlace = blueMask_ == 0xFFu && greenMask_ == 0xFF00u && redMask_ == 0xFF0000u &&
                             (alphaMask_ == 0 || alphaMask_ == 0xFF000000u);
        if (!inPlace && !UnpackMaskedPixels(out, width, masks)) return Report(kCodecError, kUnknownType);
    } else if (format == 15) {
        // The top nibble of the high byte is this layout's alpha (mask 0xF000); it is inverted, so
        // 0xF turns into 0.
        for (u32 i = 0; i < width; ++i) out[2 * i + 1] ^= 0xF0;
    } else if (format == 2 || format == 4) {
        ReverseSubBytePixels(out, bytes, bitsPerPixel_);
    }
    return true;
}

void BmpDecoder::DoClose() {
    rleImage_.clear();
    rleImage_.shrink_to_fit();
    colourTable_.clear();
    colourTable_.shrink_to_fit();
}
