// The drop-down list combo box ("combobox"): a field showing the chosen
// entry; a tap opens the entries in a popup list (ComboPopup) from which a
// tap chooses one.
#pragma once

#include <memory>
#include <span>

#include "device/controls/ControlWindow.h"
#include "device/controls/StringItems.h"

namespace device::controls {

class ComboBox : public ControlWindow {
public:
    static std::unique_ptr<ComboBox> create(HWND hwnd, const CREATESTRUCT& cs);
    static std::span<const MessageHandler<ComboBox>> handlers();
    static std::span<const OwnedRange> owned_ranges();

    ComboBox(HWND hwnd, bool sorted) : ControlWindow(hwnd), items_(sorted) {}
    void on_destroy() override;

    // For the popup list.
    const StringItems& items() const { return items_; }
    int current() const { return cur_; }
    int row_height() const;
    // Closes the popup; a chosen entry becomes the selection (-1: cancelled).
    void close_popup(int chosen);

private:
    void open_popup();

    LRESULT on_add_string(WPARAM, LPARAM);
    LRESULT on_insert_string(WPARAM, LPARAM);
    LRESULT on_delete_string(WPARAM, LPARAM);
    LRESULT on_reset_content(WPARAM, LPARAM);
    LRESULT on_get_count(WPARAM, LPARAM) { return items_.count(); }
    LRESULT on_get_cur_sel(WPARAM, LPARAM) { return cur_; }
    LRESULT on_set_cur_sel(WPARAM, LPARAM);
    LRESULT on_get_lb_text(WPARAM, LPARAM);
    LRESULT on_get_lb_text_len(WPARAM, LPARAM);
    LRESULT on_find_string(WPARAM, LPARAM);
    LRESULT on_find_string_exact(WPARAM, LPARAM);
    LRESULT on_select_string(WPARAM, LPARAM);
    LRESULT on_get_item_data(WPARAM, LPARAM);
    LRESULT on_set_item_data(WPARAM, LPARAM);
    LRESULT on_show_dropdown(WPARAM, LPARAM);
    LRESULT on_get_dropped_state(WPARAM, LPARAM) { return popup_ != nullptr ? TRUE : FALSE; }
    LRESULT on_get_text(WPARAM, LPARAM);
    LRESULT on_get_text_length(WPARAM, LPARAM);
    LRESULT on_paint(WPARAM, LPARAM);
    LRESULT on_erase_background(WPARAM, LPARAM) { return 1; }
    LRESULT on_lbutton_down(WPARAM, LPARAM);
    LRESULT on_key_down(WPARAM, LPARAM);
    LRESULT on_set_focus(WPARAM, LPARAM);
    LRESULT on_kill_focus(WPARAM, LPARAM);
    LRESULT on_get_dlg_code(WPARAM, LPARAM);
    LRESULT on_enable(WPARAM, LPARAM);

    StringItems items_;
    int cur_ = -1;
    HWND popup_ = nullptr;
    bool focused_ = false;
};

}  // namespace device::controls
