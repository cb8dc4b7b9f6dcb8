#include "device/gdi/Raster.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace device::gdi {

namespace {

// The pixel spans of a pen tip relative to the pixel it is centred on: for
// each row of the tip, the first column and the count.
struct Tip {
    int offset = 0;  // the tip's first row and column relative to its centre
    std::vector<std::pair<int, int>> rows;
};

Tip make_tip(const Pen& pen) {
    const int w = std::max(pen.width, 1);
    Tip tip;
    tip.offset = -(w / 2);
    for (int j = 0; j < w; ++j) {
        if (pen.tip == PenTip::square || w <= 2) {
            tip.rows.emplace_back(0, w);
            continue;
        }
        // Pixel centres within the circle of diameter w around the tip's centre.
        int first = w;
        int last = -1;
        const int dy = 2 * j + 1 - w;
        for (int i = 0; i < w; ++i) {
            const int dx = 2 * i + 1 - w;
            if (dx * dx + dy * dy <= w * w) {
                first = std::min(first, i);
                last = i;
            }
        }
        tip.rows.emplace_back(first, last - first + 1);
    }
    return tip;
}

void fill_span(Surface& s, const Rect& area, int y, int x0, int x1, Color c) {
    if (y < area.top || y >= area.bottom) return;
    x0 = std::max(x0, area.left);
    x1 = std::min(x1, area.right);
    if (x0 >= x1) return;
    std::fill(s.row(y) + x0, s.row(y) + x1, c);
}

void stamp(Surface& s, const Rect& area, const Tip& tip, int x, int y, Color c) {
    const int top = y + tip.offset;
    for (std::size_t j = 0; j < tip.rows.size(); ++j) {
        const int left = x + tip.offset + tip.rows[j].first;
        fill_span(s, area, top + static_cast<int>(j), left, left + tip.rows[j].second, c);
    }
}

}  // namespace

void fill_rect(Surface& s, const ClipRect& clip, const Rect& r, Color c) {
    const Rect area = clip.to_surface(r).intersect(clip.within(s));
    if (area.empty()) return;
    c &= kColorMask;
    for (int y = area.top; y < area.bottom; ++y) std::fill(s.row(y) + area.left, s.row(y) + area.right, c);
}

void invert_rect(Surface& s, const ClipRect& clip, const Rect& r) {
    const Rect area = clip.to_surface(r).intersect(clip.within(s));
    for (int y = area.top; y < area.bottom; ++y) {
        Color* p = s.row(y);
        for (int x = area.left; x < area.right; ++x) p[x] ^= kColorMask;
    }
}

void invert_focus_frame(Surface& s, const ClipRect& clip, const Rect& r) {
    if (r.empty()) return;
    const Rect on = clip.to_surface(r);
    const Rect area = clip.within(s);
    // The dots lie where the distance from the top-left corner, along x plus
    // along y, is even; that keeps the corners of every frame alike.
    const auto dot = [&](int x, int y) {
        if ((((x - on.left) + (y - on.top)) & 1) == 0 && area.contains(Point{x, y})) s.row(y)[x] ^= kColorMask;
    };
    const int x0 = std::max(on.left, area.left), x1 = std::min(on.right, area.right);
    for (int x = x0; x < x1; ++x) {
        dot(x, on.top);
        if (on.bottom - 1 > on.top) dot(x, on.bottom - 1);
    }
    const int y0 = std::max(on.top + 1, area.top), y1 = std::min(on.bottom - 1, area.bottom);
    for (int y = y0; y < y1; ++y) {
        dot(on.left, y);
        if (on.right - 1 > on.left) dot(on.right - 1, y);
    }
}

void draw_line(Surface& s, const ClipRect& clip, const Pen& pen, Point from, Point to) {
    const Rect area = clip.within(s);
    if (area.empty()) return;
    const Point a = clip.to_surface(from);
    const Point b = clip.to_surface(to);
    // Coordinates are bounded by offset_saturated, so these products fit in 64 bits.
    const std::int64_t dx = std::int64_t{b.x} - a.x;
    const std::int64_t dy = std::int64_t{b.y} - a.y;
    const std::int64_t adx = std::llabs(dx);
    const std::int64_t ady = std::llabs(dy);
    const std::int64_t steps = std::max(adx, ady);
    if (steps == 0) return;

    const Tip tip = make_tip(pen);
    const int lo = tip.offset;
    const int hi = tip.offset + std::max(pen.width, 1) - 1;
    const bool x_major = adx >= ady;
    const std::int64_t major0 = x_major ? a.x : a.y;
    const std::int64_t minor0 = x_major ? a.y : a.x;
    const int major_step = (x_major ? dx : dy) < 0 ? -1 : 1;
    const int minor_step = (x_major ? dy : dx) < 0 ? -1 : 1;
    const std::int64_t minor_delta = x_major ? ady : adx;

    // Only the steps whose tip can reach the clip along the major axis are walked,
    // so a line running far outside the surface costs nothing.
    const std::int64_t area_lo = x_major ? area.left : area.top;
    const std::int64_t area_hi = (x_major ? area.right : area.bottom) - 1;
    std::int64_t first = 0;
    std::int64_t last = steps - 1;
    if (major_step > 0) {
        first = std::max(first, area_lo - hi - major0);
        last = std::min(last, area_hi - lo - major0);
    } else {
        first = std::max(first, major0 - (area_hi - lo));
        last = std::min(last, major0 - (area_lo - hi));
    }

    const Color c = pen.color & kColorMask;
    for (std::int64_t i = first; i <= last; ++i) {
        const std::int64_t major = major0 + major_step * i;
        const std::int64_t minor = minor0 + minor_step * ((2 * i * minor_delta + steps) / (2 * steps));
        const int x = static_cast<int>(x_major ? major : minor);
        const int y = static_cast<int>(x_major ? minor : major);
        stamp(s, area, tip, x, y, c);
    }
}

void draw_rectangle(Surface& s, const ClipRect& clip, const Rect& r, const std::optional<Pen>& pen,
                    const std::optional<Color>& brush) {
    if (r.empty()) return;
    if (!pen) {
        if (brush) fill_rect(s, clip, Rect{r.left, r.top, r.right - 1, r.bottom - 1}, *brush);
        return;
    }
    if (brush) fill_rect(s, clip, Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, *brush);
    const int right = r.right - 1;
    const int bottom = r.bottom - 1;
    if (right == r.left || bottom == r.top) {
        // A one-pixel-wide or -high rectangle is a line that includes its end.
        draw_line(s, clip, *pen, Point{r.left, r.top}, Point{right + (bottom == r.top), bottom + (bottom != r.top)});
        return;
    }
    draw_line(s, clip, *pen, Point{r.left, r.top}, Point{right, r.top});
    draw_line(s, clip, *pen, Point{right, r.top}, Point{right, bottom});
    draw_line(s, clip, *pen, Point{right, bottom}, Point{r.left, bottom});
    draw_line(s, clip, *pen, Point{r.left, bottom}, Point{r.left, r.top});
}

}  // namespace device::gdi
