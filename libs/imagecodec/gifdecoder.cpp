/*
 * Reads a GIF by loading the whole file into memory and walking its blocks. ReadHeader starts the
 * walk: at level 0 it looks only at the signature, below level 3 it stops at the first image's
 * size, and at level 3 it decodes that image. ReadStructure keeps one read position that the
 * sub-block and LZW code move forward, and checks the bytes left before each read. The decoded
 * indices and their colour table stay in images_, from which ReadRow later colours one row at a
 * time, in any order.
 */
#include <cstring>
#include <memory>
#include <new>

#include "image/kelfile.h"
#include "image/kelimage.h"
#include "image/pixelformats.h"
#include "imagecodec/codeclog.h"
#include "imagecodec/gif_private.h"

using namespace gif;

namespace {

const char kUnknownError[] = "Unknown error";
// A GIF larger than this is not read whole into memory.
constexpr i64 kMaxFileSize = 0x7FFFFFFF;

u16 Le16(const u8* p) {
    return u16(p[0] | p[1] << 8);
}

// Rows of the four interlace passes: start and step.
constexpr u32 kPassStart[4] = {0, 4, 2, 1};
constexpr u32 kPassStep[4] = {8, 8, 4, 2};

} // namespace

namespace gif {

// The position never exceeds the size, so size - pos cannot wrap. The bytes 3, a, b, c, 0 move it
// by five.
bool SkipSubBlocks(const u8* data, size_t size, size_t& pos) {
    for (;;) {
        if (pos >= size) return false;
        const u8 n = data[pos++];
        if (n == 0) return true;
        if (size - pos < n) return false;
        pos += n;
    }
}

// Codes are packed from the low bit up and may straddle bytes and sub-blocks. At width 3 the byte
// 0x8C gives 4, then 1, and leaves two bits for the next code. With widths up to 12, bits_ holds
// at most 11 + 8 = 19 bits.
u32 LzwDecoder::ReadCode(u32 width) {
    while (bitCount_ < width) {
        // Once the data have ended each further request yields the end code, which stops the loop
        // in Decode; leftover bits are dropped.
        if (ended_) return endCode_;
        if (blockLeft_ == 0) {
            // A zero-size sub-block, or one cut short by the end of the file, ends the data.
            if (pos_ >= size_) {
                ended_ = true;
                return endCode_;
            }
            blockLeft_ = data_[pos_++];
            if (blockLeft_ == 0 || size_ - pos_ < blockLeft_) {
                ended_ = true;
                if (blockLeft_ != 0) pos_ = size_;
                blockLeft_ = 0;
                return endCode_;
            }
        }
        bits_ |= u32(data_[pos_++]) << bitCount_;
        bitCount_ += 8;
        --blockLeft_;
    }
    const u32 code = bits_ & ((1u << width) - 1);
    bits_ >>= width;
    bitCount_ -= width;
    return code;
}

bool LzwDecoder::Emit(const u8* bytes, u32 count, Image& image) {
    const u32 width = image.width;
    // Pixels beyond the frame are dropped: full_ is set with the last row, before another index
    // could be written outside the buffer.
    for (u32 i = 0; i < count && !full_; ++i) {
        image.pixels[size_t(y_) * width + x_] = bytes[i];
        if (++x_ < width) continue;
        x_ = 0;
        if (!interlaced_) {
            if (++y_ >= image.height) full_ = true;
            continue;
        }
        y_ += kPassStep[pass_];
        // A loop, because short images skip whole passes: at height 2, row 0 is followed by starts
        // 4 and 2, both too low down, and then by row 1. At height 5 the rows come as 0, 4, 2, 1,
        // 3.
        while (y_ >= image.height) {
            if (++pass_ >= 4) {
                full_ = true;
                break;
            }
            y_ = kPassStart[pass_];
        }
    }
    return true;
}

bool LzwDecoder::Decode(const u8* data, size_t size, size_t& pos, u32 minCodeSize, bool interlaced,
                        Image& image) {
    data_ = data;
    size_ = size;
    pos_ = pos;
    blockLeft_ = bits_ = bitCount_ = 0;
    ended_ = false;
    x_ = y_ = pass_ = 0;
    interlaced_ = interlaced;
    full_ = false;
    if (interlaced_) {
        // Heights below the start of a pass leave that pass empty.
        while (pass_ < 4 && kPassStart[pass_] >= image.height) ++pass_;
        y_ = pass_ < 4 ? kPassStart[pass_] : 0;
        full_ = pass_ >= 4;
    }

    // With a minimum code size of 8 the clear code is 256, the end code 257, the first free code
    // 258, and codes start 9 bits wide with 511 as the highest.
    const u32 clearCode = 1u << minCodeSize;
    endCode_ = clearCode + 1;
    u32 width = minCodeSize + 1;
    u32 freeCode = clearCode + 2;
    u32 maxCode = (1u << width) - 1;
    // -1 means that no string precedes, as at the start and after a clear code; the next code must
    // then be a plain colour index.
    i32 previous = -1;
    u8 firstByte = 0;
    // These single-index entries are never overwritten, so a clear code only has to rewind
    // freeCode and the width.
    for (u32 i = 0; i < clearCode; ++i) {
        prefix_[i] = 0;
        suffix_[i] = u8(i);
    }

    bool ok = true;
    while (!full_) {
        const u32 code = ReadCode(width);
        if (code == endCode_) break;
        if (code == clearCode) {
            width = minCodeSize + 1;
            freeCode = clearCode + 2;
            maxCode = (1u << width) - 1;
            previous = -1;
            continue;
        }
        // A code may name a string already in the table, or the one about to be added (previous
        // string plus its own first byte); anything else is a broken stream.
        if (code > freeCode || (code == freeCode && previous < 0) || (previous < 0 && code >= clearCode) ||
            (code == freeCode && freeCode >= kMaxCodes)) {
            ok = false;
            break;
        }
        u32 depth = 0;
        u32 c = code;
        // The string being named is the previous one plus its own first byte. After the lone index
        // 1, the first free code therefore yields 1, 1. The extra byte goes on the stack first
        // because it comes last in the string.
        if (code == freeCode) {
            stack_[depth++] = firstByte;
            c = u32(previous);
        }
        // Each stored prefix is a lower code than its entry and never the clear or end code, so
        // the walk always reaches a plain index, which is the first byte of the string.
        while (c > clearCode) {
            if (depth >= kMaxCodes) return false;
            stack_[depth++] = suffix_[c];
            c = prefix_[c];
        }
        stack_[depth++] = suffix_[c];
        firstByte = suffix_[c];
        // The stack holds the string backwards.
        for (u32 a = 0, b = depth - 1; a < b; ++a, --b) {
            const u8 t = stack_[a];
            stack_[a] = stack_[b];
            stack_[b] = t;
        }
        Emit(stack_, depth, image);
        // A full table stays as it is until the next clear code (a deferred clear).
        if (previous >= 0 && freeCode < kMaxCodes) {
            // The new entry is the previous string plus the first byte of the current one. Right
            // after a clear there is no previous string, so nothing is added.
            prefix_[freeCode] = u16(previous);
            suffix_[freeCode] = firstByte;
            ++freeCode;
            // With a minimum code size of 2, codes are 3 bits wide until freeCode reaches 8, then
            // 4 bits with 15 as the highest. At 12 bits the width stays.
            if (freeCode > maxCode && width < 12) {
                ++width;
                maxCode = (1u << width) - 1;
            }
        }
        previous = i32(code);
    }
    // The rest of the image's data, up to its terminator.
    pos = pos_;
    // Decoding can stop at a full frame or an end code in the middle of a sub-block. The rest of
    // that block and the blocks after it are skipped, so the caller goes on at the next GIF block.
    if (!ended_) {
        if (blockLeft_ > 0) pos += blockLeft_ <= size_ - pos ? blockLeft_ : size_ - pos;
        if (!SkipSubBlocks(data_, size_, pos)) pos = size_;
    }
    return ok;
}

} // namespace gif

