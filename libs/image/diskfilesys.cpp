/*
 * Implements the file system interface with system calls on the path as given. The three open
 * methods share OpenDiskFile, which turns a failed open into null; the existence tests share
 * StatPath, and file times pass through ToFileTime, which gives local time.
 */
#include "image/diskfilesys.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

wxKelFile* wxKelFileSys::OpenDiskFile(const char* path, FileSys::FileMode mode, int creator, int type) {
    wxKelFile* file = new wxKelFile(path, mode, creator, type);
    if (!file->IsOpen()) {
        // Closed rather than deleted, since the destructor of wxKelFile is protected.
        file->Close();
        file = nullptr;
    }
    if (mode == FileSys::ModeRead) LogAccess(path);
    return file;
}

KelFile* wxKelFileSys::CreateFile(const char* path, int creator, int type) {
    return OpenDiskFile(path, FileSys::ModeCreate, creator, type);
}

KelFile* wxKelFileSys::OpenRead(const char* path) {
    return OpenDiskFile(path, FileSys::ModeRead, 0, 0);
}

KelFile* wxKelFileSys::OpenReadWrite(const char* path) {
    return OpenDiskFile(path, FileSys::ModeReadWrite, 0, 0);
}

namespace {

bool StatPath(const char* path, struct stat* st) {
    // st may be read only when this returns true. stat follows symbolic links, so a link counts as
    // what it names and a dangling one as missing.
    return path && path[0] && ::stat(path, st) == 0;
}

FileTime ToFileTime(const struct timespec& t) {
    FileTime out;
    struct tm local;
    const time_t seconds = t.tv_sec;
    if (!::localtime_r(&seconds, &local)) return out;
    out.day = local.tm_mday;
    out.month = local.tm_mon;
    // tm_year counts from 1900, so 124 becomes 2024; the month keeps its range of 0 to 11.
    out.year = local.tm_year + 1900;
    out.hour = local.tm_hour;
    out.minute = local.tm_min;
    out.second = local.tm_sec;
    out.millisecond = i32(t.tv_nsec / 1000000);
    return out;
}

} // namespace

bool wxKelFileSys::FileExists(const char* path) {
    struct stat st;
    return StatPath(path, &st) && S_ISREG(st.st_mode);
}

bool wxKelFileSys::DirExists(const char* path) {
    struct stat st;
    return StatPath(path, &st) && S_ISDIR(st.st_mode);
}

int wxKelFileSys::ListFiles(const char*, Strings*, int) {
    return 0;
}

bool wxKelFileSys::RemoveFile(const char* path) {
    // Folders are not removed this way: unlink refuses them.
    return path && ::unlink(path) == 0;
}

bool wxKelFileSys::RenameFile(const char* oldPath, const char* newPath) {
    if (!oldPath || !newPath) return false;
    // The errno test below reads the error of this call, so no other call may come between them.
    if (::rename(oldPath, newPath) == 0) return true;
    // rename cannot cross file systems; a copy and a removal can.
    if (errno != EXDEV || !CopyFile(oldPath, newPath, 1 << 20, nullptr, nullptr, nullptr)) return false;
    return RemoveFile(oldPath);
}

bool wxKelFileSys::MakeDir(const char* path) {
    // Makes one level only; a missing parent or an existing folder gives false.
    return path && ::mkdir(path, 0777) == 0;
}

bool wxKelFileSys::GetFileTimes(const char* path, FileTime* modified, FileTime* created, FileTime* accessed) {
    if (!path || !path[0]) return false;
    struct statx sx;
    if (::statx(AT_FDCWD, path, 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return false;
    auto toSpec = [](const struct statx_timestamp& t) {
        struct timespec s;
        s.tv_sec = time_t(t.tv_sec);
        s.tv_nsec = long(t.tv_nsec);
        return s;
    };
    if (modified) *modified = ToFileTime(toSpec(sx.stx_mtime));
    if (accessed) *accessed = ToFileTime(toSpec(sx.stx_atime));
    // statx succeeds even when it has no creation time; only stx_mask tells, so stx_btime must not
    // be used without this test.
    if (created) *created = ToFileTime(toSpec((sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_ctime));
    return true;
}

FileSys* CreateDiskFileSys() {
    return new wxKelFileSys();
}
