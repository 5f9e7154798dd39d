#include "gfxlib/filters/usergather.h"

#include "gfxlib/filters/gather.h"

const char FilterUserGather::FilterDescriptionText[] =
    "\x01id\x02"
    "0x1041"
    "\x01name\x02"
    "Gather"
    "\x01params\x02"
    "pct Lightness; def=60;"
    "pct Flow; def=5;"
    "opt Operation; items=Max|Average|Saturation|Hue|Luminance; def=2; translate=false;";

void FilterUserGather::Init() {
    gather_ = AddSubFilter(FilterGather::FilterDescriptionText, FilterGather::Factory);
    if (!gather_) return;
    ConnectInput(0, gather_, 0);
    Connect(gather_, this, 0);
}

void FilterUserGather::PassParams() {
    if (!host || !gather_) return;
    FilterParams& p = *host->params;
    const int lightness = p.GetIntByName("Lightness", 256);
    const int flow = p.GetIntByName("Flow", 80);
    const int operation = p.GetIntByName("Operation", 0);
    FilterParams& sub = *gather_->host->params;
    sub.SetInt("Sort by", operation);
    sub.SetInt("Lightness", 256 - lightness);
    sub.SetInt("Flow", flow + 1);
    sub.SetBool("Crax", false);
}
