// What the JPEG decoder and encoder share: the library's headers and the error manager that turns
// the library's errors into exceptions caught inside the same codec operation.
#pragma once

#include <cstddef>
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>

#include <stdexcept>
#include <string>

class FormatBase;

// Thrown from the library's error exit, through its frames, to the codec operation that called it.
class JpegLibraryError : public std::runtime_error {
public:
    explicit JpegLibraryError(const std::string& text) : std::runtime_error(text) {}
};

struct JpegErrorManager {
    jpeg_error_mgr pub;
    // Warnings go to its log; only the first of an image, since a damaged file can raise thousands.
    FormatBase* owner = nullptr;
    bool warned = false;
};

// Installs the throwing error exit and the quiet message output on err; returns err->pub.
jpeg_error_mgr* InitJpegErrors(JpegErrorManager* err, FormatBase* owner);
