// Scroll bars of windows: their information, their layout in the nonclient
// strips, and the window manager's tracking of the stylus on them.
#include "device/core/ScrollBars.h"

#include <algorithm>

#include "device/core/WindowManager.h"
#include "platform/api/controls.h"

using namespace device;

namespace device {

// Keeps the range, page, position and drag position of each window's bars, and turns stylus input
// on them into WM_VSCROLL and WM_HSCROLL messages. A press stores a ScrollTrack in the calling
// thread; moves, timed repeats and the release work from that record and compute the layout afresh
// from the window's current data. State is read and changed under the device lock, which is let go
// before a message is sent. Dragging changes only the track value here: the position itself
// changes when SetScrollInfo is called, directly or through SetScrollPos.
void (*redraw_scroll_bars)(HWND hwnd) = nullptr;

namespace {

// A held arrow or track steps again after the first delay, then at the
// repeat interval, as long as the stylus stays on it.
constexpr std::uint64_t kFirstRepeatMs = 250;
constexpr std::uint64_t kRepeatMs = 50;

static_assert(sizeof(ce::SCROLLINFO) == 28, "the platform's scroll-information record is 28 bytes");

DWORD style_bit(int bar) { return bar == ce::SB_VERT ? ce::WS_VSCROLL : ce::WS_HSCROLL; }

// The last position still shows a full page: a range of 0 to 99 with a page of 10 stops at 90. A
// page of 0 or 1 lets the position reach max.
int highest_pos(const ScrollBarData& d) { return std::max(d.min, d.max - std::max(static_cast<int>(d.page) - 1, 0)); }

bool contains(const ce::RECT& r, ce::POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The bar's strip on the screen, just outside the client area; mu held.
ce::RECT strip_on_screen(const Window* w, int bar) {
    ce::RECT s = screen_rect(w);
    ce::RECT in = nonclient_insets(w);
    ce::RECT client{s.left + in.left, s.top + in.top, s.right - in.right, s.bottom - in.bottom};
    int t = scroll_bar_px();
    // The vertical strip ends at the client's bottom and the horizontal one at its right edge, so
    // the corner where they would meet belongs to neither.
    if (bar == ce::SB_VERT) return ce::RECT{client.right, client.top, client.right + t, client.bottom};
    return ce::RECT{client.left, client.bottom, client.right, client.bottom + t};
}

int length_of(const ce::RECT& r, int bar) { return bar == ce::SB_VERT ? r.bottom - r.top : r.right - r.left; }
int along_of(const ce::RECT& r, int bar, ce::POINT p) { return bar == ce::SB_VERT ? p.y - r.top : p.x - r.left; }

// The part of the bar under a point along it.
BarPart part_at(const ScrollBarLayout& l, int along, int length) {
    // The arrows are tested before the thumb, so they work even when the track is too short to
    // hold one. Ends are exclusive: along equal to thumb_end is already PageForward.
    if (along < l.arrow) return BarPart::LineBack;
    if (along >= length - l.arrow) return BarPart::LineForward;
    if (!l.has_thumb) return BarPart::None;
    if (along < l.thumb_start) return BarPart::PageBack;
    if (along >= l.thumb_end) return BarPart::PageForward;
    return BarPart::Thumb;
}

// The request a line or page part sends.
ce::WORD request_of(BarPart part) {
    switch (part) {
        case BarPart::LineBack: return ce::SB_LINEUP;
        case BarPart::LineForward: return ce::SB_LINEDOWN;
        case BarPart::PageBack: return ce::SB_PAGEUP;
        case BarPart::PageForward: return ce::SB_PAGEDOWN;
        default: return ce::SB_ENDSCROLL;
    }
}

// The position the thumb stands for when the stylus, which took it grab
// pixels from its start, is at along.
int thumb_position(const ScrollBarData& d, const ScrollBarLayout& l, int along, int grab) {
    int travel = (l.track_end - l.track_start) - (l.thumb_end - l.thumb_start);
    int movable = (d.max - d.min + 1) - std::max(static_cast<int>(d.page), 1);
    // Inverts scroll_bar_layout, rounding to the nearest position. With a track of 13 to 87, an
    // 8-pixel thumb, a range of 0 to 99 and a page of 10, travel is 66 and movable is 90; along 50
    // with grab 4 gives offset 33 and position 45. Clamping the offset keeps a stylus beyond the
    // track at the nearest end.
    int offset = std::clamp(along - grab - l.track_start, 0, std::max(travel, 0));
    // A thumb that fills the track cannot move, and the division below needs a travel above zero.
    if (travel <= 0) return d.min;
    return d.min + static_cast<int>((static_cast<long long>(offset) * movable + travel / 2) / travel);
}

// The tracked bar's layout and the stylus's place along it; mu held.
struct TrackedBar {
    Window* w = nullptr;
    ce::RECT strip{};
    ScrollBarLayout layout;
    int along = 0;
};

// A null w in the result means the window is gone, and the other fields are then unset; callers
// must test it first. The layout follows the bar as it is now, so a range or size changed during
// the hold is taken into account.
TrackedBar tracked_bar(Device& dev, const ScrollTrack& t) {
    TrackedBar b;
    b.w = dev.window(t.hwnd);
    if (b.w == nullptr) return b;
    b.strip = strip_on_screen(b.w, t.bar);
    b.layout = scroll_bar_layout(length_of(b.strip, t.bar), scroll_bar_px(), b.w->bars[t.bar]);
    b.along = along_of(b.strip, t.bar, t.at);
    return b;
}

// Must be called without mu held, because the receiving window procedure may call back into
// functions here that lock it. Only the low 16 bits of pos fit in the message; during a drag the
// full value can be read as nTrackPos.
void send_scroll(HWND hwnd, int bar, ce::WORD request, int pos = 0) {
    ce::SendMessage(hwnd, bar == ce::SB_VERT ? ce::WM_VSCROLL : ce::WM_HSCROLL,
                    ce::MAKEWPARAM(request, static_cast<ce::WORD>(pos)), 0);
}

// Fails a call that names no window bar, leaving the error; mu held.
Window* bar_window(Device& dev, HWND hwnd, int bar, DeviceThread* self) {
    Window* w = dev.window_or_error(hwnd, self);
    if (w == nullptr) return nullptr;
    if (bar != ce::SB_HORZ && bar != ce::SB_VERT) {
        self->last_error = bar == ce::SB_CTL ? ce::ERROR_NOT_SUPPORTED : ce::ERROR_INVALID_PARAMETER;
        return nullptr;
    }
    return w;
}

}  // namespace

int scroll_bar_px() { return 13 * screen_scale(); }

// A page that covers every position needs no bar: for 0 to 99, a page of 99 still scrolls but a
// page of 100 does not.
bool scroll_bar_needed(const ScrollBarData& d) { return d.max > d.min && static_cast<int>(d.page) <= d.max - d.min; }

// Works in pixels along the bar, whichever way it runs. For length 100, thickness 13, range 0 to
// 99, page 10 and position 45, the arrows leave a track of 74; the proportional thumb of 7 is
// raised to the minimum of 8 and placed at 13 + 66 * 45 / 90 = 46, ending at 54.
ScrollBarLayout scroll_bar_layout(int length, int thickness, const ScrollBarData& d) {
    ScrollBarLayout l;
    // On a very short bar the arrows share the length: 20 pixels give two arrows of 10 and no
    // track, so the layout returns without a thumb.
    l.arrow = std::min(thickness, length / 2);
    l.track_start = l.arrow;
    l.track_end = length - l.arrow;
    int track = l.track_end - l.track_start;
    int count = d.max - d.min + 1;
    int movable = count - std::max(static_cast<int>(d.page), 1);
    if (!scroll_bar_needed(d) || track <= 0 || movable <= 0) return l;
    // A page of 0 gives no proportion to draw, so the thumb is as long as the bar is thick. The
    // product is taken in 64 bits because a large page times the track could overflow an int.
    int thumb = d.page > 0 ? static_cast<int>(static_cast<long long>(track) * d.page / count) : thickness;
    thumb = std::clamp(thumb, std::min(track, thickness / 2 + 2), track);
    l.has_thumb = true;
    l.thumb_start = l.track_start + static_cast<int>(static_cast<long long>(track - thumb) * (d.pos - d.min) / movable);
    l.thumb_end = l.thumb_start + thumb;
    return l;
}

// The result tells whether the bar is shown, not whether out was filled: a hidden bar still
// delivers its data along with false. An unknown window or bar leaves defaults in out.
bool scroll_bar_data(HWND hwnd, int bar, ScrollBarData* out) {
    Device& dev = Device::get();
    Lock lk(dev.mu);
    Window* w = dev.window(hwnd);
    *out = ScrollBarData{};
    if (w == nullptr || (bar != ce::SB_HORZ && bar != ce::SB_VERT)) return false;
    *out = w->bars[bar];
    return (w->style & style_bit(bar)) != 0;
}

bool scroll_bar_view(HWND hwnd, int bar, ScrollBarView* out) {
    Device& dev = Device::get();
    Lock lk(dev.mu);
    Window* w = dev.window(hwnd);
    if (w == nullptr || (bar != ce::SB_HORZ && bar != ce::SB_VERT) || !(w->style & style_bit(bar))) return false;
    ce::RECT s = screen_rect(w);
    ce::RECT r = strip_on_screen(w, bar);
    out->data = w->bars[bar];
    // Made relative to the window's top left corner, unlike the screen coordinates used for stylus
    // tracking.
    out->rect = ce::RECT{r.left - s.left, r.top - s.top, r.right - s.left, r.bottom - s.top};
    out->vertical = bar == ce::SB_VERT;
    return true;
}

// Returns true when the press belongs to a bar, even if nothing comes of it, and false when the
// point lies on no visible bar.
bool scroll_track_press(HWND hwnd, ce::POINT p) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    int bar = ce::SB_VERT;
    BarPart part = BarPart::None;
    {
        Lock lk(dev.mu);
        Window* w = dev.window(hwnd);
        if (w == nullptr) return false;
        ce::RECT strip{};
        bool on_bar = false;
        for (int b : {ce::SB_VERT, ce::SB_HORZ}) {
            if (!(w->style & style_bit(b)) || !contains(strip_on_screen(w, b), p)) continue;
            bar = b;
            strip = strip_on_screen(w, b);
            on_bar = true;
            break;
        }
        if (!on_bar) return false;
        ScrollBarData& d = w->bars[bar];
        // A disabled bar (its range fits a page) takes the press and does nothing.
        if (!scroll_bar_needed(d) || (w->style & ce::WS_DISABLED)) return true;
        int length = length_of(strip, bar);
        ScrollBarLayout l = scroll_bar_layout(length, scroll_bar_px(), d);
        int along = along_of(strip, bar, p);
        part = part_at(l, along, length);
        if (part == BarPart::None) return true;
        ScrollTrack& t = self->scroll_track;
        // The grab offset keeps the thumb from jumping to the stylus on the first move. A thumb
        // has no repeat time, since it answers to movement alone. The record is stored before the
        // first message goes out, so a handler that calls end_scroll_track really ends it.
        t = ScrollTrack{hwnd, bar, part, along - l.thumb_start, p,
                        part == BarPart::Thumb ? kNoDeadline : dev.now_ms() + kFirstRepeatMs};
        d.track = d.pos;
    }
    if (part != BarPart::Thumb) send_scroll(hwnd, bar, request_of(part));
    return true;
}

bool scroll_track_move(HWND hwnd, ce::POINT p) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    int bar;
    int pos;
    {
        Lock lk(dev.mu);
        ScrollTrack& t = self->scroll_track;
        if (t.hwnd == nullptr || t.hwnd != hwnd) return false;
        // Stored for every part, because scroll_track_repeat later checks this point to see
        // whether the stylus is still on the held part.
        t.at = p;
        if (t.part != BarPart::Thumb) return true;  // a held step repeats while the stylus stays on its part
        TrackedBar b = tracked_bar(dev, t);
        if (b.w == nullptr) return true;
        ScrollBarData& d = b.w->bars[t.bar];
        pos = thumb_position(d, b.layout, b.along, t.grab_px);
        // Moves too small to reach another position send nothing, so the window gets one
        // SB_THUMBTRACK per change.
        if (pos == d.track) return true;
        d.track = pos;
        bar = t.bar;
    }
    send_scroll(hwnd, bar, ce::SB_THUMBTRACK, pos);
    return true;
}

