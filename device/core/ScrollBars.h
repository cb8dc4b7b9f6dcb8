// The scroll bars of windows with WS_VSCROLL / WS_HSCROLL. They lie in the
// window's nonclient area, so the window manager owns them as the platform's
// does: it keeps their information with the window (GetScrollInfo and
// SetScrollInfo), lays them out, and tracks the stylus on them itself,
// sending the window WM_VSCROLL / WM_HSCROLL. The window's procedure (and any
// procedure placed over it) never hears a press there.
#pragma once

#include "device/core/Device.h"

namespace device {

// The thickness of a bar: the nonclient strip the window manager reserves.
int scroll_bar_px();

// The geometry of one bar along its length: arrow buttons at both ends, the
// track between them and the thumb inside the track.
struct ScrollBarLayout {
    int arrow = 0;
    int track_start = 0;
    int track_end = 0;
    int thumb_start = 0;
    int thumb_end = 0;
    bool has_thumb = false;
};

// Whether the range exceeds a page: a bar that is not needed is disabled.
bool scroll_bar_needed(const ScrollBarData& d);
ScrollBarLayout scroll_bar_layout(int length_px, int thickness_px, const ScrollBarData& d);

// The window's information for that bar (the default for a dead window or a
// wrong bar); answers whether the window shows the bar. Any thread.
bool scroll_bar_data(HWND hwnd, int bar, ScrollBarData* out);

// A bar as the window shows it, for drawing: its information, its rectangle
// counted from the window's top-left corner (the window DC's origin), and
// whether it runs down the window.
struct ScrollBarView {
    ScrollBarData data;
    ce::RECT rect{};
    bool vertical = true;
};
// False when the window is dead or does not show that bar. Any thread.
bool scroll_bar_view(HWND hwnd, int bar, ScrollBarView* out);

// Draws a window's bars after SetScrollInfo with redraw; the drawing layer
// sets it (the core alone has no pixels).
extern void (*redraw_scroll_bars)(HWND hwnd);

// Tracking a press on a window's bar, on the window's own thread; points in
// screen coordinates, mu not held. A press answers true when it lay on one
// of the window's bars (a step or a thumb drag begins; a disabled bar takes
// it and does nothing); a move or release answers true when it belonged to
// such a press. The release ends it with SB_THUMBPOSITION after a thumb
// drag, then SB_ENDSCROLL.
bool scroll_track_press(HWND hwnd, ce::POINT screen);
bool scroll_track_move(HWND hwnd, ce::POINT screen);
bool scroll_track_release(HWND hwnd, ce::POINT screen);
// Ends the calling thread's tracking of a press on the window's bars, if one
// runs, without a word to the window (it is going away).
void end_scroll_track(HWND hwnd);
// When self's next repeated step is due (kNoDeadline: none); mu held.
std::uint64_t scroll_track_deadline(const DeviceThread* self);
// Takes self's repeated line or page step when it is due, while the stylus
// stays on its part; true when one ran (mu released meanwhile).
bool scroll_track_repeat(Device& dev, Lock& lk, DeviceThread* self);

// The window manager's own input messages for a touch in a window's
// nonclient area (lParam: the screen point). They are queued like touches
// and handled when the thread takes them; no procedure ever sees them.
constexpr UINT kNonclientMove = 0x00A0;
constexpr UINT kNonclientDown = 0x00A1;
constexpr UINT kNonclientUp = 0x00A2;
inline bool is_nonclient_input(UINT msg) { return msg >= kNonclientMove && msg <= kNonclientUp; }
// Runs one of them on the calling thread (the window's); mu not held.
void handle_nonclient_input(const ce::MSG& m);

}  // namespace device
