// Toolkit drawing over a part of an image: the parameter controls that draw on the canvas get a
// device context, while the canvas keeps its back buffer as a plain image.
#pragma once

#include "image/rect.h"

#include <functional>

class KelImage;
class wxDC;

// Copies the part of the image (format 19) into a bitmap, lets draw paint on it through a device
// context in the image's own coordinates, clipped to the part, and copies the result back. Answers
// false, leaving the image alone, for another format, no pixels or a part outside the image.
bool DrawOnImagePart(KelImage& image, const IntRect& part, const std::function<void(wxDC&)>& draw);
