#include "image/filereplace.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "image/diskfile.h"

const char kCannotCreateFile[] = "Cannot create file";

namespace {

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links, also to a target that does not exist yet, so the save creates the file the
// link names instead of replacing the link. Empty after too many links (a loop).
std::string FollowLinks(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer - 1);
        if (n <= 0) return path;
        const std::string next(buffer, size_t(n));
        path = next[0] == '/' ? next : FolderOf(path) + "/" + next;
    }
    return std::string();
}

// The permission bits a new file gets from the process's umask, read without changing it (changing
// it, even briefly, would race with other threads creating files).
u32 NewFileMode() {
    u32 mask = 022;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "Umask: %o", &mask) == 1) break;
        std::fclose(status);
    }
    return 0666 & ~mask;
}

// Root may write any file, but a file without write bits was protected on purpose, and a save as
// root must not override that.
bool MayWrite(const char* path, const struct stat& st) {
    if (::geteuid() == 0) return (st.st_mode & 0222) != 0;
    return ::faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) == 0;
}

// A leftover of an interrupted save: the temporary name, a plain file of this user, still with the
// private mode it is created with.
bool IsStaleTemporary(const char* path) {
    struct stat st;
    return ::lstat(path, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1 &&
           (st.st_mode & 07777) == 0600;
}

int CreateExclusive(const char* path) {
    int fd;
    // Private while it is written: a picture saved from a private file is never readable by others.
    do fd = ::open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    while (fd < 0 && errno == EINTR);
    return fd;
}

bool SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder this user may write but not read cannot be opened to flush; the rename stands.
    if (fd < 0) return true;
    // Some file systems cannot sync a folder; the rename has still happened.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    ::close(fd);
    return ok;
}

String Quoted(const char* path, const char* rest) {
    return String((std::string("'") + path + "'" + rest).c_str());
}

} // namespace

String TemporaryPathFor(const char* path) {
    const std::string p = path ? path : "";
    const std::string folder = FolderOf(p);
    return String(((folder == "/" ? std::string() : folder) + "/." + NameOf(p) + ".part").c_str());
}

FileReplacement::~FileReplacement() {
    Abort();
}

bool FileReplacement::Fail(const String& reason) {
    reason_ = reason;
    Abort();
    return false;
}

bool FileReplacement::Begin(const char* path) {
    Abort();
    reason_ = String();
    existed_ = false;
    if (!path || !path[0]) return Fail(kCannotCreateFile);
    const std::string target = FollowLinks(path);
    if (target.empty()) return Fail(Quoted(path, " is a loop of symbolic links"));
    target_ = String(target.c_str());
    struct stat st;
    if (::stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return Fail(Quoted(path, " is not a regular file"));
        if (!MayWrite(target.c_str(), st)) return Fail(Quoted(path, " is write-protected"));
        existed_ = true;
        mode_ = st.st_mode & 07777;
        owner_ = st.st_uid;
        group_ = st.st_gid;
    }

    temporary_ = TemporaryPathFor(target.c_str());
    fd_ = CreateExclusive(temporary_.Text());
    if (fd_ < 0 && errno == EEXIST && IsStaleTemporary(temporary_.Text()) && ::unlink(temporary_.Text()) == 0)
        fd_ = CreateExclusive(temporary_.Text());
    if (fd_ < 0) {
        const int error = errno;
        const std::string folder = FolderOf(target);
        temporary_ = String();
        if (error == EACCES || error == EROFS || error == EPERM)
            return Fail("the folder " + Quoted(folder.c_str(), " is write-protected"));
        if (error == EEXIST)
            return Fail(Quoted(TemporaryPathFor(target.c_str()).Text(), " is in the way of the save"));
        return Fail(kCannotCreateFile);
    }
    return true;
}

KelFile* FileReplacement::TakeFile() {
    if (fd_ < 0) return nullptr;
    // The file object closes its own descriptor; this one stays for the flush and the mode.
    const int own = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (own < 0) return nullptr;
    return new wxKelFile(own, temporary_.Text());
}

bool FileReplacement::Commit() {
    if (fd_ < 0) return Fail(kCannotCreateFile);
    // Opened again by name: a writer may itself have replaced the temporary file (the metadata layer
    // does), and what is renamed is the file now under that name.
    const int fd = ::open(temporary_.Text(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return Fail("Cannot replace file");
    bool ok = ::fsync(fd) == 0;
    if (!ok) reason_ = "File write error (the data did not reach the disk)";
    if (ok && existed_) {
        // The owner comes back only for root; the group wherever this user belongs to it. The mode
        // goes last, since a change of owner clears the set-id bits.
        if (::fchown(fd, ::geteuid() == 0 ? owner_ : uid_t(-1), group_) != 0 && ::geteuid() == 0) {
            reason_ = "Cannot keep the owner of the replaced file";
            ok = false;
        }
        ::fchmod(fd, mode_t(mode_));
    } else if (ok) {
        ::fchmod(fd, mode_t(NewFileMode()));
    }
    ::close(fd);
    if (ok && ::rename(temporary_.Text(), target_.Text()) != 0) {
        reason_ = "Cannot replace file";
        ok = false;
    }
    if (!ok) {
        const String reason = reason_;
        return Fail(reason);
    }
    ::close(fd_);
    fd_ = -1;
    temporary_ = String();
    if (!SyncFolder(FolderOf(target_.Text()))) {
        reason_ = "File write error (the folder did not reach the disk)";
        return false;
    }
    return true;
}

void FileReplacement::Abort() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    if (!temporary_.IsEmpty()) ::unlink(temporary_.Text());
    temporary_ = String();
}
