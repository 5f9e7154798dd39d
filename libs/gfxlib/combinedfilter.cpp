#include "gfxlib/combinedfilter.h"

#include "gfxlib/subfilter.h"

CombinedGfxFilter::CombinedGfxFilter() {
    isCombined = true;
}

CombinedGfxFilter::~CombinedGfxFilter() {
    // Filters first: a filter may still give its pictures back to its host when it goes.
    for (u32 i = 0; i < subFilters.Count(); ++i) {
        SubFilterInfo* s = subFilters[i];
        delete s->filter;
        delete s->output;
        delete s->host;
    }
    subFilters.DeleteAll();
    connections.DeleteAll();
}

GfxFilter* CombinedGfxFilter::AddSubFilter(const char* description, FilterFactory factory, float weight) {
    if (!factory) return nullptr;
    auto* subHost = new SubFilterHost(description, this);
    GfxFilter* filter = factory(subHost);
    if (!filter) {
        delete subHost;
        return nullptr;
    }
    subHost->subFilter = filter;
    auto* info = new SubFilterInfo;
    info->filter = filter;
    info->host = subHost;
    info->output = new SubFilterImageAccessor(filter);
    info->weight = weight;
    subFilters.Append(info);
    return filter;
}

void CombinedGfxFilter::Connect(GfxFilter* source, GfxFilter* target, int targetInput) {
    connections.Append(new ConnectionInfo{source, -1, target, targetInput});
    CountConsumers();
}

void CombinedGfxFilter::ConnectInput(int hostInput, GfxFilter* target, int targetInput) {
    connections.Append(new ConnectionInfo{nullptr, hostInput, target, targetInput});
    CountConsumers();
}

void CombinedGfxFilter::CountConsumers() {
    for (u32 i = 0; i < subFilters.Count(); ++i) {
        SubFilterInfo* s = subFilters[i];
        int n = 0;
        for (u32 c = 0; c < connections.Count(); ++c)
            if (connections[c]->source == s->filter) ++n;
        s->output->consumerCount = n;
    }
}

int CombinedGfxFilter::FindConnection(GfxFilter* target, int input) const {
    for (u32 c = 0; c < connections.Count(); ++c) {
        const ConnectionInfo* k = connections[c];
        if (k->target == target && (input == -1 || k->targetInput == input)) return int(c);
    }
    return -1;
}

const CombinedGfxFilter::ConnectionInfo* CombinedGfxFilter::GetConnection(int index) const {
    return index >= 0 && u32(index) < connections.Count() ? connections[u32(index)] : nullptr;
}

int CombinedGfxFilter::FindSubFilter(GfxFilter* filter) const {
    for (u32 i = 0; i < subFilters.Count(); ++i)
        if (subFilters[i]->filter == filter) return int(i);
    return -1;
}

SubFilterImageAccessor* CombinedGfxFilter::GetOutputAccessor(GfxFilter* filter) const {
    const int i = FindSubFilter(filter);
    return i < 0 ? nullptr : subFilters[u32(i)]->output;
}

void CombinedGfxFilter::ReportProgress() {
    double total = 0, done = 0;
    for (u32 i = 0; i < subFilters.Count(); ++i) {
        const SubFilterInfo* s = subFilters[i];
        // A stage nothing reads is not wired in this run and never runs: it would hold the mean down.
        if (s->output->consumerCount == 0) continue;
        total += s->weight;
        done += double(s->weight) * s->host->progress;
    }
    if (total >= 1e-5 && host) host->Progress(float(done / total), 0);
}

GfxFilter* CombinedGfxFilter::FinalStage() const {
    const ConnectionInfo* c = GetConnection(FindConnection(const_cast<CombinedGfxFilter*>(this), -1));
    return c ? c->source : nullptr;
}

void CombinedGfxFilter::SetStageSizes(int width, int height) {
    for (u32 i = 0; i < subFilters.Count(); ++i) {
        subFilters[i]->output->width = width;
        subFilters[i]->output->height = height;
    }
}

void CombinedGfxFilter::Start() {
    for (u32 i = 0; i < subFilters.Count(); ++i) subFilters[i]->host->progress = 0.0f;
    PassParams();
    firstLine = true;
    // Stages that look at their inputs' size while they start (a size factor) must see this run's
    // image, not the previous run's or none: the output has the size of the first input.
    if (ImageAccessor* in = GetInput(0))
        SetStageSizes(in->GetWidth(), in->GetHeight());
    else
        SetStageSizes(imageWidth, imageHeight);
    if (GfxFilter* final = FinalStage()) final->Run(rect, imageWidth, imageHeight);
}

void CombinedGfxFilter::GetLine(int x, int y, int w, ImageAccessor* out) {
    if (firstLine) {
        // Edge mapping inside the network works on the whole image.
        SetStageSizes(out->GetWidth(), out->GetHeight());
        firstLine = false;
    }
    GfxFilter* final = FinalStage();
    if (!final) {
        // An incomplete network: black rather than whatever the output held.
        if (u8* line = out->GetWriteLine(x, y, w)) {
            for (int i = 0; i < w * out->BytesPerPixel(); ++i) line[i] = 0;
            out->FlushWrite();
        }
        return;
    }
    final->GetLine(x, y, w, out);
    // Counted from the rectangle's top, so that a rectangle low in the image still reports 0 .. 1.
    // Only a rise is reported: a final stage that renders its whole rectangle at the first line has
    // already reported its progress up to near 1.
    if (rect.h > 0 && final->host) {
        const float p = float(y - rect.y) / float(rect.h);
        const int i = FindSubFilter(final);
        if (i < 0 || p > subFilters[u32(i)]->host->progress) final->host->Progress(p, y);
    }
}

void CombinedGfxFilter::End() {
    if (GfxFilter* final = FinalStage()) final->Finish();
}
