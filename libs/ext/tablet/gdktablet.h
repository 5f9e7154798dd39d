// The GDK 3 side of the tablet source, visible to tests that build events themselves.
#pragma once

#include "tablet/tabletsource.h"

#include <optional>

typedef union _GdkEvent GdkEvent;

// The sample of a press, release or motion event; nothing for other events.
std::optional<TabletSample> SampleFromGdkEvent(const GdkEvent* event);