bool scroll_track_release(HWND hwnd, ce::POINT p) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    ScrollTrack t;
    int pos = 0;
    {
        Lock lk(dev.mu);
        t = self->scroll_track;
        if (t.hwnd == nullptr || t.hwnd != hwnd) return false;
        // The track is cleared before the messages are sent, so their handlers find no hold in
        // progress. The work below uses the copy in t.
        self->scroll_track = ScrollTrack{};
        t.at = p;
        if (t.part == BarPart::Thumb) {
            TrackedBar b = tracked_bar(dev, t);
            if (b.w != nullptr) pos = thumb_position(b.w->bars[t.bar], b.layout, b.along, t.grab_px);
        }
    }
    if (t.part == BarPart::Thumb) send_scroll(hwnd, t.bar, ce::SB_THUMBPOSITION, pos);
    // Ends every hold, after the final position of a drag, so a window can treat it as the last
    // message of the sequence.
    send_scroll(hwnd, t.bar, ce::SB_ENDSCROLL);
    return true;
}

// Drops the hold silently, with no SB_ENDSCROLL, and leaves a hold on another window alone.
void end_scroll_track(HWND hwnd) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    if (self->scroll_track.hwnd == hwnd) self->scroll_track = ScrollTrack{};
}

// Gives the time at which scroll_track_repeat has work to do; a held thumb yields kNoDeadline just
// as no hold does.
std::uint64_t scroll_track_deadline(const DeviceThread* self) {
    return self->scroll_track.hwnd != nullptr ? self->scroll_track.repeat_ms : kNoDeadline;
}

