// Until the engine takes its filters from the catalogue: the filter now lives in region/.
#pragma once

#include "gfxlib/filters/region/crystallize.h"
