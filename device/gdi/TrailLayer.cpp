#include "device/gdi/TrailLayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace device::gdi {

namespace {

struct Spot {
    float x;
    float y;
};

// A pixel's centre for a touch point: the finger touched that pixel.
Spot centre_of(const ce::POINT& p) { return Spot{static_cast<float>(p.x) + 0.5f, static_cast<float>(p.y) + 0.5f}; }

float distance_to_segment(Spot p, Spot a, Spot b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length2 = dx * dx + dy * dy;
    float t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = p.x - (a.x + t * dx), ey = p.y - (a.y + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

// One shape's coverage, built up from its pieces and then painted once, so
// that pieces that overlap (the joints of a path) do not darken each other.
class Mask {
public:
    explicit Mask(const Surface& picture)
        : width_(picture.width()), height_(picture.height()),
          coverage_(static_cast<std::size_t>(width_) * height_, 0) {}

    // A line of the given radius with round ends; a == b makes a dot.
    void segment(Spot a, Spot b, float radius) {
        cover(a, b, radius + 1, [&](Spot p) { return radius + 0.5f - distance_to_segment(p, a, b); });
    }

    void ring(Spot c, float radius, float width) {
        cover(c, c, radius + width, [&](Spot p) {
            const float d = std::hypot(p.x - c.x, p.y - c.y);
            return width / 2 + 0.5f - std::abs(d - radius);
        });
    }

    // Blends the colour over the picture by coverage times opacity, then
    // empties the mask for the next shape.
    void paint(Surface& picture, Color color, float opacity) {
        const Rect area = dirty_.intersect(picture.bounds());
        for (int y = area.top; y < area.bottom; ++y) {
            std::uint8_t* cov = coverage_.data() + static_cast<std::size_t>(y) * width_;
            Color* row = picture.row(y);
            for (int x = area.left; x < area.right; ++x) {
                if (cov[x] == 0) continue;
                row[x] = blend(color, row[x], static_cast<unsigned>(std::lround(cov[x] * opacity)));
                cov[x] = 0;
            }
        }
        dirty_ = Rect{};
    }

private:
    template <typename Coverage>
    void cover(Spot a, Spot b, float reach, Coverage coverage) {
        const Rect box = Rect{static_cast<int>(std::floor(std::min(a.x, b.x) - reach)),
                              static_cast<int>(std::floor(std::min(a.y, b.y) - reach)),
                              static_cast<int>(std::ceil(std::max(a.x, b.x) + reach)) + 1,
                              static_cast<int>(std::ceil(std::max(a.y, b.y) + reach)) + 1}
                             .intersect(Rect{0, 0, width_, height_});
        if (box.empty()) return;
        for (int y = box.top; y < box.bottom; ++y) {
            std::uint8_t* cov = coverage_.data() + static_cast<std::size_t>(y) * width_;
            for (int x = box.left; x < box.right; ++x) {
                const float c = std::clamp(coverage(Spot{x + 0.5f, y + 0.5f}), 0.0f, 1.0f);
                cov[x] = std::max(cov[x], static_cast<std::uint8_t>(std::lround(c * 255)));
            }
        }
        dirty_ = dirty_.empty() ? box
                                : Rect{std::min(dirty_.left, box.left), std::min(dirty_.top, box.top),
                                       std::max(dirty_.right, box.right), std::max(dirty_.bottom, box.bottom)};
    }

    int width_;
    int height_;
    std::vector<std::uint8_t> coverage_;
    Rect dirty_;
};

}  // namespace

TrailSizes TrailSizes::for_picture(const Surface& picture) {
    return TrailSizes{std::max(1, std::min(picture.width(), picture.height()) / 240)};
}

void draw_touch_trail(Surface& picture, const TouchTrail& trail) {
    if (trail.empty() || picture.empty()) return;
    const TrailSizes size = TrailSizes::for_picture(picture);
    Mask mask(picture);
    const std::vector<ce::POINT>& points = trail.points;
    // A touch that never moved has no path to show, and a dot there would
    // cover the very point it touched.
    for (std::size_t i = 1; i < points.size(); ++i)
        if (points[i].x != points.front().x || points[i].y != points.front().y) {
            for (std::size_t k = 1; k < points.size(); ++k)
                mask.segment(centre_of(points[k - 1]), centre_of(points[k]), size.path_radius());
            mask.paint(picture, TrailColors::kPath, 0.85f);
            break;
        }
    const Spot down = centre_of(points.front());
    mask.ring(down, size.down_radius(), size.down_width());
    mask.paint(picture, TrailColors::kDown, 1.0f);
    const Spot last = centre_of(points.back());
    if (trail.finger_down) {
        mask.segment(last, last, size.fingertip_radius());
        mask.paint(picture, TrailColors::kPath, 0.35f);
    } else {
        mask.ring(last, size.up_radius(), size.ring_width());
        mask.paint(picture, TrailColors::kUp, 1.0f);
    }
    if (trail.held) {
        mask.ring(centre_of(trail.hold_point), size.hold_radius(), size.ring_width());
        mask.paint(picture, TrailColors::kHold, 0.9f);
    }
}

}  // namespace device::gdi
