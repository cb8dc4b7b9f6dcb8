/*
 * Keeps each window's pixels at the window's size while putting off the filling of new ones.
 * Resizing records the newly exposed bands as owed rectangles; covering cuts away what is about to
 * be overwritten, and settling fills what is about to be read or partly drawn. Code that touches
 * the pixels must therefore settle or cover first, or a later fill would wipe out what it drew.
 */
#include "device/gdi/WindowSurface.h"

#include <algorithm>

#include "device/gdi/GdiState.h"
#include "device/gdi/Raster.h"

namespace device {

namespace {

// Many small covers can cut the owed rectangles into many pieces; past this
// many, they are filled at once.
constexpr std::size_t kMaxOwedPieces = 32;

}  // namespace

void WindowSurface::settle(const gdi::Rect& r) {
    if (owed_.empty()) return;
    const gdi::Rect area = r.intersect(pixels.bounds());
    if (area.empty()) return;
    // A rectangle that meets the area is filled whole, not just where they overlap, and then
    // leaves the list, so it is never filled twice.
    std::erase_if(owed_, [&](const std::pair<gdi::Rect, gdi::Color>& o) {
        if (o.first.intersect(area).empty()) return false;
        pixels.fill(o.first, o.second);
        return true;
    });
}

void WindowSurface::settle_all() {
    for (const auto& [rect, color] : owed_) pixels.fill(rect, color);
    owed_.clear();
}

void WindowSurface::cover(const gdi::Rect& r) {
    if (owed_.empty() || r.empty()) return;
    std::vector<std::pair<gdi::Rect, gdi::Color>> left;
    for (const auto& [o, color] : owed_) {
        const gdi::Rect cut = o.intersect(r);
        if (cut.empty()) {
            left.emplace_back(o, color);
            // The up to four pieces do not overlap, which keeps the list disjoint. Covering
            // {2,2,8,8} of an owed {0,0,10,10} leaves {0,0,10,2}, {0,8,10,10}, {0,2,2,8} and
            // {8,2,10,8}.
            continue;
        }
        // What lies above, below, left and right of the covered part.
        const gdi::Rect pieces[] = {{o.left, o.top, o.right, cut.top},
                                    {o.left, cut.bottom, o.right, o.bottom},
                                    {o.left, cut.top, cut.left, cut.bottom},
                                    {cut.right, cut.top, o.right, cut.bottom}};
        for (const gdi::Rect& p : pieces)
            if (!p.empty()) left.emplace_back(p, color);
    }
    owed_ = std::move(left);
    if (owed_.size() > kMaxOwedPieces) settle_all();
}

void WindowSurface::resize(int width, int height, gdi::Color fill) {
    const int old_width = pixels.width(), old_height = pixels.height();
    pixels.resize(width, height, gdi::Surface::Unfilled{});
    const gdi::Rect bounds = pixels.bounds();
    // After shrinking, owed parts outside the new bounds must go, as they no longer have pixels.
    std::erase_if(owed_, [&](std::pair<gdi::Rect, gdi::Color>& o) {
        o.first = o.first.intersect(bounds);
        return o.first.empty();
    });
    // The bands the old pixels do not reach: right of them, then below them.
    const int kept_width = std::min(old_width, pixels.width());
    // The lower band stops at kept_width so that the two do not overlap. Growing from 100x50 to
    // 120x80 owes {100,0,120,80} and {0,50,100,80}; a side that shrinks gives an empty band.
    const gdi::Rect bands[] = {{kept_width, 0, pixels.width(), pixels.height()},
                               {0, std::min(old_height, pixels.height()), kept_width, pixels.height()}};
    for (const gdi::Rect& band : bands)
        if (!band.empty()) owed_.emplace_back(band, fill);
}

std::shared_ptr<WindowSurface> surface_of(Window* w) {
    // An inverted window rectangle counts as size 0.
    const int width = std::max<int>(0, w->rect.right - w->rect.left);
    const int height = std::max<int>(0, w->rect.bottom - w->rect.top);
    if (w->surface == nullptr) w->surface = std::make_shared<WindowSurface>();
    if (w->surface->pixels.width() != width || w->surface->pixels.height() != height)
        w->surface->resize(width, height, *gdi::GdiState::system_color(ce::COLOR_WINDOW));
    return w->surface;
}

// Takes the bare surface, so it cannot settle what the window still owes; that is up to the
// caller.
void draw_nonclient(const Window* w, gdi::Surface& s) {
    if (!(w->style & (ce::WS_BORDER | ce::WS_DLGFRAME))) return;
    const gdi::Pen frame{*gdi::GdiState::system_color(ce::COLOR_WINDOWFRAME), 1, gdi::PenTip::square};
    gdi::draw_rectangle(s, gdi::ClipRect::whole(s), s.bounds(), frame, std::nullopt);
}

}  // namespace device
