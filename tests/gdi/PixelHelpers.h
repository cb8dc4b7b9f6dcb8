// Small readers of surfaces for the raster tests.
#pragma once

#include <algorithm>
#include <ostream>
#include <string>

#include "device/gdi/Surface.h"

namespace device::gdi {

// Readable failure messages for the geometry types.
inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}
inline void PrintTo(const Size& s, std::ostream* os) { *os << "{" << s.cx << ", " << s.cy << "}"; }
inline void PrintTo(const Point& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

}  // namespace device::gdi

namespace gdi_test {

using device::gdi::Color;
using device::gdi::Rect;
using device::gdi::Surface;

// The smallest rectangle holding every pixel that is not `background`; empty when none.
inline Rect ink_bounds(const Surface& s, Color background) {
    Rect r{s.width(), s.height(), 0, 0};
    for (int y = 0; y < s.height(); ++y) {
        for (int x = 0; x < s.width(); ++x) {
            if (s.pixel(x, y) == background) continue;
            r.left = std::min(r.left, x);
            r.top = std::min(r.top, y);
            r.right = std::max(r.right, x + 1);
            r.bottom = std::max(r.bottom, y + 1);
        }
    }
    return r.empty() ? Rect{} : r;
}

inline int count(const Surface& s, Color c) {
    int n = 0;
    for (int y = 0; y < s.height(); ++y) {
        for (int x = 0; x < s.width(); ++x) n += s.pixel(x, y) == c;
    }
    return n;
}

// The surface as rows of characters, one per pixel, from a colour legend:
// handy for comparing small drawings with a picture in the test.
inline std::string picture(const Surface& s, Color ink, char ink_char = '#', char other = '.') {
    std::string out;
    for (int y = 0; y < s.height(); ++y) {
        for (int x = 0; x < s.width(); ++x) out += s.pixel(x, y) == ink ? ink_char : other;
        out += '\n';
    }
    return out;
}

}  // namespace gdi_test
