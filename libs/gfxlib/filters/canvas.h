// Until the engine takes its filters from the catalogue: the filter now lives in texture/.
#pragma once

#include "gfxlib/filters/texture/canvas.h"
