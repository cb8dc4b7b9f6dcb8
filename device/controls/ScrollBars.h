// The controls' side of a window's scroll bars (WS_VSCROLL / WS_HSCROLL):
// the window manager keeps them and tracks the stylus on them
// (device/core/ScrollBars.h); the controls draw them in the nonclient strips
// and turn scroll requests into positions.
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

// A window holding the stylus capture hears every touch in its client
// coordinates, those on its own bars too: it hands WM_LBUTTONDOWN,
// WM_MOUSEMOVE and WM_LBUTTONUP here, and the window manager tracks a press
// on a bar as it tracks one in the nonclient area (arrows step a line, the
// track a page, the thumb drags). Answers true when the message was the bars'.
bool scroll_bar_touch(HWND hwnd, UINT msg, LPARAM lParam);

// Ends the tracking of a press on the window's bars, if one runs (a control
// that goes away in the middle of one calls it as it is destroyed).
void forget_scroll_bars(HWND hwnd);

}  // namespace device::controls
