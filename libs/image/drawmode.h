// The mode word of every drawing, blit and scaling operation.
#pragma once

#include "image/types.h"

using DrawMode = u32;

enum : u32 {
    DM_OP_MASK = 0x0F,
    DM_COPY = 0,
    DM_ADD = 1,
    DM_SUB = 2,
    DM_AVERAGE = 3,
    DM_ADD_WRAP = 4,
    DM_SUB_WRAP = 5,
    DM_OR = 6,
    DM_AND = 7,
    DM_XOR = 8,
    DM_MULTIPLY = 9,
    DM_MIN = 10,
    DM_MAX = 11,

    DM_SRC_ALPHA = 0x10,
    DM_KERNEL_MASK = 0xE0,
    DM_KERNEL_BOX = 0x00,
    DM_KERNEL_LINEAR = 0x20,
    DM_KERNEL_LAGRANGE = 0x40,
    DM_KERNEL_BSPLINE = 0x60,
    DM_WRAP = 0x100,
    DM_FILLED = 0x200,
    DM_ANTIALIAS = 0x400,
    DM_WEIGHT_SHIFT = 12,
    DM_WEIGHT_MASK = 0x1FF000,
    // Bits that make a mode more than a plain store.
    DM_NOT_PLAIN = 0x1FF01F,
};

// The weight field: the share (out of 256) of the old pixel that survives; 256 or more draws nothing.
constexpr DrawMode DrawWeight(u32 v) {
    return (v << DM_WEIGHT_SHIFT) & DM_WEIGHT_MASK;
}
constexpr u32 DrawModeWeight(DrawMode mode) {
    return (mode & DM_WEIGHT_MASK) >> DM_WEIGHT_SHIFT;
}
