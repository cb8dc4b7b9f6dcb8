// Drawing helpers shared by the controls: the default font, the screen's
// scale, system colours and the small shapes (boxes, ticks, arrows, lines)
// the controls are drawn from. The controls draw plainly in the device's
// manner: white ground, black Tahoma text, blue selection, thin grey lines.
#pragma once

#include <string>

#include "platform/api/controls.h"

namespace device::controls {

using namespace ce;

// 2 on screens of 480 pixels or more on the short side, else 1.
int ui_scale();
// The controls' default font (Tahoma, 8 points), made when the device boots.
HFONT default_font();
void make_default_font();
void free_default_font();
// A smoothed Tahoma of design_px pixels at the screen's scale, normal or
// bold, for the shell's own faces; the caller deletes it.
HFONT tahoma_font(int design_px, bool bold);

// The bars at the screen's foot (the menu bar, the soft keys, the input
// panel): their grey and the darker line along their top.
constexpr COLORREF kBarGrey = RGB(206, 211, 222);
constexpr COLORREF kBarEdge = RGB(140, 150, 170);

inline COLORREF sys(int index) { return GetSysColor(index); }
inline HBRUSH sys_brush(int index) { return reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(index + 1)); }

void fill(HDC hdc, const RECT& r, COLORREF color);
void fill_sys(HDC hdc, const RECT& r, int colorIndex);
// A one-pixel outline inside r.
void frame(HDC hdc, const RECT& r, COLORREF color);
void hline(HDC hdc, int x, int y, int length, COLORREF color);
void vline(HDC hdc, int x, int y, int length, COLORREF color);
// Every other pixel, as the tree's connecting lines are drawn.
void dotted_hline(HDC hdc, int x, int y, int length, COLORREF color);
void dotted_vline(HDC hdc, int x, int y, int length, COLORREF color);

// A check box in box: an empty square, ticked when checked.
void draw_check_box(HDC hdc, const RECT& box, bool checked, bool enabled);
// A round radio mark in box, with a dot when checked.
void draw_radio_mark(HDC hdc, const RECT& box, bool checked, bool enabled);
// A small solid triangle pointing up, down, left or right, centred in box.
enum class Arrow { Up, Down, Left, Right };
void draw_arrow(HDC hdc, const RECT& box, Arrow direction, COLORREF color);
// The +/- box of a tree item, centred on (cx, cy).
void draw_expand_button(HDC hdc, int cx, int cy, bool expanded);

// One line of text in r: vertically centred, clipped, ended with an ellipsis
// when it does not fit. Uses the DC's font and text colour, no background.
void draw_label(HDC hdc, const std::u16string& text, RECT r, UINT align = DT_LEFT);
// The dotted focus frame around the text that draw_label draws in r: the
// text's cell (no wider than r), a pixel wider on each side.
void draw_label_focus(HDC hdc, const std::u16string& text, RECT r, UINT align = DT_LEFT);

// The brush a parent gives for painting a control (WM_CTLCOLOR*), or null
// when it leaves the control to its own colours.
HBRUSH parent_brush(HWND control, UINT ctlColorMsg, HDC hdc);

bool contains(const RECT& r, POINT p);
inline POINT point_of(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

}  // namespace device::controls
