#include "device/gdi/Compositor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "device/core/WindowManager.h"
#include "device/gdi/Blit.h"
#include "device/gdi/GdiState.h"
#include "device/gdi/Png.h"
#include "device/gdi/WindowSurface.h"

namespace device::gdi {

namespace {

Rect to_rect(const ce::RECT& r) { return Rect{r.left, r.top, r.right, r.bottom}; }

void compose_tree(Window* w, const Rect& clip, Surface& out) {
    if (!(w->style & ce::WS_VISIBLE)) return;
    const Rect r = to_rect(screen_rect(w));
    if (r.intersect(clip).empty()) return;
    auto surface = surface_of(w);
    surface->settle_all();
    draw_nonclient(w, surface->pixels);
    blit(out, ClipRect{clip, Point{}}, Point{r.left, r.top}, Size{r.width(), r.height()}, &surface->pixels,
         Point{});
    if (w->children.empty()) return;
    const ce::RECT in = nonclient_insets(w);
    const Rect client = Rect{r.left + in.left, r.top + in.top, r.right - in.right, r.bottom - in.bottom}.intersect(clip);
    if (client.empty()) return;
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) compose_tree(*it, client, out);
}

// The busy wheel in the centre of the screen: a ring of eight coloured
// segments, drawn over every window as the platform draws its cursor.
void draw_wait_cursor(Surface& out, int scale) {
    static constexpr Color kSegments[] = {rgb(230, 60, 30), rgb(250, 170, 20), rgb(90, 190, 40), rgb(20, 150, 220),
                                          rgb(230, 60, 30), rgb(250, 170, 20), rgb(90, 190, 40), rgb(20, 150, 220)};
    const int outer = 12 * scale, inner = 6 * scale;
    const int cx = out.width() / 2, cy = out.height() / 2;
    for (int dy = -outer; dy < outer; ++dy) {
        const int y = cy + dy;
        if (y < 0 || y >= out.height()) continue;
        for (int dx = -outer; dx < outer; ++dx) {
            const int x = cx + dx;
            // Pixel centres, so that the ring is symmetric about the centre point.
            const double px = dx + 0.5, py = dy + 0.5, d2 = px * px + py * py;
            if (x < 0 || x >= out.width() || d2 >= double(outer) * outer || d2 < double(inner) * inner) continue;
            // Which eighth of the circle, clockwise from the top.
            const double turn = std::atan2(px, -py) / (2 * std::numbers::pi);
            const int segment = static_cast<int>((turn < 0 ? turn + 1 : turn) * 8) % 8;
            out.row(y)[x] = kSegments[segment];
        }
    }
}

// The tap-and-hold ring: kHoldRingDots red dots round the touch point, the
// first at the top and the rest clockwise. None shows in the first quarter of
// the hold delay, so that a tap flashes nothing; then they come one after
// another, the last shortly before the hold is answered.
constexpr int kHoldRingDots = 8;
constexpr Color kHoldRingRed = rgb(255, 0, 0);

int hold_ring_dots(std::uint64_t elapsed_ms, std::uint64_t delay_ms) {
    const std::uint64_t quiet_ms = delay_ms / 4, filling_ms = delay_ms - quiet_ms;
    if (elapsed_ms < quiet_ms || filling_ms == 0) return 0;
    return static_cast<int>(std::min<std::uint64_t>(kHoldRingDots, 1 + (elapsed_ms - quiet_ms) * kHoldRingDots / filling_ms));
}

void draw_hold_ring(Surface& out, ce::POINT centre, int dots, int scale) {
    const double ring_radius = 15.0 * scale, dot_radius = 2.5 * scale;
    for (int k = 0; k < dots; ++k) {
        const double angle = 2 * std::numbers::pi * k / kHoldRingDots;
        const double cx = centre.x + 0.5 + ring_radius * std::sin(angle);
        const double cy = centre.y + 0.5 - ring_radius * std::cos(angle);
        const int reach = static_cast<int>(std::ceil(dot_radius));
        for (int y = static_cast<int>(cy) - reach; y <= static_cast<int>(cy) + reach; ++y) {
            if (y < 0 || y >= out.height()) continue;
            for (int x = static_cast<int>(cx) - reach; x <= static_cast<int>(cx) + reach; ++x) {
                const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
                if (x >= 0 && x < out.width() && dx * dx + dy * dy <= dot_radius * dot_radius)
                    out.row(y)[x] = kHoldRingRed;
            }
        }
    }
}

}  // namespace

