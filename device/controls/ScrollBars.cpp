/*
 * Paints a window's scroll bars and works out where a scroll request leads, keeping no position of
 * its own: ranges, geometry and press tracking come from the core functions. Drawing asks for each
 * bar's view, then for a layout along its length, and paints the parts in that order. A static
 * initializer stores draw_scroll_bars in redraw_scroll_bars, so the core can call it without the
 * controls calling first.
 */
#include "device/controls/ScrollBars.h"

#include <algorithm>

#include "device/controls/Painting.h"
#include "device/core/ScrollBars.h"
#include "platform/api/threads.h"

namespace device::controls {

namespace {

void draw_bar(HDC dc, const ScrollBarView& view, bool enabled) {
    const COLORREF track_color = RGB(0xE8, 0xE8, 0xE8);
    const RECT& r = view.rect;
    bool vertical = view.vertical;
    int length = vertical ? r.bottom - r.top : r.right - r.left;
    int thickness = vertical ? r.right - r.left : r.bottom - r.top;
    ScrollBarLayout l = scroll_bar_layout(length, thickness, view.data);
    // Turns a stretch along the bar into a rectangle across its full thickness, so the code below
    // serves both directions: 0 to 16 on a vertical bar at x 100 to 116 is {100, top, 116, top +
    // 16}.
    auto part = [&](int from, int to) {
        return vertical ? RECT{r.left, r.top + from, r.right, r.top + to} : RECT{r.left + from, r.top, r.left + to, r.bottom};
    };
    // The track goes down first, as the buttons and the thumb are painted over it.
    fill(dc, r, track_color);
    COLORREF ink = enabled ? sys(COLOR_BTNTEXT) : sys(COLOR_GRAYTEXT);
    RECT first = part(0, l.arrow);
    RECT last = part(l.track_end, length);
    for (const RECT& button : {first, last}) {
        fill_sys(dc, button, COLOR_BTNFACE);
        frame(dc, button, sys(COLOR_BTNSHADOW));
    }
    draw_arrow(dc, first, vertical ? Arrow::Up : Arrow::Left, ink);
    draw_arrow(dc, last, vertical ? Arrow::Down : Arrow::Right, ink);
    // A disabled bar shows grey arrows and an empty track.
    if (l.has_thumb && enabled) {
        RECT thumb = part(l.thumb_start, l.thumb_end);
        fill_sys(dc, thumb, COLOR_BTNFACE);
        frame(dc, thumb, sys(COLOR_WINDOWFRAME));
    }
}

// The drawing layer's part in SetScrollInfo's redraw.
const bool g_redraw_hooked = (redraw_scroll_bars = draw_scroll_bars, true);

}  // namespace

void spend_line_step() {
    // The setting never changes while the device runs, so it is read without the lock.
    DWORD cost_ms = device::Device::get().config.line_step_ms;
    // Zero skips the call altogether, because Sleep(0) would still give up the thread's time
    // slice.
    if (cost_ms > 0) Sleep(cost_ms);
}

// The left and right requests share the values of up and down, so two comparisons cover both bars.
// The high word can carry a thumb position and is left out.
bool is_line_step(WPARAM request) { return LOWORD(request) == SB_LINEUP || LOWORD(request) == SB_LINEDOWN; }

int scroll_target(HWND hwnd, int bar, WPARAM request, int line_units) {
    ScrollBarData d;
    if (!scroll_bar_data(hwnd, bar, &d)) return d.pos;
    int page = std::max(static_cast<int>(d.page), 1);
    // The last position that still fills a page: range 0 to 99 with page 10 gives 90, and page 0
    // gives 99. A page larger than the range gives d.min, which keeps the clamp's bounds in order.
    int highest = std::max(d.min, d.max - std::max(static_cast<int>(d.page) - 1, 0));
    int target = d.pos;
    switch (LOWORD(request)) {
        case SB_LINEUP: target = d.pos - line_units; break;
        case SB_LINEDOWN: target = d.pos + line_units; break;
        case SB_PAGEUP: target = d.pos - page; break;
        case SB_PAGEDOWN: target = d.pos + page; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: target = HIWORD(request); break;
        case SB_TOP: target = d.min; break;
        // Goes to the end of the range and leaves it to the clamp to pull it back, from 99 to 90
        // in the case above.
        case SB_BOTTOM: target = d.max; break;
        default: break;
    }
    return std::clamp(target, d.min, highest);
}

void draw_scroll_bars(HWND hwnd) {
    DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    if (!(style & (WS_VSCROLL | WS_HSCROLL)) || !IsWindowVisible(hwnd)) return;
    // A window DC reaches the nonclient strips and has its origin at the window's top-left corner,
    // so the bar rectangles are used in window coordinates.
    HDC dc = GetWindowDC(hwnd);
    if (dc == nullptr) return;
    bool enabled = IsWindowEnabled(hwnd) != FALSE;
    ScrollBarView vertical;
    ScrollBarView horizontal;
    bool has_vertical = scroll_bar_view(hwnd, SB_VERT, &vertical);
    bool has_horizontal = scroll_bar_view(hwnd, SB_HORZ, &horizontal);
    // A bar without a view is passed over. One with nothing to scroll is drawn disabled even when
    // the window itself is enabled.
    for (const ScrollBarView* view : {has_vertical ? &vertical : nullptr, has_horizontal ? &horizontal : nullptr})
        if (view != nullptr) draw_bar(dc, *view, enabled && scroll_bar_needed(view->data));
    // The square where the two strips meet belongs to neither bar and has to be filled separately.
    if (has_vertical && has_horizontal)
        fill_sys(dc, RECT{vertical.rect.left, horizontal.rect.top, vertical.rect.right, horizontal.rect.bottom}, COLOR_BTNFACE);
    ReleaseDC(hwnd, dc);
}

bool scroll_bar_touch(HWND hwnd, UINT msg, LPARAM lParam) {
    POINT p = point_of(lParam);
    // Converts in place; the tracking functions get screen coordinates, not the client ones the
    // message carries.
    ClientToScreen(hwnd, &p);
    switch (msg) {
        case WM_LBUTTONDOWN: return scroll_track_press(hwnd, p);
        case WM_MOUSEMOVE: return scroll_track_move(hwnd, p);
        case WM_LBUTTONUP: return scroll_track_release(hwnd, p);
        default: return false;
    }
}

void forget_scroll_bars(HWND hwnd) { end_scroll_track(hwnd); }

}  // namespace device::controls
