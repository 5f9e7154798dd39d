// The parts of ImageInfo that touch the metadata layer.
#include "imagecodec/imageinfo.h"

#if __has_include("imagecodec/metadata.h")
#include "imagecodec/metadata.h"
#define MIRELLE_HAVE_METADATA 1
#endif

void ImageInfo::DeleteMetadata() {
#ifdef MIRELLE_HAVE_METADATA
    delete metadata;
#endif
    metadata = nullptr;
}

void ImageInfo::SetMetadata(const omMetadata* m) {
    if (!m || m == metadata) return;
#ifdef MIRELLE_HAVE_METADATA
    omMetadata* copy = CloneMetadata(m);
    DeleteMetadata();
    metadata = copy;
#endif
}

bool ImageInfo::HasMetadata() const {
#ifdef MIRELLE_HAVE_METADATA
    return metadata && (metadata->HasExif() || metadata->HasIptc());
#else
    return false;
#endif
}
