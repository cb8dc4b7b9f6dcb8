// Where a drawing operation may touch a surface. Every operation takes one:
// `rect` bounds the pixels it may change, in surface coordinates, and
// `origin` is where the operation's own (logical) point (0, 0) lies on the
// surface. A window DC drawing into its part of a shared surface passes the
// window's rectangle as both; a memory DC passes the whole bitmap and (0, 0).
#pragma once

#include "device/gdi/Geometry.h"
#include "device/gdi/Surface.h"

namespace device::gdi {

struct ClipRect {
    Rect rect;
    Point origin;

    static ClipRect whole(const Surface& s) { return ClipRect{s.bounds(), Point{}}; }

    // The pixels an operation on `s` may change: the clip rectangle within the surface.
    Rect within(const Surface& s) const { return rect.intersect(s.bounds()); }
    // A logical rectangle moved onto the surface.
    Rect to_surface(const Rect& logical) const { return offset_rect(logical, origin); }
    Point to_surface(Point logical) const {
        return Point{offset_saturated(logical.x, origin.x), offset_saturated(logical.y, origin.y)};
    }
};

}  // namespace device::gdi