// Expects lk held and returns with it held, but lets it go while the message is handled, so
// callers must not rely on state read before the call. True means a step was sent.
bool scroll_track_repeat(Device& dev, Lock& lk, DeviceThread* self) {
    ScrollTrack& t = self->scroll_track;
    if (t.hwnd == nullptr || t.repeat_ms > dev.now_ms()) return false;
    TrackedBar b = tracked_bar(dev, t);
    if (b.w == nullptr) {
        t = ScrollTrack{};
        return false;
    }
    // Set before the part is tested, so a stylus off its part is looked at again one interval
    // later. Counting from now means a late call sends one step, not a burst to catch up.
    t.repeat_ms = dev.now_ms() + kRepeatMs;
    // A page step stops once the thumb has come to the stylus; a line step
    // pauses while the stylus is off its arrow.
    if (part_at(b.layout, b.along, length_of(b.strip, t.bar)) != t.part) return false;
    // Copied while the lock is held, since the hold may end or change once it is released.
    HWND hwnd = t.hwnd;
    int bar = t.bar;
    ce::WORD request = request_of(t.part);
    lk.unlock();
    send_scroll(hwnd, bar, request);
    lk.lock();
    return true;
}

void handle_nonclient_input(const ce::MSG& m) {
    ce::POINT p{ce::GET_X_LPARAM(m.lParam), ce::GET_Y_LPARAM(m.lParam)};
    switch (m.message) {
        case kNonclientDown: scroll_track_press(m.hwnd, p); break;
        case kNonclientMove: scroll_track_move(m.hwnd, p); break;
        // Any message other than a press or a move counts as a release.
        default: scroll_track_release(m.hwnd, p); break;
    }
}

}  // namespace device

