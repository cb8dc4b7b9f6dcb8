// Points, sizes and rectangles of the raster layer, in pixels. A rectangle
// includes its left and top edges and excludes its right and bottom edges,
// as the platform's RECT does.
#pragma once

#include <algorithm>
#include <cstdint>

namespace device::gdi {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    // A rectangle whose right is not past its left (or bottom past top) holds no pixel.
    bool empty() const { return right <= left || bottom <= top; }
    bool contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    bool contains_rect(const Rect& o) const {
        return o.left >= left && o.top >= top && o.right <= right && o.bottom <= bottom;
    }

    Rect intersect(const Rect& o) const {
        Rect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
               std::min(bottom, o.bottom)};
        if (r.empty()) return Rect{};
        return r;
    }

    friend bool operator==(const Rect&, const Rect&) = default;
};

// Adds an offset to a coordinate without overflowing: drawing coordinates far
// outside any surface stay far outside instead of wrapping around into it.
inline int offset_saturated(int value, int offset) {
    constexpr std::int64_t kLimit = 1 << 28;
    std::int64_t sum = static_cast<std::int64_t>(value) + offset;
    return static_cast<int>(std::clamp<std::int64_t>(sum, -kLimit, kLimit));
}

inline Rect offset_rect(const Rect& r, Point by) {
    return Rect{offset_saturated(r.left, by.x), offset_saturated(r.top, by.y),
                offset_saturated(r.right, by.x), offset_saturated(r.bottom, by.y)};
}

}  // namespace device::gdi
