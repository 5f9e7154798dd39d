/*
 * Copies permission, set-id and sticky bits from one disk file to another by path.
 */
#include "imagecodec/filemode.h"

#include <sys/stat.h>

#include "image/diskfilesys.h"

void KeepFileMode(FileSys* fs, const char* original, const char* replacement) {
    if (fs && !dynamic_cast<wxKelFileSys*>(fs)) return;
    struct stat st;
    if (::stat(original, &st) != 0) return;
    ::chmod(replacement, st.st_mode & 07777);
}
