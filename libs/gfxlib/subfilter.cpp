/*
 * Connects one stage of a combined filter to its neighbours. When a stage asks its host for an
 * input, the host looks the connection up in the parent and hands back either another stage's
 * output accessor or an input of the outer host. On the output side, Request collects rectangles
 * until consumerCount consumers have asked, then runs the producer once over their union. ReadRun
 * then pulls lines through the producer's GetLine, which delivers them by calling WriteRun on the
 * same accessor. The last Release finishes the producer.
 */
#include "gfxlib/subfilter.h"

#include "gfxlib/combinedfilter.h"
#include "gfxlib/gfxfilter.h"
#include "image/memory.h"

#include <algorithm>

SubFilterHost::SubFilterHost(const char* description, CombinedGfxFilter* parent_)
    : GfxFilterHost(description), parent(parent_) {}

GfxFilterHost* SubFilterHost::ParentHost() const {
    return parent ? parent->host : nullptr;
}

ImageAccessor* SubFilterHost::GetInput(int i) {
    if (!parent) return nullptr;
    const CombinedGfxFilter::ConnectionInfo* c = parent->GetConnection(parent->FindConnection(subFilter, i));
    if (!c) return nullptr;
    // A connection without a source stage leads out of the network, to input sourceInput of the
    // outer host.
    if (c->source) return parent->GetOutputAccessor(c->source);
    GfxFilterHost* outer = ParentHost();
    return outer ? outer->GetInput(c->sourceInput) : nullptr;
}

bool SubFilterHost::MustCancel() {
    GfxFilterHost* outer = ParentHost();
    return outer && outer->MustCancel();
}

void SubFilterHost::Progress(float fraction, int) {
    // Only a rise counts: a stage that renders its whole rectangle reports up to near 1 and then
    // its output accessor reports again, line by line, as the next stage reads it.
    if (fraction > progress) progress = fraction;
    if (parent) parent->ReportProgress();
}

bool SubFilterHost::IsAnimated() {
    GfxFilterHost* outer = ParentHost();
    return outer && outer->IsAnimated();
}

void SubFilterHost::GetAnimationFrame(AnimationFrame* out) {
    if (GfxFilterHost* outer = ParentHost())
        outer->GetAnimationFrame(out);
    else
        GfxFilterHost::GetAnimationFrame(out);
}

KelImage* SubFilterHost::CreateImage(const void* data, unsigned width, unsigned height, unsigned size) {
    if (GfxFilterHost* outer = ParentHost()) return outer->CreateImage(data, width, height, size);
    return GfxFilterHost::CreateImage(data, width, height, size);
}

KelImage* SubFilterHost::DecodeImage(const void* data, unsigned size) {
    if (GfxFilterHost* outer = ParentHost()) return outer->DecodeImage(data, size);
    return GfxFilterHost::DecodeImage(data, size);
}

SubFilterImageAccessor::SubFilterImageAccessor(GfxFilter* producer_) : producer(producer_) {}

void SubFilterImageAccessor::Request(const IntRect& rect, GfxFilter* consumer) {
    if (requestCount == 0)
        requestUnion = rect;
    else
        requestUnion.Union(rect);
    ++requestCount;
    ImageAccessor::Request(rect, consumer);
    // consumerCount must be set before the first request. With two consumers the first call only
    // records its rectangle and the second starts the run.
    if (requestCount == consumerCount) {
        progress = 0.0f;
        // The producer holds its own request on the accessor, paired with the Release(producer)
        // that follows its Finish.
        ImageAccessor::Request(requestUnion, producer);
        // Only the final stage learns the real image size.
        producer->Run(requestUnion, 1, 1);
    }
}

void SubFilterImageAccessor::Release(GfxFilter* consumer) {
    // A release without its request must not finish the producer a second time.
    if (requestCount <= 0) {
        ImageAccessor::Release(consumer);
        return;
    }
    --requestCount;
    ImageAccessor::Release(consumer);
    if (requestCount == 0) {
        producer->Finish();
        ImageAccessor::Release(producer);
    }
}

void SubFilterImageAccessor::ReadRun(int x, int y, int n, void* out) {
    if (n <= 0) return;
    // The target is kept in members between GetLine and the WriteRun it triggers, so only one read
    // can be under way at a time.
    pending_ = static_cast<u8*>(out);
    pendingCount_ = n;
    producer->GetLine(x, y, n, this);
    // A producer that wrote nothing leaves black, never the memory the line held before.
    if (pending_) MemSet(pending_, 0, size_t(n) * size_t(BytesPerPixel()));
    pending_ = nullptr;
}

void SubFilterImageAccessor::WriteRun(int, int y, int n, const void* data) {
    if (pending_ && data && n > 0) {
        MemCopy(pending_, data, size_t(std::min(n, pendingCount_)) * size_t(BytesPerPixel()));
        // Clearing the target marks the line as delivered: ReadRun then skips its zero fill, and a
        // second WriteRun copies nothing.
        pending_ = nullptr;
    }
    const IntRect& r = producer->rect;
    float p = r.h > 0 ? float(y - r.y) / float(r.h) : 0.0f;
    if (!(p > 0.0f)) p = 0.0f;
    if (p > 1.0f) p = 1.0f;
    if (p > progress) {
        progress = p;
        if (producer->host) producer->host->Progress(p, 0);
    }
}
