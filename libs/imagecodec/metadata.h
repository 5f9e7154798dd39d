// The Exif data, IPTC data and comment that travel with an image from the file it was read from to
// the file it is saved to. omExiv keeps them in the metadata library's containers (reached through
// GetContainer by code that includes the library), reads them from any file the library knows and
// writes them into saved files. The library's own messages go to the codec log as warnings.
#pragma once

#include "image/types.h"

class ImageInfo;
class KelFile;
struct MetadataContainer;
namespace Exiv2 {
class Value;
}

class omMetadata {
public:
    omMetadata() = default;
    omMetadata(const omMetadata&) = delete;
    omMetadata& operator=(const omMetadata&) = delete;
    virtual ~omMetadata();

    virtual bool HasExif() const = 0;
    virtual bool HasIptc() const { return false; }
    // Reads from the start of the file and leaves its position as it found it.
    virtual bool Read(KelFile* file) = 0;
    // The first component of the first Exif entry with this tag number, in any group.
    virtual bool GetFloat(u16 tag, float* value) const = 0;
    virtual bool GetShort(u16 tag, u16* value) const = 0;
    // Rewrites the metadata of the image file at path. Errors of the metadata library pass on as
    // exceptions; the file at path is replaced only by a complete result.
    virtual void Write(const char* path);
    // Resolution and pixel size into the Exif tags that already exist.
    virtual void SetImageProperties(const ImageInfo& info) = 0;
    virtual MetadataContainer* GetContainer() { return nullptr; }
    virtual const MetadataContainer* GetContainer() const { return nullptr; }
};

class omExiv : public omMetadata {
public:
    omExiv();
    // Copies Exif, IPTC and comment when other is an omExiv.
    explicit omExiv(const omMetadata& other);
    ~omExiv() override;

    bool HasExif() const override;
    bool HasIptc() const override;
    bool HasComment() const;
    // True when the file held Exif, IPTC or a comment.
    bool Read(KelFile* file) override;
    bool GetFloat(u16 tag, float* value) const override;
    bool GetShort(u16 tag, u16* value) const override;
    void Write(const char* path) override;
    void SetImageProperties(const ImageInfo& info) override;
    MetadataContainer* GetContainer() override { return container_; }
    const MetadataContainer* GetContainer() const override { return container_; }

    // The value of the first Exif entry with this tag number, in any group; null when none.
    const Exiv2::Value* GetTagValue(u16 tag) const;
    // Replaces the value of that entry by a copy of value; adds nothing when there is none.
    void SetTagValue(u16 tag, const Exiv2::Value& value);
    // Stores value * 10000 / 10000 as an unsigned rational, only into an existing entry.
    void SetFloat(u16 tag, double value);
    // Resolution in dots per inch and pixel size, only into existing entries.
    void SetResolutionAndSize(double xDpi, double yDpi, u32 width, u32 height);

private:
    MetadataContainer* container_;
};

omMetadata* CreateMetadata();
omMetadata* CloneMetadata(const omMetadata* source);
