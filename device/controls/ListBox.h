// The list box ("listbox"): a column of text entries with one selection,
// kept sorted with LBS_SORT, scrolled an entry at a time; with WS_HSCROLL
// and a horizontal extent wider than the box it scrolls sideways by pixels.
#pragma once

#include <memory>
#include <span>

#include "device/controls/ControlWindow.h"
#include "device/controls/StringItems.h"

namespace device::controls {

class ListBox : public ControlWindow {
public:
    static std::unique_ptr<ListBox> create(HWND hwnd, const CREATESTRUCT& cs);
    static std::span<const MessageHandler<ListBox>> handlers();
    static std::span<const OwnedRange> owned_ranges();

    ListBox(HWND hwnd, bool sorted, bool wants_bar, bool wants_sideways_bar)
        : ControlWindow(hwnd), items_(sorted), wants_bar_(wants_bar), wants_sideways_bar_(wants_sideways_bar) {}
    void font_changed() override { changed(); }

private:
    int item_height() const;
    int rows_per_page() const;
    void update_scroll();
    bool scroll_to(int top);
    // Moves the entries sideways to show them from pixel left on; false when they did not move.
    bool scroll_across(int left);
    void ensure_visible(int index);
    void changed();
    // Selects index as the user did: repaint and LBN_SELCHANGE when it changed.
    void choose(int index);
    // The selection notifications need LBS_NOTIFY; the focus ones do not.
    void notify_parent(WORD code) const;
    int index_at(POINT p) const;  // -1 outside the entries

    LRESULT on_add_string(WPARAM, LPARAM);
    LRESULT on_insert_string(WPARAM, LPARAM);
    LRESULT on_delete_string(WPARAM, LPARAM);
    LRESULT on_reset_content(WPARAM, LPARAM);
    LRESULT on_set_cur_sel(WPARAM, LPARAM);
    LRESULT on_get_cur_sel(WPARAM, LPARAM) { return cur_; }
    LRESULT on_get_sel(WPARAM, LPARAM);
    LRESULT on_get_text(WPARAM, LPARAM);
    LRESULT on_get_text_len(WPARAM, LPARAM);
    LRESULT on_get_count(WPARAM, LPARAM) { return items_.count(); }
    LRESULT on_find_string(WPARAM, LPARAM);
    LRESULT on_find_string_exact(WPARAM, LPARAM);
    LRESULT on_select_string(WPARAM, LPARAM);
    LRESULT on_get_top_index(WPARAM, LPARAM) { return top_; }
    LRESULT on_set_top_index(WPARAM, LPARAM);
    LRESULT on_get_item_rect(WPARAM, LPARAM);
    LRESULT on_get_item_data(WPARAM, LPARAM);
    LRESULT on_set_item_data(WPARAM, LPARAM);
    LRESULT on_get_item_height(WPARAM, LPARAM) { return item_height(); }
    LRESULT on_set_item_height(WPARAM, LPARAM);
    LRESULT on_item_from_point(WPARAM, LPARAM);
    LRESULT on_paint(WPARAM, LPARAM);
    LRESULT on_erase_background(WPARAM, LPARAM) { return 1; }
    LRESULT on_size(WPARAM, LPARAM);
    LRESULT on_vscroll(WPARAM, LPARAM);
    LRESULT on_hscroll(WPARAM, LPARAM);
    LRESULT on_get_horizontal_extent(WPARAM, LPARAM) { return extent_; }
    LRESULT on_set_horizontal_extent(WPARAM, LPARAM);
    LRESULT on_lbutton_down(WPARAM, LPARAM);
    LRESULT on_key_down(WPARAM, LPARAM);
    LRESULT on_set_focus(WPARAM, LPARAM);
    LRESULT on_kill_focus(WPARAM, LPARAM);
    LRESULT on_get_dlg_code(WPARAM, LPARAM) { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
    LRESULT on_set_redraw(WPARAM, LPARAM);
    LRESULT on_enable(WPARAM, LPARAM);

    StringItems items_;
    bool wants_bar_;  // created with WS_VSCROLL: the bar shows when needed
    bool wants_sideways_bar_;  // created with WS_HSCROLL: likewise, for the extent
    int extent_ = 0;  // pixels the entries scroll across (LB_SETHORIZONTALEXTENT)
    int left_ = 0;    // pixels scrolled sideways
    int cur_ = -1;
    int top_ = 0;
    int height_ = 0;  // 0: from the font
    bool focused_ = false;
    bool redraw_ = true;
    // The last touch-down on an entry, to tell a double tap.
    int last_tap_ = -1;
    DWORD last_tap_ms_ = 0;
};

}  // namespace device::controls
