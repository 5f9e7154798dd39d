/*
 * Gives filters read access to the current source through accessors it owns, and passes progress
 * and cancellation between threads as values under one lock. The source and accessor list are not
 * locked, so SetSourceImage belongs before the worker starts or after it has ended.
 */
#include "engine/filters/filterhost.h"

#include "image/pixelformats.h"
#include "imagecodec/imageload.h"

ImageAccessor* FilterHost::GetInput(int i) {
    if (i < 0) return nullptr;
    // Asking for input 2 first makes three slots and leaves 0 and 1 empty. Growing moves only the
    // owning pointers, so accessors already handed out stay valid.
    if (size_t(i) >= inputs_.size()) inputs_.resize(size_t(i) + 1);
    // Flags 2: the accessor reads the image and never writes it.
    if (!inputs_[size_t(i)]) inputs_[size_t(i)] = std::make_unique<KelImageAccessor>(source_, 2);
    return inputs_[size_t(i)].get();
}

bool FilterHost::MustCancel() {
    CriticalSectionLocker hold(lock_);
    return cancel_;
}

void FilterHost::Progress(float fraction, int line) {
    CriticalSectionLocker hold(lock_);
    progress_ = double(fraction);
    progressLine_ = line;
}

KelImage* FilterHost::DecodeImage(const void* data, unsigned size) {
    if (!data || !size) return nullptr;
    return LoadKelImageFromMemory(data, size, PF_ARGB32);
}

void FilterHost::SetSourceImage(KelImage* image) {
    source_ = image;
    // Pointers from GetInput die here.
    inputs_.clear();
}

void FilterHost::ResetProgress() {
    CriticalSectionLocker hold(lock_);
    progress_ = 0.0;
    progressLine_ = 0;
}

double FilterHost::GetProgress() {
    CriticalSectionLocker hold(lock_);
    return progress_;
}

int FilterHost::GetProgressLine() {
    CriticalSectionLocker hold(lock_);
    return progressLine_;
}

void FilterHost::SetCancel(bool cancel) {
    CriticalSectionLocker hold(lock_);
    cancel_ = cancel;
}

bool FilterHost::GetCancel() {
    CriticalSectionLocker hold(lock_);
    return cancel_;
}
