/*
 * Maps the document's images by kind and keeps the held kinds as a stack, so that Unmap releases
 * the newest one first.
 */
#include "window/imageproxy.h"

#include "image/kelimage.h"

ImageProxy::ImageProxy(DocumentImages& images, std::string name) : images_(images), name_(std::move(name)) {}

ImageProxy::~ImageProxy() {
    images_.UnmapImages();
}

KelImage* ImageProxy::Map(int kind) {
    if (kind == IMAGE_LAST_MAPPED) kind = kind_;
    KelImage* image = images_.LockImage(kind, 0, 0);
    // Pushed before the null check, because a null answer needs its Unmap as well.
    held_.push_back(kind);
    if (image) {
        width_ = int(image->width);
        height_ = int(image->height);
        kind_ = kind;
    }
    return image;
}

void ImageProxy::Unmap() {
    if (held_.empty()) return;
    const int kind = held_.back();
    held_.pop_back();
    images_.UnlockImage(kind);
}

void ImageProxy::LearnSize() {
    // A failed map leaves both at -1, so the next query tries again.
    if (width_ != -1 && height_ != -1) return;
    Map(IMAGE_ORIGINAL);
    Unmap();
}

int ImageProxy::GetWidth() {
    LearnSize();
    return width_;
}

int ImageProxy::GetHeight() {
    LearnSize();
    return height_;
}

void ImageProxy::Reset(const std::string& name) {
    width_ = height_ = -1;
    kind_ = IMAGE_ORIGINAL;
    held_.clear();
    name_ = name;
}
