#include "engine/filters/filtercatalog.h"
#include "engine/filters/filterhost.h"
#include "engine/filters/filterrun_codecmessages.h"
#include "engine/filters/filterrunevents.h"
#include "engine/filters/filterthread.h"
#include "gfxlib/accessorkelimage.h"
#include "image/pixelformats.h"

#include <memory>

namespace {

// Progress is passed on only when it has grown by more than this: at most about 200 messages a run.
constexpr double kProgressStep = 0.005;
// The poll sleep grows by this up to the cap, so short runs end with little delay and long ones
// cost little.
constexpr int kSleepStepMs = 10;
constexpr int kSleepMaxMs = 80;

bool UsableImage(const KelImage* image) {
    return image && image->HasPixels() && image->format == PF_ARGB32;
}

} // namespace

bool FilterCatalog::RunFilter(const FilterSetting& setting, KelImage* source, KelImage* output,
                              const IntRect& rect) {
    // The GUI thread yields while it waits, and nothing may start a second run from there.
    if (running_) return true;
    const int nr = FindFilter(setting.filterId);
    if (nr < 0 || !UsableImage(source) || !UsableImage(output) || source->width != output->width ||
        source->height != output->height)
        return true;
    if (rect.w <= 0 || rect.h <= 0 || rect.x < 0 || rect.y < 0 || i64(rect.x) + rect.w > i64(output->width) ||
        i64(rect.y) + rect.h > i64(output->height))
        return true;

    GfxFilter* filter = GetFilter(nr);
    if (!filter) return true;
    running_ = true;
    if (events_) events_->Progress(0.0);
    FilterHost* host = GetHost();
    host->ResetProgress();
    LoadParams(nr, setting.params.Text());
    host->SetSourceImage(source);
    // Flags 1: the accessor the filter writes its lines into.
    auto out = std::make_unique<KelImageAccessor>(output, 1);
    host->SetCancel(false);

    bool failed = false;
    {
        WorkerCodecMessages codecMessages;
        FilterThread thread(filter, out.get(), rect);
        if (!thread.Start()) {
            failed = true;
        } else {
            double reported = 0.0;
            int sleepMs = 0;
            while (thread.IsRunning()) {
                if (events_) events_->Yield();
                const double progress = host->GetProgress();
                if (progress > reported + kProgressStep) {
                    if (events_) events_->Progress(progress);
                    reported = progress;
                }
                if (events_) host->SetCancel(events_->MustCancel());
                if (events_) events_->Pausing(sleepMs);
                // Woken as soon as the run ends, so a short run costs no polling delay.
                if (thread.WaitFor(sleepMs)) break;
                if (sleepMs < kSleepMaxMs) sleepMs += kSleepStepMs;
            }
        }
        thread.Wait();
        codecMessages.Deliver();
    }
    // The source may be a temporary image; no accessor of this run outlives it.
    host->SetSourceImage(nullptr);
    running_ = false;
    return failed || host->GetCancel();
}
