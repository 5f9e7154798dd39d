// The one place the metadata library's headers come in. Its 0.27 interface still hands objects over
// in std::auto_ptr, which C++20 deprecates, so those warnings are silenced here and only here.
#pragma once

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

#include <string>

// What the metadata layer keeps of a file: Exif, IPTC and the comment.
struct MetadataContainer {
    Exiv2::ExifData exif;
    Exiv2::IptcData iptc;
    std::string comment;
};
