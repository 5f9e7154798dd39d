// The parts of ImageInfo that touch the metadata layer.
#include "imagecodec/imageinfo.h"
#include "imagecodec/metadata.h"

void ImageInfo::DeleteMetadata() {
    delete metadata;
    metadata = nullptr;
}

void ImageInfo::SetMetadata(const omMetadata* m) {
    if (!m || m == metadata) return;
    omMetadata* copy = CloneMetadata(m);
    DeleteMetadata();
    metadata = copy;
}

bool ImageInfo::HasMetadata() const {
    return metadata && (metadata->HasExif() || metadata->HasIptc());
}
