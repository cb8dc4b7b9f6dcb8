/*
 * Begins painting in the constructor and ends it in the destructor, which puts the previous font
 * back first and calls EndPaint even when there was no DC.
 */
#include "device/controls/PaintScope.h"

namespace device::controls {

PaintScope::PaintScope(HWND hwnd, HFONT font) : hwnd_(hwnd), dc_(BeginPaint(hwnd, &ps_)) {
    GetClientRect(hwnd, &client_);
    if (dc_ == nullptr) return;
    old_font_ = SelectObject(dc_, font);
    SetTextColor(dc_, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc_, GetSysColor(COLOR_WINDOW));
    SetBkMode(dc_, TRANSPARENT);
}

PaintScope::~PaintScope() {
    if (dc_ != nullptr && old_font_ != nullptr) SelectObject(dc_, old_font_);
    EndPaint(hwnd_, &ps_);
}

}  // namespace device::controls