namespace ce {

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    Window* w = bar_window(dev, hwnd, bar, self);
    if (w == nullptr) return FALSE;
    if (info == nullptr || info->cbSize != sizeof(SCROLLINFO)) {
        self->last_error = ERROR_INVALID_PARAMETER;
        return FALSE;
    }
    // A hidden bar is reported as an error even though its data is still stored.
    if (!(w->style & style_bit(bar))) {
        self->last_error = ERROR_NO_SCROLLBARS;
        return FALSE;
    }
    const ScrollBarData& d = w->bars[bar];
    // Only the fields named in fMask are written; the caller's other fields keep their values.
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
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    int pos;
    bool want;
    bool shown;
    {
        Lock lk(dev.mu);
        Window* w = bar_window(dev, hwnd, bar, self);
        if (w == nullptr) return 0;
        if (info == nullptr || info->cbSize != sizeof(SCROLLINFO)) {
            self->last_error = ERROR_INVALID_PARAMETER;
            return 0;
        }
        ScrollBarData& d = w->bars[bar];
        if (info->fMask & SIF_RANGE) {
            d.min = info->nMin;
            // A maximum below the minimum collapses the range to one position. The range is set
            // before the page and position, as both are limited by it.
            d.max = std::max(info->nMin, info->nMax);
        }
        if (info->fMask & SIF_PAGE) d.page = std::min(info->nPage, static_cast<UINT>(d.max - d.min + 1));
        if (info->fMask & SIF_POS) d.pos = info->nPos;
        d.disable_no_scroll = (info->fMask & SIF_DISABLENOSCROLL) != 0;
        // Applies even when no position was given, so a smaller range or larger page pulls the old
        // one in: 95 in a range of 0 to 99 becomes 90 once the page is 10.
        d.pos = std::clamp(d.pos, d.min, highest_pos(d));
        d.track = d.pos;
        pos = d.pos;
        want = scroll_bar_needed(d) || d.disable_no_scroll;
        shown = (w->style & style_bit(bar)) != 0;
    }
    // Runs after the lock is released, because ShowScrollBar takes it again.
    if (want != shown) {
        // Showing or hiding the bar changes the frame and so the client
        // area: the window hears of it as after any other resize.
        ShowScrollBar(hwnd, bar, want ? TRUE : FALSE);
        send_frame_changed(hwnd);
    }
    if (redraw && redraw_scroll_bars != nullptr) redraw_scroll_bars(hwnd);
    return pos;
}

