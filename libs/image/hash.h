// A 32-bit hash for cache keys and a base64 decoder. Both are reentrant.
#pragma once

#include "image/types.h"

// Mixes the bytes four at a time (little-endian), the last n mod 4 one at a time; the hash
// starts from the length (its low 32 bits), so the empty input hashes to 0.
u32 HashBytes(const u8* p, size_t n);

// HashBytes over the characters before the terminating NUL.
u32 HashString(const char* s);

// Decodes standard base64 ("A-Z a-z 0-9 + /") into out and returns the number of bytes written.
// Decoding stops at the first character outside that alphabet ('=' included), after writing the
// bytes the letters before it complete: two letters give one byte, three give two. out must hold
// (strlen(text) * 3 + 3) / 4 bytes.
size_t Base64Decode(const char* text, u8* out);
