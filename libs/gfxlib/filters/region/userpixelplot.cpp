#include "gfxlib/filters/userpixelplot.h"

#include "gfxlib/filters/pixelplot.h"

// The record name is "Negative", as it always was; the catalogue shows its display name.
const char FilterUserPixelPlot::FilterDescriptionText[] = "\x01id\x02"
                                                          "0x101E"
                                                          "\x01name\x02"
                                                          "Negative"
                                                          "\x01params\x02"
                                                          "int Grid Width; min=1; max=32; def=4;"
                                                          "int Grid Height; min=1; max=32; def=4;"
                                                          "int Brightness; min=1; max=100; def=15;"
                                                          "int Ambient; min=-100; max=100; def=0;";

void FilterUserPixelPlot::Init() {
    plot_ = AddSubFilter(FilterPixelPlot::FilterDescriptionText, FilterPixelPlot::Factory);
    if (!plot_) return;
    ConnectInput(0, plot_, 0);
    Connect(plot_, this, 0);
}

void FilterUserPixelPlot::PassParams() {
    if (!host || !plot_) return;
    FilterParams& p = *host->params;
    FilterParams& sub = *plot_->host->params;
    sub.SetInt("Radius X", p.GetIntByName("Grid Width", 0));
    sub.SetInt("Radius Y", p.GetIntByName("Grid Height", 0));
    sub.SetDouble("Multiply", p.GetIntByName("Brightness", 0) * 0.08);
    sub.SetDouble("Add", p.GetIntByName("Ambient", 0) * 2.56);
}
