/*
 * Answers the metadata library's file calls from a KelFile, so both share one file position. Block
 * reads and writes loop in chunks and return the bytes actually moved; without a file, reads give
 * nothing and a seek fails. Mappings are counted so that the destructor can undo those still open
 * before it restores the position.
 */
#include "imagecodec/kelfileio.h"

#include "image/kelfile.h"

#include <algorithm>
#include <new>

KelFileIo::KelFileIo(KelFile* file) : file_(file), savedPosition_(file ? file->Tell() : 0) {
    if (file_) file_->Seek(0, 0);
}

KelFileIo::~KelFileIo() {
    if (!file_) return;
    for (; mapCount_ > 0; mapCount_--) file_->Unmap();
    file_->Seek(savedPosition_, 0);
}

long KelFileIo::write(const Exiv2::byte* data, long count) {
    if (!file_ || !data || count <= 0) return 0;
    long done = 0;
    // Counts are long but the file takes u32, so 3 GiB goes as three chunks of 0x40000000; a short
    // chunk ends the loop and the partial total is returned.
    while (done < count) {
        u32 chunk = u32(std::min<long>(count - done, 0x40000000L));
        u32 n = file_->Write(data + done, chunk);
        done += n;
        if (n < chunk) break;
    }
    return done;
}

long KelFileIo::write(Exiv2::BasicIo&) {
    return 0;
}

int KelFileIo::putb(Exiv2::byte data) {
    if (!file_ || file_->Write(&data, 1) != 1) return EOF;
    // The byte is unsigned, so 0xFF returns 255 and stays distinct from EOF.
    return data;
}

Exiv2::DataBuf KelFileIo::read(long count) {
    if (!file_ || count <= 0) return Exiv2::DataBuf();
    // A hostile length field must not size the buffer beyond what the file can still give.
    i64 remaining = std::max<i64>(0, file_->GetSize() - file_->Tell());
    // At position 900 of a 1000-byte file, a count of 5000 becomes 100.
    long wanted = long(std::min<i64>(count, remaining));
    if (wanted <= 0) return Exiv2::DataBuf();
    try {
        Exiv2::DataBuf buf(wanted);
        long got = read(buf.pData_, wanted);
        // The size shrinks to what arrived, so after a short read the unfilled tail does not pass
        // for data.
        buf.size_ = got;
        return buf;
    } catch (const std::bad_alloc&) {
        return Exiv2::DataBuf();
    }
}

long KelFileIo::read(Exiv2::byte* buffer, long count) {
    if (!file_ || !buffer || count <= 0) return 0;
    long done = 0;
    while (done < count) {
        u32 chunk = u32(std::min<long>(count - done, 0x40000000L));
        u32 n = file_->Read(buffer + done, chunk);
        done += n;
        if (n < chunk) break;
    }
    return done;
}

int KelFileIo::getb() {
    u8 b = 0;
    if (!file_ || file_->Read(&b, 1) != 1) return EOF;
    return b;
}

void KelFileIo::transfer(Exiv2::BasicIo&) {}

int KelFileIo::seek(long offset, Position origin) {
    if (!file_) return 1;
    i64 base = 0;
    int kelOrigin = 0;
    switch (origin) {
    case beg:
        break;
    case cur:
        base = file_->Tell();
        kelOrigin = 1;
        break;
    case end:
        base = file_->GetSize();
        kelOrigin = 2;
        break;
    }
    // A memory file clamps a wild offset instead of refusing it; reporting that as success would
    // send the library reading from a place it never asked for.
    i64 target = base + i64(offset);
    if (target < 0) return 1;
    // In a 100-byte memory file, offset 150 from the start lands on 100 and returns 1; the
    // position has still moved.
    return file_->Seek(offset, kelOrigin) == target ? 0 : 1;
}

Exiv2::byte* KelFileIo::mmap(bool writeable) {
    if (!file_) throw Exiv2::Error(Exiv2::kerCallFailed, "", "no file", "KelFileIo::mmap");
    if (writeable) throw Exiv2::Error(Exiv2::kerCallFailed, path(), "read-only mapping", "KelFileIo::mmap");
    // The file counts every call, also one that fails, so each must be undone by munmap.
    mapCount_++;
    const u8* data = file_->Map();
    if (!data)
        throw Exiv2::Error(Exiv2::kerCallFailed, path(), "the file cannot be mapped", "KelFileIo::mmap");
    // The cast only suits the library's signature; the bytes must not be written through it.
    return const_cast<Exiv2::byte*>(data);
}

int KelFileIo::munmap() {
    // Surplus calls are ignored, so this object never undoes more mappings than it made.
    if (mapCount_ == 0 || !file_) return 0;
    mapCount_--;
    file_->Unmap();
    return 0;
}

long KelFileIo::tell() const {
    return file_ ? long(file_->Tell()) : -1;
}

size_t KelFileIo::size() const {
    if (!file_) return size_t(-1);
    i64 n = file_->GetSize();
    return n < 0 ? size_t(-1) : size_t(n);
}

bool KelFileIo::eof() const {
    return !file_ || file_->Tell() >= file_->GetSize();
}

std::string KelFileIo::path() const {
    return file_ ? std::string(file_->GetPath().Text()) : std::string();
}
