// How much memory this process can still have: the smaller of what the system has available and
// what the address-space limit (ulimit -v) leaves. A document larger than that would be killed by
// the system or fail half-made, so it is refused before any image is made.
#pragma once

#include "image/types.h"

// The system's MemAvailable, capped by RLIMIT_AS less what the process already maps; the largest
// u64 when neither is known.
u64 ProcessMemoryAvailable();
