#include "image/diskfile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

wxKelFile::wxKelFile(const char* path, FileSys::FileMode mode, int creator, int type)
    : KelFile(mode), path_(path) {
    if (!path || !path[0]) return;
    int flags = 0;
    switch (mode) {
    case FileSys::ModeCreate:
        created_ = true;
        macType_ = u32(type);
        macCreator_ = u32(creator);
        // Readable as well, so a new file can be mapped or read back through a cache.
        flags = O_RDWR | O_CREAT | O_TRUNC;
        break;
    case FileSys::ModeRead:
        flags = O_RDONLY;
        break;
    case FileSys::ModeReadWrite:
        flags = O_RDWR;
        break;
    default:
        return;
    }
    // Without O_NONBLOCK opening a FIFO waits for a writer for ever; only regular files are files
    // here, so nothing else is kept open long enough to block a read.
    do fd_ = ::open(path, flags | O_CLOEXEC | O_NONBLOCK, 0666);
    while (fd_ < 0 && errno == EINTR);
    struct stat st;
    if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) ||
                     ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK) != 0)) {
        ::close(fd_);
        fd_ = -1;
    }
}

wxKelFile::wxKelFile(int fd, const char* path)
    : KelFile(FileSys::ModeCreate), path_(path), fd_(fd), created_(true) {}

u32 wxKelFile::Read(void* buffer, u32 count) {
    if (fd_ < 0) return 0;
    u8* out = static_cast<u8*>(buffer);
    u32 total = 0;
    while (total < count) {
        const ssize_t n = ::read(fd_, out + total, count - total);
        if (n < 0) {
            if (errno == EINTR) continue;
            // -1 must not become a count.
            SetFailed();
            break;
        }
        if (n == 0) break;
        total += u32(n);
    }
    return total;
}

u32 wxKelFile::Write(const void* buffer, u32 count) {
    if (fd_ < 0) return 0;
    const u8* in = static_cast<const u8*>(buffer);
    u32 total = 0;
    while (total < count) {
        const ssize_t n = ::write(fd_, in + total, count - total);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            SetFailed();
            break;
        }
        total += u32(n);
    }
    return total;
}

i64 wxKelFile::Tell() {
    return fd_ < 0 ? 0 : i64(::lseek(fd_, 0, SEEK_CUR));
}

i64 wxKelFile::Seek(i64 offset, int origin) {
    if (fd_ < 0) return -1;
    const int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
    return i64(::lseek(fd_, off_t(offset), whence));
}

const u8* wxKelFile::DoMap() {
    if (mapped_) return mapped_;
    const i64 length = GetSize();
    // An empty file has nothing to map, and the system refuses a zero length.
    if (fd_ < 0 || length <= 0) return nullptr;
    void* p = ::mmap(nullptr, size_t(length), PROT_READ, MAP_PRIVATE, fd_, 0);
    if (p == MAP_FAILED) return nullptr;
    mapped_ = static_cast<u8*>(p);
    mappedLength_ = size_t(length);
    return mapped_;
}

void wxKelFile::DoUnmap() {
    if (!mapped_) return;
    ::munmap(mapped_, mappedLength_);
    mapped_ = nullptr;
    mappedLength_ = 0;
}

void wxKelFile::DoClose() {
    DoUnmap();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    // Type and creator codes exist only on the Mac; here a created file needs nothing more.
    KelFile::DoClose();
}
