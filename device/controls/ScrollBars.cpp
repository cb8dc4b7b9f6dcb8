#include "device/controls/ScrollBars.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "device/controls/Painting.h"
#include "device/core/Device.h"
#include "platform/api/threads.h"

namespace device::controls {

static_assert(sizeof(SCROLLINFO) == 28, "the platform's scroll-information record is 28 bytes");

namespace {

struct BarData {
    // A window that shows a bar before anyone set its range has the platform's default.
    int min = 0;
    int max = 100;
    UINT page = 0;
    int pos = 0;
    int track = 0;
    bool disable_no_scroll = false;
};

struct WindowBars {
    BarData bars[2];  // indexed by SB_HORZ, SB_VERT
    bool dragging = false;
    int drag_bar = SB_VERT;
    int grab = 0;  // where the thumb was touched, from its start
};

std::mutex g_mu;
std::unordered_map<HWND, WindowBars> g_table;
std::size_t g_purge_at = 64;

DWORD style_bit(int bar) { return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL; }

// Entries of windows that died without telling (windows other than the
// controls) are dropped whenever the table has doubled since the last sweep.
WindowBars& entry_locked(HWND hwnd) {
    if (g_table.size() >= g_purge_at) {
        std::erase_if(g_table, [](const auto& kv) { return !IsWindow(kv.first); });
        g_purge_at = std::max<std::size_t>(64, g_table.size() * 2);
    }
    return g_table[hwnd];
}

BarData snapshot(HWND hwnd, int bar) {
    std::lock_guard<std::mutex> lk(g_mu);
    auto it = g_table.find(hwnd);
    return it != g_table.end() ? it->second.bars[bar] : BarData{};
}

int highest_pos(const BarData& d) {
    return std::max(d.min, d.max - std::max(static_cast<int>(d.page) - 1, 0));
}

bool needed(const BarData& d) { return d.max > d.min && static_cast<int>(d.page) <= d.max - d.min; }

bool bar_shown(HWND hwnd, int bar) {
    return (static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & style_bit(bar)) != 0;
}

// Fails a call that names no window bar, leaving the error.
bool valid_bar(HWND hwnd, int bar) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    if (bar != SB_HORZ && bar != SB_VERT) {
        SetLastError(bar == SB_CTL ? ERROR_NOT_SUPPORTED : ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

// The geometry of one bar along its length: arrow buttons at both ends, the
// track between them and the thumb inside the track.
struct Layout {
    int arrow = 0;
    int track_start = 0;
    int track_end = 0;
    int thumb_start = 0;
    int thumb_end = 0;
    bool has_thumb = false;
};

Layout layout_of(int length, int thickness, const BarData& d) {
    Layout l;
    l.arrow = std::min(thickness, length / 2);
    l.track_start = l.arrow;
    l.track_end = length - l.arrow;
    int track = l.track_end - l.track_start;
    int count = d.max - d.min + 1;
    int movable = count - std::max(static_cast<int>(d.page), 1);
    if (!needed(d) || track <= 0 || movable <= 0) return l;
    int thumb = d.page > 0 ? static_cast<int>(static_cast<long long>(track) * d.page / count) : thickness;
    thumb = std::clamp(thumb, std::min(track, thickness / 2 + 2), track);
    l.has_thumb = true;
    l.thumb_start = l.track_start +
                    static_cast<int>(static_cast<long long>(track - thumb) * (d.pos - d.min) / movable);
    l.thumb_end = l.thumb_start + thumb;
    return l;
}

// The bar's rectangle in client coordinates (it lies just outside the client area).
struct Strip {
    RECT rect;
    bool vertical;
};

Strip strip_of(HWND hwnd, int bar) {
    RECT client;
    GetClientRect(hwnd, &client);
    int s = GetSystemMetrics(SM_CXVSCROLL);
    if (bar == SB_VERT) return Strip{RECT{client.right, 0, client.right + s, client.bottom}, true};
    return Strip{RECT{0, client.bottom, client.right, client.bottom + s}, false};
}

void draw_bar(HDC dc, const RECT& r, bool vertical, const BarData& d, bool enabled) {
    const COLORREF track_color = RGB(0xE8, 0xE8, 0xE8);
    int length = vertical ? r.bottom - r.top : r.right - r.left;
    int thickness = vertical ? r.right - r.left : r.bottom - r.top;
    Layout l = layout_of(length, thickness, d);
    auto part = [&](int from, int to) {
        return vertical ? RECT{r.left, r.top + from, r.right, r.top + to}
                        : RECT{r.left + from, r.top, r.left + to, r.bottom};
    };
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
    if (l.has_thumb && enabled) {
        RECT thumb = part(l.thumb_start, l.thumb_end);
        fill_sys(dc, thumb, COLOR_BTNFACE);
        frame(dc, thumb, sys(COLOR_WINDOWFRAME));
    }
}

// Along-the-bar coordinate of a client point, and whether it is on the bar.
bool on_bar(HWND hwnd, int bar, POINT p, int* along, int* length) {
    if (!bar_shown(hwnd, bar)) return false;
    Strip s = strip_of(hwnd, bar);
    if (!contains(s.rect, p)) return false;
    *along = s.vertical ? p.y - s.rect.top : p.x - s.rect.left;
    *length = s.vertical ? s.rect.bottom - s.rect.top : s.rect.right - s.rect.left;
    return true;
}

void send_scroll(HWND hwnd, int bar, WORD code, int pos = 0) {
    SendMessage(hwnd, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL,
                MAKEWPARAM(code, static_cast<WORD>(pos)), 0);
}

bool touch_down(HWND hwnd, POINT p) {
    for (int bar : {SB_VERT, SB_HORZ}) {
        int along = 0;
        int length = 0;
        if (!on_bar(hwnd, bar, p, &along, &length)) continue;
        BarData d = snapshot(hwnd, bar);
        Layout l = layout_of(length, GetSystemMetrics(SM_CXVSCROLL), d);
        if (along < l.arrow) {
            send_scroll(hwnd, bar, SB_LINEUP);
        } else if (along >= l.track_end) {
            send_scroll(hwnd, bar, SB_LINEDOWN);
        } else if (!l.has_thumb) {
            return true;
        } else if (along < l.thumb_start) {
            send_scroll(hwnd, bar, SB_PAGEUP);
        } else if (along >= l.thumb_end) {
            send_scroll(hwnd, bar, SB_PAGEDOWN);
        } else {
            {
                std::lock_guard<std::mutex> lk(g_mu);
                WindowBars& e = entry_locked(hwnd);
                e.dragging = true;
                e.drag_bar = bar;
                e.grab = along - l.thumb_start;
                e.bars[bar].track = e.bars[bar].pos;
            }
            SetCapture(hwnd);
            return true;
        }
        send_scroll(hwnd, bar, SB_ENDSCROLL);
        return true;
    }
    return false;
}

// Moves the dragged thumb to follow the stylus; answers false when no drag runs.
bool touch_drag(HWND hwnd, POINT p, bool release) {
    int bar;
    int grab;
    {
        std::lock_guard<std::mutex> lk(g_mu);
        auto it = g_table.find(hwnd);
        if (it == g_table.end() || !it->second.dragging) return false;
        bar = it->second.drag_bar;
        grab = it->second.grab;
        if (release) it->second.dragging = false;
    }
    Strip s = strip_of(hwnd, bar);
    int length = s.vertical ? s.rect.bottom - s.rect.top : s.rect.right - s.rect.left;
    int along = s.vertical ? p.y - s.rect.top : p.x - s.rect.left;
    BarData d = snapshot(hwnd, bar);
    Layout l = layout_of(length, GetSystemMetrics(SM_CXVSCROLL), d);
    int travel = (l.track_end - l.track_start) - (l.thumb_end - l.thumb_start);
    int movable = (d.max - d.min + 1) - std::max(static_cast<int>(d.page), 1);
    int offset = std::clamp(along - grab - l.track_start, 0, std::max(travel, 0));
    int pos = d.min + (travel > 0 ? static_cast<int>((static_cast<long long>(offset) * movable + travel / 2) / travel) : 0);
    {
        std::lock_guard<std::mutex> lk(g_mu);
        entry_locked(hwnd).bars[bar].track = pos;
    }
    send_scroll(hwnd, bar, release ? SB_THUMBPOSITION : SB_THUMBTRACK, pos);
    if (release) {
        send_scroll(hwnd, bar, SB_ENDSCROLL);
        ReleaseCapture();
    }
    return true;
}

}  // namespace

void spend_line_step() {
    // The setting never changes while the device runs, so it is read without the lock.
    DWORD cost_ms = device::Device::get().config.line_step_ms;
    if (cost_ms > 0) Sleep(cost_ms);
}

bool is_line_step(WPARAM request) { return LOWORD(request) == SB_LINEUP || LOWORD(request) == SB_LINEDOWN; }

int scroll_target(HWND hwnd, int bar, WPARAM request, int line_units) {
    BarData d = snapshot(hwnd, bar);
    if (!bar_shown(hwnd, bar)) return d.pos;
    int page = std::max(static_cast<int>(d.page), 1);
    int target = d.pos;
    switch (LOWORD(request)) {
        case SB_LINEUP: target = d.pos - line_units; break;
        case SB_LINEDOWN: target = d.pos + line_units; break;
        case SB_PAGEUP: target = d.pos - page; break;
        case SB_PAGEDOWN: target = d.pos + page; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: target = HIWORD(request); break;
        case SB_TOP: target = d.min; break;
        case SB_BOTTOM: target = d.max; break;
        default: break;
    }
    return std::clamp(target, d.min, highest_pos(d));
}

void draw_scroll_bars(HWND hwnd) {
    DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    if (!(style & (WS_VSCROLL | WS_HSCROLL)) || !IsWindowVisible(hwnd)) return;
    RECT client;
    GetClientRect(hwnd, &client);
    int s = GetSystemMetrics(SM_CXVSCROLL);
    int inset = (style & (WS_BORDER | WS_DLGFRAME)) ? 1 : 0;
    HDC dc = GetWindowDC(hwnd);
    if (dc == nullptr) return;
    bool enabled = IsWindowEnabled(hwnd) != FALSE;
    for (int bar : {SB_VERT, SB_HORZ}) {
        if (!(style & style_bit(bar))) continue;
        // The window DC counts from the frame; the strip from the client area.
        RECT r = strip_of(hwnd, bar).rect;
        r = RECT{r.left + inset, r.top + inset, r.right + inset, r.bottom + inset};
        BarData d = snapshot(hwnd, bar);
        draw_bar(dc, r, bar == SB_VERT, d, enabled && needed(d));
    }
    if ((style & WS_VSCROLL) && (style & WS_HSCROLL)) {
        RECT corner{client.right + inset, client.bottom + inset, client.right + inset + s,
                    client.bottom + inset + s};
        fill_sys(dc, corner, COLOR_BTNFACE);
    }
    ReleaseDC(hwnd, dc);
}

bool scroll_bar_touch(HWND hwnd, UINT msg, LPARAM lParam) {
    POINT p = point_of(lParam);
    switch (msg) {
        case WM_LBUTTONDOWN: return touch_down(hwnd, p);
        case WM_MOUSEMOVE: return touch_drag(hwnd, p, false);
        case WM_LBUTTONUP: return touch_drag(hwnd, p, true);
        default: return false;
    }
}

void forget_scroll_bars(HWND hwnd) {
    std::lock_guard<std::mutex> lk(g_mu);
    g_table.erase(hwnd);
}

void clear_scroll_bars() {
    std::lock_guard<std::mutex> lk(g_mu);
    g_table.clear();
    g_purge_at = 64;
}

}  // namespace device::controls

namespace ce {

using namespace device::controls;

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
    if (!valid_bar(hwnd, bar)) return FALSE;
    if (info == nullptr || info->cbSize != sizeof(SCROLLINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!bar_shown(hwnd, bar)) {
        SetLastError(ERROR_NO_SCROLLBARS);
        return FALSE;
    }
    BarData d = snapshot(hwnd, bar);
    if (info->fMask & SIF_RANGE) {
        info->nMin = d.min;
        info->nMax = d.max;
    }
    if (info->fMask & SIF_PAGE) info->nPage = d.page;
    if (info->fMask & SIF_POS) info->nPos = d.pos;
    if (info->fMask & SIF_TRACKPOS) info->nTrackPos = d.track;
    return TRUE;
}

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw) {
    if (!valid_bar(hwnd, bar)) return 0;
    if (info == nullptr || info->cbSize != sizeof(SCROLLINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int pos;
    bool want;
    {
        std::lock_guard<std::mutex> lk(g_mu);
        BarData& d = entry_locked(hwnd).bars[bar];
        if (info->fMask & SIF_RANGE) {
            d.min = info->nMin;
            d.max = std::max(info->nMin, info->nMax);
        }
        if (info->fMask & SIF_PAGE)
            d.page = std::min(info->nPage, static_cast<UINT>(d.max - d.min + 1));
        if (info->fMask & SIF_POS) d.pos = info->nPos;
        d.disable_no_scroll = (info->fMask & SIF_DISABLENOSCROLL) != 0;
        d.pos = std::clamp(d.pos, d.min, highest_pos(d));
        d.track = d.pos;
        pos = d.pos;
        want = needed(d) || d.disable_no_scroll;
    }
    if (want != bar_shown(hwnd, bar)) {
        // Showing or hiding the bar changes the client area, so the window
        // hears its new size as it would after any other resize.
        ShowScrollBar(hwnd, bar, want ? TRUE : FALSE);
        RECT client;
        GetClientRect(hwnd, &client);
        SendMessage(hwnd, WM_SIZE, SIZE_RESTORED,
                    MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
    }
    if (redraw) draw_scroll_bars(hwnd);
    return pos;
}

int GetScrollPos(HWND hwnd, int bar) {
    SCROLLINFO info;
    info.fMask = SIF_POS;
    return GetScrollInfo(hwnd, bar, &info) ? info.nPos : 0;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    if (!valid_bar(hwnd, bar)) return 0;
    int previous = snapshot(hwnd, bar).pos;
    SCROLLINFO info;
    info.fMask = SIF_POS;
    info.nPos = pos;
    SetScrollInfo(hwnd, bar, &info, redraw);
    return previous;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    DWORD bits = bar == SB_BOTH ? (WS_VSCROLL | WS_HSCROLL) : bar == SB_VERT ? WS_VSCROLL : bar == SB_HORZ ? WS_HSCROLL : 0;
    if (bits == 0) {
        SetLastError(bar == SB_CTL ? ERROR_NOT_SUPPORTED : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    DWORD next = show ? (style | bits) : (style & ~bits);
    if (next == style) return TRUE;
    SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG_PTR>(next));
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

}  // namespace ce
