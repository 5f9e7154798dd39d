// Saving replaces a file by a new one written beside it; the new one takes over the old one's
// permissions, so a save neither exposes a private picture nor locks others out of a shared one.
#pragma once

class FileSys;

// Gives the disk file at replacement the permission bits of the disk file at original. Does nothing
// when original does not exist or fs is not the disk file system (null means the disk).
void KeepFileMode(FileSys* fs, const char* original, const char* replacement);
