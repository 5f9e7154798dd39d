// The twelve frame designs, in the filter's item order.
#pragma once

#include "framestyle.h"

#include <memory>

namespace framegen {

// Factories for the frame designs, one to a design. Each builds a new FrameStyle that the caller
// owns, and Render only borrows it by reference, so it must outlive that call.
std::unique_ptr<FrameStyle> MakeArt();
std::unique_ptr<FrameStyle> MakeClassic1();
std::unique_ptr<FrameStyle> MakeClassic2();
std::unique_ptr<FrameStyle> MakeCurved();
std::unique_ptr<FrameStyle> MakeDecorative();
std::unique_ptr<FrameStyle> MakeMarble();
std::unique_ptr<FrameStyle> MakeOld();
std::unique_ptr<FrameStyle> MakeRound1();
std::unique_ptr<FrameStyle> MakeRound2();
std::unique_ptr<FrameStyle> MakeWood();
std::unique_ptr<FrameStyle> MakeWoodThick();
std::unique_ptr<FrameStyle> MakeWoodBasic();

} // namespace framegen
