// CombinedGfxFilter: a filter wired from other filters. In Init it adds sub-filters, each made by its
// factory for a host of its own, connects its own inputs and the sub-filters' outputs to sub-filter
// inputs, and names one sub-filter the final stage. A run runs the final stage over the output
// rectangle; every stage's output collects the rectangles its consumers ask for and runs its filter
// over their union once all of them have asked, so lines then flow on demand through the network.
#pragma once

#include "gfxlib/gfxfilter.h"
#include "image/ptrlist.h"

class SubFilterHost;
class SubFilterImageAccessor;

class CombinedGfxFilter : public GfxFilter {
public:
    struct SubFilterInfo {
        GfxFilter* filter = nullptr;              // owned
        SubFilterHost* host = nullptr;            // owned, the filter's host
        SubFilterImageAccessor* output = nullptr; // owned
        float weight = 1.0f;                      // its share of the reported progress
    };
    struct ConnectionInfo {
        // Null when the source is an input of this filter: then sourceInput names it.
        GfxFilter* source = nullptr;
        int sourceInput = -1;
        // A sub-filter, or this filter for the final stage.
        GfxFilter* target = nullptr;
        int targetInput = 0;
    };

    CombinedGfxFilter();
    ~CombinedGfxFilter() override;

    // Null when the factory makes nothing.
    GfxFilter* AddSubFilter(const char* description, FilterFactory factory, float weight = 1.0f);
    // With target this filter, source becomes the final stage.
    void Connect(GfxFilter* source, GfxFilter* target, int targetInput);
    void ConnectInput(int hostInput, GfxFilter* target, int targetInput);

    // The first connection into that input of target (input -1: any input), or -1.
    int FindConnection(GfxFilter* target, int input) const;
    const ConnectionInfo* GetConnection(int index) const;
    int FindSubFilter(GfxFilter* filter) const;
    SubFilterImageAccessor* GetOutputAccessor(GfxFilter* filter) const;
    // The weighted mean of the progress of the stages wired in this run, to this filter's host.
    void ReportProgress();

    void Start() override;
    void GetLine(int x, int y, int w, ImageAccessor* out) override;
    void End() override;
    // Reads this filter's parameters by name and sets the sub-filters' before every run.
    virtual void PassParams() {}

protected:
    DynList<SubFilterInfo> subFilters;
    DynList<ConnectionInfo> connections;
    bool firstLine = false;

private:
    void CountConsumers();
    GfxFilter* FinalStage() const;
    void SetStageSizes(int width, int height);
};
