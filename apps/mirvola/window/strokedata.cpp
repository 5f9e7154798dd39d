/*
 * Prints the segment on one line, naming each flag only when set.
 */
#include "window/strokedata.h"

#include <cstdio>

void StrokeData::Print() const {
    std::printf("stroke %d,%d - %d,%d  %s %s  pressure1 %d pressure2 %d\n", x1, y1, x2, y2,
                invert ? "inverted" : "", startline ? "startline" : "", pressure1, pressure2);
}
