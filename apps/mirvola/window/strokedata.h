// One segment of a brush line, as the canvas posts it with the "stroke" event.
#pragma once

#include "window/eventqueue.h"

#include <cstdint>

class StrokeData : public AEData {
public:
    StrokeData(std::int32_t x1_, std::int32_t y1_, std::int32_t x2_, std::int32_t y2_, bool invert_,
               bool startline_, std::int32_t pressure1_, std::int32_t pressure2_)
        : x1(x1_), y1(y1_), x2(x2_), y2(y2_), invert(invert_), startline(startline_), pressure1(pressure1_),
          pressure2(pressure2_) {}
    void Print() const override;

    std::int32_t x1, y1;               // previous pointer position, image pixels
    std::int32_t x2, y2;               // current pointer position
    std::uint8_t invert;               // erase instead of paint
    std::uint8_t startline;            // first segment of a line: the engine keeps an undo state
    std::int32_t pressure1, pressure2; // 0..255
};
