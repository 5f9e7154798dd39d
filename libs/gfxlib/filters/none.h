// Until the engine takes its filters from the catalogue: the filter now lives in basic/.
#pragma once

#include "gfxlib/filters/basic/none.h"
