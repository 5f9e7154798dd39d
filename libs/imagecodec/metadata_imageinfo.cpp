// The part of the metadata layer that reads an image description.
#include "imagecodec/metadata.h"

#if __has_include("imagecodec/imageinfo.h")
#include "imagecodec/imageinfo.h"

void omExiv::SetImageProperties(const ImageInfo& info) {
    SetResolutionAndSize(info.xDpi, info.yDpi, info.width, info.height);
}
#else
void omExiv::SetImageProperties(const ImageInfo&) {}
#endif
