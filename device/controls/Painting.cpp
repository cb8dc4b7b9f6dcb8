/*
 * Draws the small shapes of the controls almost wholly from filled rectangles: outlines and lines
 * come down to fill, while discs and triangles are stacks of one-pixel strips. Brushes and pens
 * made here are deleted before the function returns; system colours use the colour index plus one
 * as the brush, so there is nothing to delete. The label functions use whatever font the caller
 * has selected in the DC. The only shared state is the default font's handle, which is null until
 * make_default_font has run and again after free_default_font.
 */
#include "device/core/Device.h"
#include "device/controls/Painting.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

namespace device::controls {

namespace {

std::atomic<HFONT> g_default_font{nullptr};

// The horizontal span [left, right) of a disc of diameter d on row y.
std::pair<int, int> disc_span(int d, int y) {
    // The row is sampled at its pixel centre. For d = 4, row 0 lies 1.5 above the middle, half is
    // about 1.32 and the span is 1 to 3; row 1 gives the full 0 to 4.
    double r = d / 2.0;
    double dy = y + 0.5 - r;
    double half = std::sqrt(std::max(0.0, r * r - dy * dy));
    return {static_cast<int>(std::lround(r - half)), static_cast<int>(std::lround(r + half))};
}

// A diameter of zero or less draws nothing, which matters when draw_radio_mark asks for d - 2 in a
// tiny box.
void fill_disc(HDC hdc, int x, int y, int d, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    for (int row = 0; row < d; ++row) {
        auto [l, r] = disc_span(d, row);
        if (r <= l) continue;
        RECT span{x + l, y + row, x + r, y + row + 1};
        FillRect(hdc, &span, brush);
    }
    DeleteObject(brush);
}

}  // namespace

int ui_scale() {
    return screen_scale();
}

HFONT default_font() { return g_default_font.load(); }

void make_default_font() {
    LOGFONT lf;
    // A negative height asks for the height of the characters without the font's internal leading:
    // 11 pixels at scale 1, 22 at scale 2.
    lf.lfHeight = -11 * ui_scale();
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = ANTIALIASED_QUALITY;
    std::u16string face = u"Tahoma";
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    g_default_font.store(CreateFontIndirect(&lf));
}

void free_default_font() {
    // The exchange gives the handle to one caller only, so a second call cannot delete the font
    // again, and default_font() returns null before the font goes.
    HFONT font = g_default_font.exchange(nullptr);
    if (font != nullptr) DeleteObject(font);
}

void fill(HDC hdc, const RECT& r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(hdc, &r, brush);
    DeleteObject(brush);
}

void fill_sys(HDC hdc, const RECT& r, int colorIndex) { FillRect(hdc, &r, sys_brush(colorIndex)); }

void frame(HDC hdc, const RECT& r, COLORREF color) {
    int w = r.right - r.left;
    int h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return;
    // Right and bottom lie outside the rectangle, so the far sides are drawn one pixel further in.
    hline(hdc, r.left, r.top, w, color);
    hline(hdc, r.left, r.bottom - 1, w, color);
    vline(hdc, r.left, r.top, h, color);
    vline(hdc, r.right - 1, r.top, h, color);
}

void hline(HDC hdc, int x, int y, int length, COLORREF color) {
    if (length > 0) fill(hdc, RECT{x, y, x + length, y + 1}, color);
}

void vline(HDC hdc, int x, int y, int length, COLORREF color) {
    if (length > 0) fill(hdc, RECT{x, y, x + 1, y + length}, color);
}

void dotted_hline(HDC hdc, int x, int y, int length, COLORREF color) {
    for (int i = 0; i < length; i += 2) SetPixel(hdc, x + i, y, color);
}

void dotted_vline(HDC hdc, int x, int y, int length, COLORREF color) {
    for (int i = 0; i < length; i += 2) SetPixel(hdc, x, y + i, color);
}

void draw_check_box(HDC hdc, const RECT& box, bool checked, bool enabled) {
    fill_sys(hdc, box, COLOR_WINDOW);
    COLORREF ink = enabled ? sys(COLOR_WINDOWTEXT) : sys(COLOR_GRAYTEXT);
    frame(hdc, box, ink);
    if (!checked) return;
    // A tick drawn as three stacked strokes: down to the lower third, then up
    // to the top right.
    int w = box.right - box.left;
    int h = box.bottom - box.top;
    // The corners of the tick are fractions of the box, so it grows with it. In an 11 by 11 box at
    // the origin they are (2, 5), (4, 7) and (9, 2).
    int x0 = box.left + w / 5;
    int y0 = box.top + h / 2;
    int x1 = box.left + w * 2 / 5;
    int y1 = box.top + h * 7 / 10;
    int x2 = box.right - w / 5;
    int y2 = box.top + h / 4;
    HPEN pen = CreatePen(PS_SOLID, 1, ink);
    HGDIOBJ old = SelectObject(hdc, pen);
    // The pen is one pixel wide, so the thickness comes from repeating the stroke a pixel lower: 3
    // times at scale 1, 6 at scale 2.
    for (int t = 0; t < 3 * ui_scale(); ++t) {
        MoveToEx(hdc, x0, y0 + t - 1, nullptr);
        LineTo(hdc, x1, y1 + t - 1);
        // LineTo leaves out its end point, so the stroke aims one pixel further right and up.
        LineTo(hdc, x2 + 1, y2 + t - 2);
    }
    // The pen must be out of the DC before it is deleted.
    SelectObject(hdc, old);
    DeleteObject(pen);
}

void draw_radio_mark(HDC hdc, const RECT& box, bool checked, bool enabled) {
    int d = std::min(box.right - box.left, box.bottom - box.top);
    COLORREF ink = enabled ? sys(COLOR_WINDOWTEXT) : sys(COLOR_GRAYTEXT);
    // The ring is a full disc with a smaller one in the window colour laid over it, leaving a rim
    // of one pixel.
    fill_disc(hdc, box.left, box.top, d, ink);
    fill_disc(hdc, box.left + 1, box.top + 1, d - 2, sys(COLOR_WINDOW));
    if (checked) {
        // In an 11 pixel box the dot is 4 wide and starts 3 in; it is never smaller than 3.
        int dot = std::max(3, d / 2 - 1);
        int off = (d - dot) / 2;
        fill_disc(hdc, box.left + off, box.top + off, dot, ink);
    }
}

void draw_arrow(HDC hdc, const RECT& box, Arrow direction, COLORREF color) {
    int w = box.right - box.left;
    int h = box.bottom - box.top;
    int size = std::max(2, std::min(w, h) / 3);  // half the triangle's base
    int cx = box.left + w / 2;
    int cy = box.top + h / 2;
    HBRUSH brush = CreateSolidBrush(color);
    // Each step draws a strip two pixels longer than the last, starting at the tip. A 24 pixel box
    // gives size 8, so the strips run from 1 to 15 pixels.
    for (int i = 0; i < size; ++i) {
        RECT r;
        switch (direction) {
            case Arrow::Up: r = RECT{cx - i, cy - size / 2 + i, cx + i + 1, cy - size / 2 + i + 1}; break;
            case Arrow::Down: r = RECT{cx - i, cy + size / 2 - i, cx + i + 1, cy + size / 2 - i + 1}; break;
            case Arrow::Left: r = RECT{cx - size / 2 + i, cy - i, cx - size / 2 + i + 1, cy + i + 1}; break;
            case Arrow::Right: r = RECT{cx + size / 2 - i, cy - i, cx + size / 2 - i + 1, cy + i + 1}; break;
        }
        FillRect(hdc, &r, brush);
    }
    DeleteObject(brush);
}

void draw_expand_button(HDC hdc, int cx, int cy, bool expanded) {
    int half = 4 * ui_scale();
    // The extra 1 makes the side odd, 9 pixels at scale 1, so the arms cross exactly in the
    // middle. An expanded item lacks the upright arm and shows a minus.
    RECT box{cx - half, cy - half, cx + half + 1, cy + half + 1};
    fill_sys(hdc, box, COLOR_WINDOW);
    frame(hdc, box, sys(COLOR_BTNSHADOW));
    int arm = half - 2;
    hline(hdc, cx - arm, cy, 2 * arm + 1, sys(COLOR_WINDOWTEXT));
    if (!expanded) vline(hdc, cx, cy - arm, 2 * arm + 1, sys(COLOR_WINDOWTEXT));
}

void draw_label(HDC hdc, const std::u16string& text, RECT r, UINT align) {
    if (text.empty() || r.right <= r.left) return;
    int oldMode = SetBkMode(hdc, TRANSPARENT);
    // DT_NOPREFIX shows an ampersand as it is and doesn't underline the next letter.
    DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &r,
             align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    SetBkMode(hdc, oldMode);
}

void draw_label_focus(HDC hdc, const std::u16string& text, RECT r, UINT align) {
    if (text.empty() || r.right <= r.left) return;
    RECT cell = r;
    // DT_CALCRECT only measures, so the same font must be selected as for draw_label. A 40 pixel
    // text centred in a cell from 0 to 100 starts at 30, and its frame runs from 29 to 71.
    DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &cell, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    int width = std::min(cell.right - cell.left, r.right - r.left);
    int height = cell.bottom - cell.top;
    int left = align == DT_CENTER ? r.left + (r.right - r.left - width) / 2
               : align == DT_RIGHT ? r.right - width
                                   : r.left;
    int top = r.top + (r.bottom - r.top - height) / 2;
    RECT frame{left - 1, top, left + width + 1, top + height};
    DrawFocusRect(hdc, &frame);
}

// The message is sent, so the parent can set colours in hdc before the control draws. The brush
// stays the parent's, and the caller must not delete it.
HBRUSH parent_brush(HWND control, UINT ctlColorMsg, HDC hdc) {
    HWND parent = GetParent(control);
    if (parent == nullptr) return nullptr;
    return reinterpret_cast<HBRUSH>(
        SendMessage(parent, ctlColorMsg, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(control)));
}

// The right and bottom edges don't belong to the rectangle, so a point on the border between two
// neighbours lies in one of them only.
bool contains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace device::controls
