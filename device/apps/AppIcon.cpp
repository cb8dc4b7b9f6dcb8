/*
 * Rasterises an icon into a square ARGB buffer. The constructor starts with clear pixels, runs the
 * painter once and then publishes the buffer through the template. The shapes all end in cover,
 * which overwrites pixels without blending, so the painter's calls work from back to front.
 */
#include "device/apps/AppIcon.h"

#include <algorithm>
#include <cmath>

namespace device {

AppIcon::AppIcon(int size_px, Painter paint)
    : size_(size_px), pixels_(static_cast<std::size_t>(size_px * size_px), 0), template_{size_px, size_px, nullptr} {
    paint(*this);
    template_.argb = pixels_.data();
}

// At 16 px a unit step is 2, so pixel 0 is tested at 1.0; at 32 px it is tested at 0.5.
template <class Inside>
void AppIcon::cover(Inside inside, ce::DWORD argb) {
    double unit = 32.0 / size_;
    for (int y = 0; y < size_; ++y)
        for (int x = 0; x < size_; ++x)
            if (inside((x + 0.5) * unit, (y + 0.5) * unit)) pixels_[static_cast<std::size_t>(y * size_ + x)] = argb;
}

void AppIcon::rect(double left, double top, double right, double bottom, ce::DWORD argb) {
    cover([&](double x, double y) { return x >= left && x < right && y >= top && y < bottom; }, argb);
}

void AppIcon::disc(double cx, double cy, double radius, ce::DWORD argb) {
    cover([&](double x, double y) { return std::hypot(x - cx, y - cy) <= radius; }, argb);
}

void AppIcon::ring(double cx, double cy, double outer, double inner, ce::DWORD argb) {
    cover(
        [&](double x, double y) {
            double d = std::hypot(x - cx, y - cy);
            return d <= outer && d > inner;
        },
        argb);
}

void AppIcon::line(double x0, double y0, double x1, double y1, double width, ce::DWORD argb) {
    double dx = x1 - x0;
    double dy = y1 - y0;
    double length2 = dx * dx + dy * dy;
    cover(
        [&](double x, double y) {
            // t is the nearest point along the stroke, held to its ends, which rounds them; equal
            // end points give a dot instead of dividing by zero.
            double t = length2 > 0 ? std::clamp(((x - x0) * dx + (y - y0) * dy) / length2, 0.0, 1.0) : 0.0;
            return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= width / 2;
        },
        argb);
}

void AppIcon::frame(double left, double top, double right, double bottom, ce::DWORD argb) {
    // At 16 px one unit is half a pixel, so the edge widens to 2 units.
    double edge = std::max(1.0, 32.0 / size_);
    rect(left, top, right, top + edge, argb);
    rect(left, bottom - edge, right, bottom, argb);
    rect(left, top, left + edge, bottom, argb);
    rect(right - edge, top, right, bottom, argb);
}

}  // namespace device
