// The built-in pictures of the art table, in the XPM text format.
#pragma once

// Null for a slot without picture.
const char* const* ArtPictureXpm(int slot);
