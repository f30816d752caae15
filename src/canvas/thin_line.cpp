#include "canvas/thin_line.h"

#include <cstdlib>
#include <utility>

namespace vx {
namespace {

// Steps along the major axis from its lower end; `minorStep` is the slope in
// 16.16. A rising line is sampled at the middle of each step (half a step
// in), a falling one at its start; both take the fixed-point value's floor.
template <bool Steep>
void walk(const TPixelRows& rows, int major1, int minor1, int major2, int minor2, std::uint32_t pixel) {
    if (major1 > major2) {
        std::swap(major1, major2);
        std::swap(minor1, minor2);
    }
    const std::int64_t length = major2 - major1;
    const std::int64_t rise = minor2 - minor1;
    const std::int64_t minorStep = rise * 65536 / length;  // truncated towards zero
    std::int64_t minor = (std::int64_t{minor1} << 16) + (rise > 0 ? (minorStep * 32) >> 6 : 0);
    for (int major = major1; major < major2; ++major, minor += minorStep) {
        const int other = static_cast<int>(minor >> 16);
        const int x = Steep ? other : major, y = Steep ? major : other;
        reinterpret_cast<std::uint32_t*>(rows.bits + y * rows.stride)[x] = pixel;
    }
}

}  // namespace

void DrawThinLine(const TPixelRows& rows, TPoint from, TPoint to, std::uint32_t pixel) {
    if (from == to) return;
    if (std::abs(to.x - from.x) >= std::abs(to.y - from.y))
        walk<false>(rows, from.x, from.y, to.x, to.y, pixel);
    else
        walk<true>(rows, from.y, from.x, to.y, to.x, pixel);
}

}  // namespace vx
