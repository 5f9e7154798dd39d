// GIF on disk (header, logical screen, colour tables, extension and image blocks whose data come in
// sub-blocks of up to 255 bytes, variable-width LZW codes) and the decoder that reads it.
#pragma once

#include <vector>

#include "imagecodec/formatcodec.h"

namespace gif {

constexpr u8 kExtension = 0x21;
constexpr u8 kImageDescriptor = 0x2C;
constexpr u8 kTrailer = 0x3B;
constexpr u8 kGraphicControl = 0xF9;
// Codes are at most 12 bits wide, so the string table never holds more entries than this.
constexpr u32 kMaxCodes = 4096;

struct Image {
    u32 width = 0, height = 0, left = 0, top = 0;
    i32 transparentIndex = -1;
    u32 delayMs = 0;
    std::vector<u8> pixels;   // width x height indices, top row first
    u8 colourTable[768] = {}; // red, green, blue for each of 256 entries
};

// Unwinds one GIF image's LZW stream into row-ordered indices. The reader works on the sub-blocks
// of an in-memory file from pos on; pos is left after the block terminator it reached.
class LzwDecoder {
public:
    // False for a malformed stream; an early end of the data is not an error.
    bool Decode(const u8* data, size_t size, size_t& pos, u32 minCodeSize, bool interlaced, Image& image);

private:
    u32 ReadCode(u32 width);
    bool Emit(const u8* bytes, u32 count, Image& image);

    const u8* data_ = nullptr;
    size_t size_ = 0;
    size_t pos_ = 0;
    u32 blockLeft_ = 0;
    u32 bits_ = 0;
    u32 bitCount_ = 0;
    bool ended_ = false;
    u32 endCode_ = 0;
    // Output position.
    u32 x_ = 0, y_ = 0, pass_ = 0;
    bool interlaced_ = false;
    bool full_ = false;
    u16 prefix_[kMaxCodes] = {};
    u8 suffix_[kMaxCodes] = {};
    u8 stack_[kMaxCodes + 1] = {};
};

// Skips data sub-blocks up to and past their terminator; false when the data end first.
bool SkipSubBlocks(const u8* data, size_t size, size_t& pos);

} // namespace gif

class GifDecoder : public FormatDecoder {
public:
    bool ReadHeader(int level) override;
    bool ReadRow(u32 row, ScanLine& line) override;

private:
    // With sizeOnly the walk stops at the first image descriptor, which gives the size.
    bool ReadStructure(bool sizeOnly);
    // Fails the walk with a reason that says more than the default.
    bool Refuse(const char* reason);

    const char* refusal_ = nullptr;

    u32 screenWidth_ = 0, screenHeight_ = 0;
    i32 backgroundIndex_ = -1;
    std::vector<gif::Image> images_;
};
