/*
 * Hands one sample to the listener, the notice before any pressure.
 */
#include "tablet/tabletsource.h"

void DeliverSample(const TabletSample& sample, TabletListener& listener) {
    listener.OnPointerEvent();
    if (sample.fromPen && sample.hasPressure) listener.OnTabletPoint(sample.pressure);
}
