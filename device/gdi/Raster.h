// Solid drawing: filled rectangles, pen lines and rectangle outlines. All
// coordinates are logical (see ClipRect); nothing is drawn outside the clip.
#pragma once

#include <optional>

#include "device/gdi/ClipRect.h"
#include "device/gdi/Color.h"
#include "device/gdi/Geometry.h"
#include "device/gdi/Surface.h"

namespace device::gdi {

enum class PenTip { square, round };

struct Pen {
    Color color = 0;
    // Widths below 1 draw as 1, as the platform's zero-width pen does.
    int width = 1;
    // The shape stamped along a line wider than one pixel.
    PenTip tip = PenTip::round;
};

// Fills [left, right) x [top, bottom); an empty rectangle draws nothing.
void fill_rect(Surface& s, const ClipRect& clip, const Rect& r, Color c);
// Inverts every colour bit in the rectangle.
void invert_rect(Surface& s, const ClipRect& clip, const Rect& r);
// The focus frame: inverts every other pixel of the rectangle's one-pixel
// outline, the top-left corner first, each pixel once (so a second frame
// takes the first away).
void invert_focus_frame(Surface& s, const ClipRect& clip, const Rect& r);

// A line from `from` towards `to`, leaving `to` itself out, so that lines
// joined end to start touch each pixel once. Each pixel of the midpoint
// (Bresenham) path gets the pen's tip centred on it.
void draw_line(Surface& s, const ClipRect& clip, const Pen& pen, Point from, Point to);

// The platform's Rectangle: the outline runs on the outermost pixels of
// [left, right) x [top, bottom), the brush fills inside it. Without a pen the
// brush fills one pixel less on the right and bottom, as on the platform.
// An empty rectangle draws nothing.
void draw_rectangle(Surface& s, const ClipRect& clip, const Rect& r, const std::optional<Pen>& pen,
                    const std::optional<Color>& brush);

}  // namespace device::gdi
