// The single-line edit control ("edit"): a text with a caret and a
// selection, edited by characters and keys, scrolled sideways to keep the
// caret in view.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "device/controls/ControlWindow.h"

namespace device::controls {

class Edit : public ControlWindow {
public:
    static std::unique_ptr<Edit> create(HWND hwnd, const CREATESTRUCT& cs);
    static std::span<const MessageHandler<Edit>> handlers();
    static std::span<const OwnedRange> owned_ranges();

    explicit Edit(HWND hwnd) : ControlWindow(hwnd) {}

private:
    std::size_t sel_low() const { return std::min(anchor_, caret_); }
    std::size_t sel_high() const { return std::max(anchor_, caret_); }
    // What the field shows: the text, or the password character for each.
    std::u16string shown() const;
    // Replaces the selection with text (cut to the limit); answers whether
    // anything changed, and announces it.
    bool replace_selection(std::u16string text);
    void text_changed(bool announce);
    void place_caret(std::size_t at, bool extend);
    void keep_caret_in_view();
    int x_of(std::size_t index) const;
    std::size_t index_at(int x) const;

    LRESULT on_set_text(WPARAM, LPARAM);
    LRESULT on_char(WPARAM, LPARAM);
    LRESULT on_key_down(WPARAM, LPARAM);
    LRESULT on_get_sel(WPARAM, LPARAM);
    LRESULT on_set_sel(WPARAM, LPARAM);
    LRESULT on_replace_sel(WPARAM, LPARAM);
    LRESULT on_limit_text(WPARAM, LPARAM);
    LRESULT on_get_limit_text(WPARAM, LPARAM) { return static_cast<LRESULT>(limit_); }
    LRESULT on_get_modify(WPARAM, LPARAM) { return modified_ ? TRUE : FALSE; }
    LRESULT on_set_modify(WPARAM wParam, LPARAM);
    LRESULT on_set_read_only(WPARAM, LPARAM);
    LRESULT on_set_password_char(WPARAM, LPARAM);
    LRESULT on_get_password_char(WPARAM, LPARAM) { return password_; }
    LRESULT on_paint(WPARAM, LPARAM);
    LRESULT on_erase_background(WPARAM, LPARAM) { return 1; }
    LRESULT on_lbutton_down(WPARAM, LPARAM);
    LRESULT on_set_focus(WPARAM, LPARAM);
    LRESULT on_kill_focus(WPARAM, LPARAM);
    LRESULT on_get_dlg_code(WPARAM, LPARAM) { return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS; }
    LRESULT on_enable(WPARAM, LPARAM);

    std::u16string text_;
    std::size_t anchor_ = 0;  // the selection runs from the anchor to the caret
    std::size_t caret_ = 0;
    std::size_t limit_ = 0x7FFFFFFE;
    char16_t password_ = 0;
    int scroll_x_ = 0;  // pixels of text hidden at the left
    bool modified_ = false;
    bool focused_ = false;
};

}  // namespace device::controls
