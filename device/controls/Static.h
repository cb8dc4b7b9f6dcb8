// The static control ("static"): a text, a bitmap, an icon, or a plain
// rectangle or frame.
#pragma once

#include <memory>
#include <span>

#include "device/controls/ControlWindow.h"

namespace device::controls {

class Static : public ControlWindow {
public:
    static std::unique_ptr<Static> create(HWND hwnd, const CREATESTRUCT& cs);
    static std::span<const MessageHandler<Static>> handlers();
    static std::span<const OwnedRange> owned_ranges();

    explicit Static(HWND hwnd) : ControlWindow(hwnd) {}

private:
    // Read from the live style at each call, so a style changed after creation counts at the next
    // paint.
    DWORD kind() const { return style() & SS_TYPEMASK; }
    void paint_image(HDC dc, const RECT& client) const;

    LRESULT on_set_image(WPARAM, LPARAM);
    LRESULT on_get_image(WPARAM, LPARAM);
    LRESULT on_set_icon(WPARAM, LPARAM);
    LRESULT on_get_icon(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(icon_); }
    LRESULT on_paint(WPARAM, LPARAM);
    // A nonzero result tells the system that the background is dealt with, leaving the drawing to
    // on_paint.
    LRESULT on_erase_background(WPARAM, LPARAM) { return 1; }
    LRESULT on_lbutton_up(WPARAM, LPARAM);
    LRESULT on_set_text(WPARAM, LPARAM);
    LRESULT on_enable(WPARAM, LPARAM);
    LRESULT on_get_dlg_code(WPARAM, LPARAM) { return DLGC_STATIC; }

    // Both handles are borrowed: this class does not delete them, so whoever sets one must keep it
    // valid while the control may still paint it.
    HBITMAP bitmap_ = nullptr;
    HICON icon_ = nullptr;
};

}  // namespace device::controls
