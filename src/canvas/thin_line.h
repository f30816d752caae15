#pragma once

// One-pixel solid lines written straight into 32-bit pixels. The graphs draw
// hundreds of short segments a tick; through the painter each one pays for a
// path and a stroker of its own, which cost more than its few pixels. The
// pixels are those of the painter's aliased one-pixel line from `from` to
// `to` with flat caps: one pixel for each step along the longer axis, the
// far end left out, the other axis stepped in 16.16 fixed point.

#include <cstddef>
#include <cstdint>

#include "canvas/geometry.h"

namespace vx {

// Rows of 32-bit pixels, `stride` bytes apart.
struct TPixelRows {
    unsigned char* bits = nullptr;
    std::ptrdiff_t stride = 0;
    int width = 0, height = 0;
};

// Draws the line in `pixel`. Every pixel it touches lies in the box of the
// two points; the caller keeps that box on the rows.
void DrawThinLine(const TPixelRows& rows, TPoint from, TPoint to, std::uint32_t pixel);

}  // namespace vx
