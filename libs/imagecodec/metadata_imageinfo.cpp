// The part of the metadata layer that reads an image description.
#include "imagecodec/imageinfo.h"
#include "imagecodec/metadata.h"

void omExiv::SetImageProperties(const ImageInfo& info) {
    SetResolutionAndSize(info.xDpi, info.yDpi, info.width, info.height);
}
