// The front end's handle of the open document's images. The images themselves live with the engine;
// the handle maps one by kind through the application's image views and learns the document's size.
#pragma once

#include <string>
#include <vector>

class KelImage;

// The image kinds in the order of the application's image table.
enum ImageKind : int {
    IMAGE_ORIGINAL = 0,
    IMAGE_FILTERED = 1,
    IMAGE_COMPOSITED = 2,
    IMAGE_RESULT = 3,
    IMAGE_SCALED = 4,
    IMAGE_SCALED_FILTERED = 5,
    IMAGE_LAST_MAPPED = 7,
};

// What the handle needs of the application: its counted image views.
class DocumentImages {
public:
    virtual ~DocumentImages() = default;
    // Null when the image cannot be had; every answer, null or not, is balanced by an UnlockImage.
    virtual KelImage* LockImage(int kind, int preferredWidth, int preferredHeight) = 0;
    virtual void UnlockImage(int kind) = 0;
    virtual void UnmapImages() = 0;
};

class ImageProxy {
public:
    ImageProxy(DocumentImages& images, std::string name);
    ~ImageProxy();
    ImageProxy(const ImageProxy&) = delete;
    ImageProxy& operator=(const ImageProxy&) = delete;

    // IMAGE_LAST_MAPPED maps the kind mapped last. Balanced by Unmap, also when it answers null.
    KelImage* Map(int kind);
    // Releases the most recent mapping still held.
    void Unmap();
    int GetWidth();
    int GetHeight();
    void Reset(const std::string& name);
    void SetNone() { Reset("none"); }
    void SetName(const std::string& name) { name_ = name; }
    const std::string& GetName() const { return name_; }
    int MapCount() const { return int(held_.size()); }

private:
    void LearnSize();

    DocumentImages& images_;
    int width_ = -1, height_ = -1;
    int kind_ = IMAGE_ORIGINAL;
    // The kinds of the mappings held, oldest first: mappings of different kinds nest (the navigator
    // maps the original to learn the size while drawing maps the composited image).
    std::vector<int> held_;
    std::string name_;
};
