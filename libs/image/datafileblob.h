// Writes the stored form of a data-file blob (see datafilesys.h): the index in the order given,
// then the files one after the other without gaps, owned flags 0, numbers in host byte order.
#pragma once

#include "image/bytebuffer.h"
#include "image/types.h"

struct DataFileBlobEntry {
    const char* name; // folders separated by a backslash
    const u8* data;
    u32 size;
};

// False, leaving out unchanged, when the index or an offset would not fit 32 bits or the block
// cannot be allocated.
bool BuildDataFileBlob(const DataFileBlobEntry* entries, size_t count, ByteBuffer* out);
