/*
 * Ties a host's description and parameter set together: the set is made once, and SetDescription
 * refills it from each newly parsed description.
 */
#include "gfxlib/gfxfilterhost.h"

#include "gfxlib/gfxfilterhost_private.h"
#include "gfxlib/texturenames.h"

GfxFilterHost::GfxFilterHost(const char* descriptionText) {
    AttachHostResources();
    // Must exist before SetDescription, which uses it without a null check.
    params = new FilterParams;
    if (descriptionText) SetDescription(descriptionText);
}

GfxFilterHost::~GfxFilterHost() {
    delete description;
    delete params;
    DetachHostResources();
}

String GfxFilterHost::GetTexturePath(int index) {
    return ::GetTexturePath(index);
}

String GfxFilterHost::GetTextureList(bool withFolder) {
    return ::GetTextureList(withFolder);
}

void GfxFilterHost::SetDescription(const char* descriptionText) {
    delete description;
    description = new FilterDescription(descriptionText);
    params->SetDescription(description->params.Text());
}

int GfxFilterHost::GetInputCount() const {
    return description ? int(description->inputNames.Count()) : 0;
}

double GetAnimationPosition(GfxFilterHost* host) {
    AnimationFrame f;
    host->GetAnimationFrame(&f);
    // The default frame, time 0.5 of length 1.0, gives 0.5; the threshold keeps a zero length from
    // being divided by.
    return f.length <= 1e-5f ? 0.0 : double(f.time) / double(f.length);
}