int GetScrollPos(HWND hwnd, int bar) {
    SCROLLINFO info;
    info.fMask = SIF_POS;
    // A failed call also returns 0, so only the thread's last error tells it from a real position
    // of 0.
    return GetScrollInfo(hwnd, bar, &info) ? info.nPos : 0;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    int previous;
    {
        Device& dev = Device::get();
        DeviceThread* self = require_self();
        Lock lk(dev.mu);
        Window* w = bar_window(dev, hwnd, bar, self);
        if (w == nullptr) return 0;
        previous = w->bars[bar].pos;
    }
    SCROLLINFO info;
    info.fMask = SIF_POS;
    info.nPos = pos;
    // Goes through SetScrollInfo so that the new position is clamped and the bar shown or hidden
    // by the same rules; the result is the position before the call.
    SetScrollInfo(hwnd, bar, &info, redraw);
    return previous;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    {
        Lock lk(dev.mu);
        Window* w = dev.window_or_error(hwnd, self);
        if (w == nullptr) return FALSE;
        DWORD bits = bar == SB_BOTH ? (WS_VSCROLL | WS_HSCROLL) : bar == SB_VERT ? WS_VSCROLL : bar == SB_HORZ ? WS_HSCROLL : 0;
        if (bits == 0) {
            self->last_error = bar == SB_CTL ? ERROR_NOT_SUPPORTED : ERROR_INVALID_PARAMETER;
            return FALSE;
        }
        DWORD next = show ? (w->style | bits) : (w->style & ~bits);
        // No change means no repaint. Otherwise only the style is altered and the window
        // invalidated; the frame-change message is left to the caller, as SetScrollInfo does.
        if (next == w->style) return TRUE;
        w->style = next;
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

}  // namespace ce
