// Feeds arbitrary bytes to the metadata reader, then uses what it read: lookups, a clone and an
// update, as a save would.
#include "imagecodec/imageinfo.h"
#include "imagecodec/metadata.h"

#include "image/memfile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemFile* file = CreateReadOnlyMemFile(data, i64(size));
    const i64 start = i64(size / 2);
    file->Seek(start, 0);
    std::unique_ptr<omMetadata> m(CreateMetadata());
    if (m->Read(file)) {
        u16 unit = 0;
        float x = 0;
        m->GetShort(296, &unit);
        m->GetFloat(282, &x);
        std::unique_ptr<omMetadata> clone(CloneMetadata(m.get()));
        ImageInfo info;
        info.width = 640;
        info.height = 480;
        info.xDpi = 300;
        info.yDpi = 300;
        clone->SetImageProperties(info);
    }
    // The reader must hand the file back where it found it, whatever the bytes.
    if (file->Tell() != start) std::abort();
    file->Close();
    return 0;
}
