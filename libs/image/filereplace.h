// Replacing a disk file so that a failure at any point leaves the old file as it was: the new
// contents go to a temporary file beside the target, reach the disk, and only then are renamed over
// the target.
#pragma once

#include "image/kelstring.h"
#include "image/types.h"

class KelFile;

// The reason given when the new file cannot be made at all (a missing folder).
extern const char kCannotCreateFile[];

class FileReplacement {
public:
    FileReplacement() = default;
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    // Removes the temporary file unless Commit succeeded.
    ~FileReplacement();

    // Checks that path may be replaced and creates the temporary file. A symbolic link is followed:
    // the file it names is the one replaced, in its own folder. False with Reason set when the
    // target is write-protected or not a regular file, or the temporary file cannot be made.
    bool Begin(const char* path);
    // The temporary file, open for writing; whoever writes it closes it. Null before Begin.
    KelFile* TakeFile();
    // Flushes the temporary file to the disk, gives it the replaced file's mode (and group, and
    // owner where allowed), renames it over the target and flushes the folder. On failure the
    // temporary file is removed and Reason is set.
    bool Commit();
    // Removes the temporary file.
    void Abort();

    const String& Reason() const { return reason_; }
    // The file that is replaced (the link's target for a link) and the temporary file beside it.
    const String& TargetPath() const { return target_; }
    const String& TemporaryPath() const { return temporary_; }

private:
    bool Fail(const String& reason);

    String target_, temporary_, reason_;
    int fd_ = -1;
    bool existed_ = false;
    u32 mode_ = 0, owner_ = 0, group_ = 0;
};

// The one temporary name a save to path uses: a hidden name beside it, so that none of the user's
// own files is taken for it.
String TemporaryPathFor(const char* path);
