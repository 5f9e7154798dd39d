// Memory helpers: all own code allocates and frees through these.
#pragma once

#include "image/types.h"

// Sizes are size_t so that no caller has to squeeze a large image into 32 bits.
void* MemAlloc(size_t size);
void MemFree(void* p);
void MemCopy(void* dst, const void* src, size_t n);
void MemMove(void* dst, const void* src, size_t n);
void MemSet(void* dst, u8 value, size_t n);
bool MemEqual(const void* a, const void* b, size_t n);

void Fill16(u16* dst, u16 v, size_t n);
void Fill24(u8* dst, u32 v, size_t n);
void Fill32(u32* dst, u32 v, size_t n);
void Fill48(u16* dst, u32 low, u16 high, size_t n);
void Fill64(u32* dst, u32 low, u32 high, size_t n);

// One block copy when the rows are contiguous on both sides, else a copy per row.
void CopyRows(u8* dst, const u8* src, size_t bytesPerRow, u32 rows, i32 dstStride, i32 srcStride);
