/*
 * Resolves a control's font and carries its news to the parent window as WM_NOTIFY or WM_COMMAND,
 * both sent rather than posted, so the parent has dealt with them when the call returns.
 */
#include "device/controls/ControlWindow.h"

#include "device/controls/Painting.h"

namespace device::controls {

HFONT ControlWindow::font() const { return font_ != nullptr ? font_ : default_font(); }

LRESULT ControlWindow::on_set_font(WPARAM wParam, LPARAM lParam) {
    font_ = reinterpret_cast<HFONT>(wParam);
    font_changed();
    if (lParam != 0) InvalidateRect(hwnd_, nullptr, TRUE);
    return 0;
}

LRESULT ControlWindow::notify(NMHDR* header, UINT code) const {
    header->hwndFrom = hwnd_;
    header->idFrom = id();
    header->code = code;
    HWND to = parent();
    // With no parent the header is still filled in and the answer is 0.
    if (to == nullptr) return 0;
    return SendMessage(to, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

void ControlWindow::command(WORD code) const {
    HWND to = parent();
    if (to == nullptr) return;
    SendMessage(to, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id()), code), reinterpret_cast<LPARAM>(hwnd_));
}

}  // namespace device::controls
