/*
 * Builds copying, line-wise text reading and writing, size queries and an access log on the open
 * and create calls that a concrete file system supplies. Files opened here are also closed here,
 * while a source passed in by the caller stays open. Copies report progress through two
 * caller-owned cells, and the total cell doubles as the way to stop them.
 */
#include "image/filesys.h"

#include "image/kelfile.h"
#include "image/memfile.h"
#include "image/memory.h"

#include <algorithm>
#include <cstdint>

FileSys::~FileSys() = default;

namespace {

// The progress cells are 32-bit and all bits set means "cancel", so a count never reaches it.
u32 ProgressCell(i64 n) {
    // Counts above 4294967294 all show as 4294967294, so on a 5 GB copy the cell stops advancing
    // before the copy ends.
    return u32(std::min<i64>(n, i64(FileSys::kCopyCancel) - 1));
}

} // namespace

bool FileSys::CopyFromFile(KelFile* source, const char* path, u32 chunkSize, void* buffer, u32* done,
                           u32* total) {
    KelFile* target = CreateFile(path, 0, 0);
    if (!target) return false;
    const i64 start = source->Tell();
    i64 remaining = source->GetSize() - start;
    if (total) {
        // The request must be tested before the total is stored, because that store would erase
        // it. The target has been created by then, so a copy cancelled here leaves an empty file.
        if (*total == kCopyCancel) {
            target->Close();
            return false;
        }
        *total = ProgressCell(remaining);
    }
    // Having nothing to copy counts as success and leaves an empty file at path.
    if (remaining <= 0) {
        target->Close();
        return true;
    }
    // A chunk of 0 bytes would never finish.
    if (chunkSize == 0) chunkSize = 65536;
    // Set only for memory allocated here, so the final MemFree leaves a caller's buffer alone.
    void* ownBuffer = nullptr;
    if (!buffer) {
        buffer = ownBuffer = MemAlloc(chunkSize);
        if (!buffer) {
            target->Close();
            return false;
        }
    }
    i64 copied = 0;
    while (remaining > 0) {
        if (total && *total == kCopyCancel) break;
        // With 65536-byte chunks, 150000 bytes go as 65536, 65536 and 18928.
        const u32 n = u32(std::min<i64>(remaining, chunkSize));
        // A short read or write leaves before remaining is reduced, so the result is false. The
        // part already written stays in the target.
        if (source->Read(buffer, n) < n) break;
        if (target->Write(buffer, n) < n) break;
        remaining -= n;
        copied += n;
        if (done) *done = ProgressCell(copied);
    }
    MemFree(ownBuffer);
    // Runs after a failed or cancelled loop too, so the caller finds its position unchanged either
    // way.
    source->Seek(start, 0);
    target->Close();
    return remaining == 0;
}

bool FileSys::CopyFile(const char* sourcePath, const char* path, u32 chunkSize, void* buffer, u32* done,
                       u32* total) {
    KelFile* source = OpenRead(sourcePath);
    if (!source) return false;
    const bool ok = CopyFromFile(source, path, chunkSize, buffer, done, total);
    source->Close();
    return ok;
}

int FileSys::ReadLines(const char* path, Strings* list, int flags) {
    KelFile* file = OpenRead(path);
    if (!file) return -1;
    // From here the buffered file owns the opened one, so the one Close below ends both.
    file = file->Buffered(131072);
    const int n = file->ReadLines(list, -1, flags);
    file->Close();
    return n;
}

bool FileSys::WriteLines(const char* path, const Strings& list, int flags, int lineEnd) {
    KelFile* file = nullptr;
    if (flags & 1) {
        file = OpenReadWrite(path);
        if (file) file->Seek(0, 2);
    } else {
        file = CreateFile(path, 0, 0);
    }
    if (!file) return false;
    MemFile* text = CreateEmptyMemFile();
    const u32 count = list.Count();
    for (u32 i = 0; i < count; i++) {
        const bool last = i + 1 == count;
        // With bit 1 set, "a" and "b" with kEndLf become "a\nb"; without it, "a\nb\n".
        text->WriteText(list[i].Text(), (flags & 2) && last ? KelFile::kEndNone : lineEnd);
    }
    const i64 size = text->GetSize();
    const u8* bytes = text->Map();
    // Write takes a 32-bit count, so longer text fails instead of being cut. The mapped bytes
    // belong to text, which is therefore closed only afterwards.
    const bool ok = size <= i64(UINT32_MAX) && file->Write(bytes, u32(size)) == u64(size);
    text->Close();
    file->Close();
    return ok;
}

bool FileSys::GetFileTimes(const char*, FileTime*, FileTime*, FileTime*) {
    return false;
}

bool FileSys::GetFileSize(const char* path, i64* size) {
    KelFile* file = OpenRead(path);
    if (!file) return false;
    *size = file->GetSize();
    file->Close();
    return true;
}

void FileSys::StartAccessLog(const char* path) {
    // Creating the file empties a log left from earlier; the path is set even if that fails.
    if (KelFile* file = CreateFile(path, 0, 0)) file->Close();
    SetAccessLogPath(path);
}

void FileSys::SetAccessLogPath(const char* path) {
    accessLogPath_ = path;
}

void FileSys::LogAccess(const char* path) {
    if (accessLogPath_.IsEmpty() || loggingAccess_) return;
    loggingAccess_ = true;
    if (KelFile* log = OpenReadWrite(accessLogPath_.Text())) {
        bool found = false;
        while (!found && !log->Eof()) {
            const i64 before = log->Tell();
            // Case is ignored, so "A.PNG" and "a.png" share one entry.
            found = log->ReadLine().EqualsNoCase(path ? path : "");
            if (log->Tell() == before) break;
        }
        if (!found) {
            log->Seek(0, 2);
            log->WriteText(path, KelFile::kEndCr);
        }
        log->Close();
    }
    loggingAccess_ = false;
}