void Compositor::compose(Device& dev, Surface& out) {
    const int width = dev.config.screen_width;
    const int height = dev.config.screen_height;
    if (out.width() != width || out.height() != height) out = Surface(width, height, Surface::Unfilled{});
    // Windows are opaque: nothing below the topmost window that covers the
    // whole screen is seen, and without one the screen starts black.
    const Rect screen = out.bounds();
    auto bottom = dev.toplevels.begin();
    while (bottom != dev.toplevels.end() &&
           !(((*bottom)->style & ce::WS_VISIBLE) && to_rect(screen_rect(*bottom)).intersect(screen) == screen))
        ++bottom;
    if (bottom == dev.toplevels.end()) out.fill(0);
    else ++bottom;
    for (auto it = std::make_reverse_iterator(bottom); it != dev.toplevels.rend(); ++it) compose_tree(*it, screen, out);
    if (kept_count_ > 0 && (overlay_.width() != width || overlay_.height() != height))
        clear();  // the screen turned: what the screen DC drew is gone
    if (kept_count_ > 0) {
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* kept = kept_.data() + static_cast<std::size_t>(y) * width;
            const Color* from = overlay_.row(y);
            Color* to = out.row(y);
            for (int x = 0; x < width; ++x)
                if (kept[x]) to[x] = from[x];
        }
    }
    if (const Device::HoldRing& ring = dev.hold_ring; ring.shown)
        draw_hold_ring(out, ring.centre, hold_ring_dots(dev.now_ms() - ring.start_ms, ring.delay_ms), screen_scale());
    if (dev.cursor == wait_cursor()) draw_wait_cursor(out, screen_scale());
}

void Compositor::keep(const Surface& before, const Surface& after, const Rect& r) {
    if (overlay_.width() != after.width() || overlay_.height() != after.height()) {
        overlay_ = Surface(after.width(), after.height());
        kept_.assign(static_cast<std::size_t>(after.width()) * after.height(), 0);
        kept_count_ = 0;
    }
    const Rect area = r.intersect(after.bounds());
    for (int y = area.top; y < area.bottom; ++y) {
        std::uint8_t* kept = kept_.data() + static_cast<std::size_t>(y) * after.width();
        for (int x = area.left; x < area.right; ++x) {
            const Color c = after.row(y)[x];
            if (c == before.row(y)[x]) continue;
            overlay_.row(y)[x] = c;
            kept_count_ += kept[x] == 0;
            kept[x] = 1;
        }
    }
}

void Compositor::drop(const Rect& r) {
    if (kept_count_ == 0) return;
    const Rect area = r.intersect(overlay_.bounds());
    for (int y = area.top; y < area.bottom; ++y) {
        std::uint8_t* kept = kept_.data() + static_cast<std::size_t>(y) * overlay_.width();
        for (int x = area.left; x < area.right; ++x) {
            kept_count_ -= kept[x];
            kept[x] = 0;
        }
    }
}

void Compositor::clear() {
    overlay_ = Surface();
    kept_.clear();
    kept_count_ = 0;
}

}  // namespace device::gdi

namespace device {

gdi::Surface compose_screen() {
    gdi::Surface out;
    compose_screen(out);
    return out;
}

void compose_screen(gdi::Surface& out) {
    Device& dev = Device::get();
    Lock lk(dev.mu);
    gdi::GdiState::get().compositor().compose(dev, out);
}

bool write_screenshot(const std::string& host_path) {
    // One screen-sized surface per host thread serves all its screenshots.
    thread_local gdi::Surface screen;
    {
        Device& dev = Device::get();
        Lock lk(dev.mu);
        gdi::GdiState::get().compositor().compose(dev, screen);
    }
    return gdi::WritePng(screen, host_path);
}

}  // namespace device
