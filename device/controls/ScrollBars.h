// The scroll bars of a window (WS_VSCROLL / WS_HSCROLL): their data lives in
// a table keyed by window, guarded by a lock because any thread may read it.
// The bars occupy the nonclient strips the window manager reserves for the
// style bits; the controls draw them there and hand touches on them here.
#pragma once

#include "platform/api/controls.h"

namespace device::controls {

using namespace ce;

// Device time one line step of a standard control costs, spent on the
// control's thread while it scrolls and repaints.
constexpr DWORD kLineStepCostMs = 4;
void spend_line_step();

// The position a WM_VSCROLL / WM_HSCROLL request asks for, within the bar's
// range; the current position when the window has no such bar.
int scroll_target(HWND hwnd, int bar, WPARAM request);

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
