// The button ("button"): push buttons, check boxes, radio buttons and
// group boxes.
#pragma once

#include <memory>
#include <span>

#include "device/controls/ControlWindow.h"

namespace device::controls {

// One object serves one window. It adds only the check value and three flags; the kind and the
// caption stay with the window.
class Button : public ControlWindow {
public:
    static std::unique_ptr<Button> create(HWND hwnd, const CREATESTRUCT& cs);
    static std::span<const MessageHandler<Button>> handlers();
    static std::span<const OwnedRange> owned_ranges();

    explicit Button(HWND hwnd) : ControlWindow(hwnd) {}

private:
    // Worked out from style() on each call, so there is no second copy of the kind to keep in step
    // with BM_SETSTYLE.
    DWORD kind() const { return style() & BS_TYPEMASK; }
    bool is_push() const { return kind() == BS_PUSHBUTTON || kind() == BS_DEFPUSHBUTTON; }
    bool is_radio() const { return kind() == BS_RADIOBUTTON || kind() == BS_AUTORADIOBUTTON; }
    bool is_check() const { return kind() >= BS_CHECKBOX && kind() <= BS_AUTO3STATE && !is_radio(); }
    // What a click does: the automatic kinds change their check, then BN_CLICKED.
    void click();
    // Const because it alters siblings only, through BM_SETCHECK messages.
    void uncheck_group_radios() const;
    void paint_push(HDC dc, const RECT& client) const;
    void paint_mark(HDC dc, const RECT& client) const;
    void paint_group(HDC dc, const RECT& client) const;

    LRESULT on_get_check(WPARAM, LPARAM) { return static_cast<LRESULT>(check_); }
    LRESULT on_set_check(WPARAM, LPARAM);
    LRESULT on_get_state(WPARAM, LPARAM);
    LRESULT on_set_state(WPARAM, LPARAM);
    LRESULT on_set_style(WPARAM, LPARAM);
    LRESULT on_click(WPARAM, LPARAM);
    LRESULT on_paint(WPARAM, LPARAM);
    // Reports the background as erased; on_paint fills the whole area, and erasing first would
    // only flicker.
    LRESULT on_erase_background(WPARAM, LPARAM) { return 1; }
    LRESULT on_lbutton_down(WPARAM, LPARAM);
    LRESULT on_mouse_move(WPARAM, LPARAM);
    LRESULT on_lbutton_up(WPARAM, LPARAM);
    LRESULT on_capture_changed(WPARAM, LPARAM);
    LRESULT on_key_up(WPARAM, LPARAM);
    LRESULT on_set_focus(WPARAM, LPARAM);
    LRESULT on_kill_focus(WPARAM, LPARAM);
    LRESULT on_get_dlg_code(WPARAM, LPARAM);
    LRESULT on_set_text(WPARAM, LPARAM);
    LRESULT on_enable(WPARAM, LPARAM);

    // One of BST_UNCHECKED, BST_CHECKED and BST_INDETERMINATE (0 to 2).
    WPARAM check_ = BST_UNCHECKED;
    bool pushed_ = false;   // drawn pressed
    // Stays set while the stylus is off the button and pushed_ is false; release or loss of the
    // capture ends it.
    bool tracking_ = false; // the stylus went down on the button
    // Reported as BST_FOCUS and drawn around the label of check boxes and radio buttons.
    bool focused_ = false;
};

}  // namespace device::controls
