// FilterHost: the engine's host of the registered filters. It serves the document image a run reads
// as the filters' inputs and carries the progress and cancel flags between the worker thread, which
// runs the filter, and the GUI thread, which waits for it.
#pragma once

#include "gfxlib/accessorkelimage.h"
#include "gfxlib/gfxfilterhost.h"
#include "image/critsect.h"
#include "image/kelimage.h"
#include "image/types.h"

#include <memory>
#include <vector>

class FilterHost : public GfxFilterHost {
public:
    // The registered filter the description belongs to; -1 before the first.
    int currentFilter = -1;

    FilterHost() = default;
    ~FilterHost() override = default;

    // Accessor i over the source image, made on first use; null for a negative index.
    ImageAccessor* GetInput(int i) override;
    int GetHostValue() override { return 0; }
    bool MustCancel() override;
    void Progress(float fraction, int line) override;
    // A PNG or JPEG held in memory, decoded through the codec layer into ARGB32; null when it cannot
    // be read.
    KelImage* DecodeImage(const void* data, unsigned size) override;

    // Not owned. Drops the accessors of an earlier source.
    void SetSourceImage(KelImage* image);
    KelImage* GetSourceImage() const { return source_; }

    // Guarded by the lock: the worker thread writes progress and reads cancel while the GUI thread
    // reads progress and writes cancel.
    void ResetProgress();
    double GetProgress();
    int GetProgressLine();
    void SetCancel(bool cancel);
    bool GetCancel();

private:
    CriticalSection lock_;
    bool cancel_ = false;
    double progress_ = 0.0;
    int progressLine_ = 0;
    KelImage* source_ = nullptr;
    // Empty slots until a filter asks for that input.
    std::vector<std::unique_ptr<KelImageAccessor>> inputs_;
};