bool GifDecoder::ReadHeader(int level) {
    if (level == 0) {
        u8 sig[3];
        return file_->Read(sig, 3) == 3 && std::memcmp(sig, "GIF", 3) == 0;
    }
    // Stands as the message unless Refuse replaces it during the walk.
    refusal_ = kUnknownError;
    if (!ReadStructure(level < 3)) return Report(kCodecError, refusal_);
    const Image& first = images_.front();
    // The size is that of the first image, not of the logical screen, and the resolution is a
    // fixed 96 dpi.
    SetImageInfo(first.width, first.height, PF_RGB24, 96, 96);
    return true;
}

bool GifDecoder::Refuse(const char* reason) {
    refusal_ = reason;
    return false;
}

bool GifDecoder::ReadStructure(bool sizeOnly) {
    images_.clear();
    backgroundIndex_ = -1;
    const i64 size = file_->GetSize();
    // 13 bytes are the signature with version (6) and the logical screen descriptor (7), so the
    // fixed offsets up to 12 exist. The upper limit lets the size fit the u32 passed to Read.
    if (size < 13 || size > kMaxFileSize || file_->Seek(0, 0) != 0) return false;
    std::vector<u8> bytes;
    try {
        bytes.resize(size_t(size));
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (file_->Read(bytes.data(), u32(size)) != u32(size)) return false;
    const u8* d = bytes.data();
    const size_t n = bytes.size();
    if (std::memcmp(d, "GIF", 3) != 0) return false;
    screenWidth_ = Le16(d + 6);
    screenHeight_ = Le16(d + 8);
    const u8 screenFlags = d[10];
    size_t pos = 13;
    u8 globalTable[768] = {};
    if (screenFlags & 0x80) {
        backgroundIndex_ = d[11];
        // The low three flag bits give the size: 0 means 2 colours or 6 bytes, 7 means 256 colours
        // or 768 bytes, exactly the room in globalTable.
        const size_t tableSize = 3u << ((screenFlags & 7) + 1);
        if (n - pos < tableSize) return false;
        std::memcpy(globalTable, d + pos, tableSize);
        pos += tableSize;
    }

    i32 transparent = -1;
    u32 delay = 0;
    // On the heap, since its tables take about 16 KB.
    auto lzw = std::make_unique<LzwDecoder>();
    bool done = false;
    while (pos < n && !done) {
        const u8 type = d[pos++];
        if (type == kTrailer) break;
        if (type == kExtension) {
            if (pos >= n) return false;
            const u8 label = d[pos++];
            if (label == kGraphicControl) {
                // Size byte 4, flags, delay, transparent index, terminator.
                if (n - pos < 6) return false;
                const u8 flags = d[pos + 1];
                // Stored in hundredths of a second: 5 becomes 50 ms. Delay and transparent index
                // hold for the next image unless another such block comes first.
                delay = Le16(d + pos + 2) * 10u;
                transparent = (flags & 1) ? d[pos + 4] : -1;
                pos += 6;
            } else if (!SkipSubBlocks(d, n, pos)) {
                return false;
            }
        } else if (type == kImageDescriptor) {
            if (n - pos < 9) return false;
            Image image;
            image.left = Le16(d + pos);
            image.top = Le16(d + pos + 2);
            image.width = Le16(d + pos + 4);
            image.height = Le16(d + pos + 6);
            const u8 flags = d[pos + 8];
            pos += 9;
            if (image.width == 0 || image.height == 0) return false;
            // Both limits are checked before the pixels are allocated. With 300 bytes left there
            // are at most 800 codes, so a frame of 801 x 4096 pixels is refused.
            const u64 pixels = u64(image.width) * image.height;
            if (pixels > KelImage::kMaxPixels) return Refuse("Image size is out of range");
            // A code of at least three bits stands for at most 4096 pixels, so the rest of the file
            // cannot fill a frame larger than this.
            if (pixels / 4096 > u64(n - pos) * 8 / 3) return Refuse("File truncated");
            if (sizeOnly) {
                // This entry has no pixels; the full walk that Open starts clears the list first.
                images_.push_back(std::move(image));
                return true;
            }
            image.transparentIndex = transparent;
            image.delayMs = delay;
            try {
                // Filled with index 0, which is what remains where the stream ends early.
                image.pixels.assign(size_t(image.width) * image.height, 0);
            } catch (const std::bad_alloc&) {
                return false;
            }
            if (flags & 0x80) {
                const size_t tableSize = 3u << ((flags & 7) + 1);
                if (n - pos < tableSize) return false;
                std::memcpy(image.colourTable, d + pos, tableSize);
                pos += tableSize;
            } else {
                // A file with neither table gets the zeroed one, so its pixels come out black.
                std::memcpy(image.colourTable, globalTable, sizeof globalTable);
            }
            if (pos >= n) return false;
            const u32 minCodeSize = d[pos++];
            // Up to 8 bits, each plain index fits the u8 entries of the LZW table and the first
            // code width is at most 9.
            if (minCodeSize < 2 || minCodeSize > 8) return false;
            if (!lzw->Decode(d, n, pos, minCodeSize, (flags & 0x40) != 0, image)) return false;
            images_.push_back(std::move(image));
            done = true;
        }
        // Any other byte is skipped.
    }
    // Reached with an empty list when the trailer or the end of the data comes before any image.
    if (images_.empty()) return false;

    // The rest is walked, not decoded, and must end in the trailer.
    while (pos < n) {
        const u8 type = d[pos++];
        if (type == kTrailer) return true;
        // Zero bytes between blocks are passed over here; another unknown byte fails the whole
        // read, although the first image is already decoded.
        if (type == 0) continue;
        if (type == kExtension) {
            if (pos >= n) return false;
            ++pos;
            if (!SkipSubBlocks(d, n, pos)) return false;
        } else if (type == kImageDescriptor) {
            if (n - pos < 9) return false;
            const u8 flags = d[pos + 8];
            pos += 9;
            if (flags & 0x80) {
                const size_t tableSize = 3u << ((flags & 7) + 1);
                if (n - pos < tableSize) return false;
                pos += tableSize;
            }
            if (pos >= n) return false;
            // The minimum code size byte, which precedes the sub-blocks.
            ++pos;
            if (!SkipSubBlocks(d, n, pos)) return false;
        } else {
            return false;
        }
    }
    return false;
}

// Turns a row of indices into colours. An index is at most 255, so the highest table byte used is
// 3 * 255 + 2 = 767, the last one. The table's red, green, blue triple is written blue first, and
// transparentIndex plays no part.
bool GifDecoder::ReadRow(u32 row, ScanLine& line) {
    if (images_.empty() || line.GetFormat() != PF_RGB24) return false;
    const Image& image = images_.front();
    if (row >= image.height) return false;
    const u8* in = &image.pixels[size_t(row) * image.width];
    u8* out = line.GetData();
    for (u32 x = 0; x < image.width; ++x, out += 3) {
        const u8* e = image.colourTable + 3 * in[x];
        out[0] = e[2];
        out[1] = e[1];
        out[2] = e[0];
    }
    return true;
}
