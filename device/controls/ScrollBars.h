// The scroll bars of a window (WS_VSCROLL / WS_HSCROLL): their data lives in
// a table keyed by window, guarded by a lock because any thread may read it.
// The bars occupy the nonclient strips the window manager reserves for the
// style bits; the controls draw them there and hand touches on them here.
#pragma once

#include "platform/api/controls.h"

namespace device::controls {

using namespace ce;

// Spends the device time one line step of a standard control costs (the
// device's line-step setting), on the control's thread while it scrolls and
// repaints.
void spend_line_step();
// Whether a WM_VSCROLL / WM_HSCROLL request is a line step (SB_LINEUP /
// SB_LINELEFT or SB_LINEDOWN / SB_LINERIGHT), the one kind that costs time.
bool is_line_step(WPARAM request);

// Pixels one line step moves the lists whose sideways range is in pixels
// (report list view, tree view, list box), at the device's 96 dpi.
constexpr int kSidewaysLinePx = 8;

// The position a WM_VSCROLL / WM_HSCROLL request asks for, within the bar's
// range; the current position when the window has no such bar. A line step
// moves line_units of the bar's range.
int scroll_target(HWND hwnd, int bar, WPARAM request, int line_units = 1);

// Draws the bars the window's style shows, in its nonclient strips.
void draw_scroll_bars(HWND hwnd);

// Handles WM_LBUTTONDOWN, WM_MOUSEMOVE and WM_LBUTTONUP on the bars: arrows
// step a line, the track a page, the thumb drags (SB_THUMBTRACK, then
// SB_THUMBPOSITION). Answers true when the message was the bars'.
bool scroll_bar_touch(HWND hwnd, UINT msg, LPARAM lParam);

// Drops the window's entry (a control calls it as it is destroyed).
void forget_scroll_bars(HWND hwnd);
// Drops every entry (device boot and shutdown: window handles start over).
void clear_scroll_bars();

}  // namespace device::controls
