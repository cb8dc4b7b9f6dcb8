// The list view ("SysListView32"): items with texts per column, an image,
// a value and state bits, shown in report or list layout, scrolled a line
// (an item, or a column in list layout) at a time; in report layout columns
// wider than the view scroll sideways by pixels, the headings with them.
//
// Its members are split by concern: the item and column model with their
// messages (ListView.cpp), layout, scrolling and hit tests
// (ListViewLayout.cpp), painting (ListViewPaint.cpp), and the stylus and
// keys (ListViewInput.cpp).
#pragma once

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "device/controls/ControlWindow.h"

namespace device::controls {

class ListView : public ControlWindow {
public:
    static std::unique_ptr<ListView> create(HWND hwnd, const CREATESTRUCT& cs);
    static std::span<const MessageHandler<ListView>> handlers();
    static std::span<const OwnedRange> owned_ranges();

    explicit ListView(HWND hwnd) : ControlWindow(hwnd) {}
    void on_destroy() override;
    void font_changed() override;

private:
    struct Item {
        std::vector<std::u16string> texts;  // by sub-item; at least one
        int image = -1;
        LPARAM param = 0;
        UINT state = 0;
        int indent = 0;
    };
    struct Column {
        int fmt = LVCFMT_LEFT;
        int cx = 0;
        std::u16string text;
        int subitem = 0;
    };
    // Sizes that follow from the font, the image lists and the styles.
    struct Metrics {
        int row = 0;       // height of an item
        int header = 0;    // height of the column headings (report layout)
        int margin = 0;
        int state = 0;     // width of the state image (check box), 0 without
        int icon = 0;      // width of the item image, 0 without an image list
        int icon_height = 0;
        int state_height = 0;
        int column = 0;    // width of a column in list layout
    };
    // Where an item's parts lie, client coordinates.
    struct ItemRects {
        RECT bounds;
        RECT state;
        RECT icon;
        RECT label;
    };
    struct Press {
        bool active = false;
        int item = -1;
        bool on_state = false;
        bool was_selected = false;
    };

    // --- Model (ListView.cpp) ---
    int count() const { return static_cast<int>(items_.size()); }
    bool valid(int index) const { return index >= 0 && index < count(); }
    DWORD view() const { return style() & LVS_TYPEMASK; }
    bool list_layout() const { return view() == LVS_LIST; }
    bool checkboxes() const { return (ex_style_ & LVS_EX_CHECKBOXES) != 0; }
    const std::u16string& text_of(int index, int subitem) const;
    int sub_items() const { return std::max<int>(1, static_cast<int>(columns_.size())); }
    // Changes an item's state bits with LVN_ITEMCHANGING/CHANGED; false when
    // the parent refused or the item went away meanwhile.
    bool set_state(int index, UINT state, UINT mask);
    void select_only(int index);
    void toggle_check(int index);
    int insert_position(const std::u16string& text, int requested) const;
    void notify_item(UINT code, int index);
    void changed();  // the content changed: scroll range and picture

    LRESULT on_insert_item(WPARAM, LPARAM);
    LRESULT on_delete_item(WPARAM, LPARAM);
    LRESULT on_delete_all(WPARAM, LPARAM);
    LRESULT on_get_item(WPARAM, LPARAM);
    LRESULT on_set_item(WPARAM, LPARAM);
    LRESULT on_get_item_text(WPARAM, LPARAM);
    LRESULT on_set_item_text(WPARAM, LPARAM);
    LRESULT on_get_item_count(WPARAM, LPARAM);
    LRESULT on_set_item_count(WPARAM, LPARAM);
    LRESULT on_get_item_state(WPARAM, LPARAM);
    LRESULT on_set_item_state(WPARAM, LPARAM);
    LRESULT on_get_next_item(WPARAM, LPARAM);
    LRESULT on_get_selected_count(WPARAM, LPARAM);
    LRESULT on_get_selection_mark(WPARAM, LPARAM);
    LRESULT on_set_selection_mark(WPARAM, LPARAM);
    LRESULT on_find_item(WPARAM, LPARAM);
    LRESULT on_sort_items(WPARAM, LPARAM);
    LRESULT on_insert_column(WPARAM, LPARAM);
    LRESULT on_delete_column(WPARAM, LPARAM);
    LRESULT on_get_column(WPARAM, LPARAM);
    LRESULT on_set_column(WPARAM, LPARAM);
    LRESULT on_get_column_width(WPARAM, LPARAM);
    LRESULT on_set_column_width(WPARAM, LPARAM);
    LRESULT on_get_ex_style(WPARAM, LPARAM);
    LRESULT on_set_ex_style(WPARAM, LPARAM);
    LRESULT on_get_image_list(WPARAM, LPARAM);
    LRESULT on_set_image_list(WPARAM, LPARAM);
    LRESULT on_get_bk_color(WPARAM, LPARAM) { return static_cast<LRESULT>(bk_color_); }
    LRESULT on_set_bk_color(WPARAM, LPARAM);
    LRESULT on_get_text_color(WPARAM, LPARAM) { return static_cast<LRESULT>(text_color_); }
    LRESULT on_set_text_color(WPARAM, LPARAM);
    LRESULT on_get_text_bk_color(WPARAM, LPARAM) { return static_cast<LRESULT>(text_bk_color_); }
    LRESULT on_set_text_bk_color(WPARAM, LPARAM);
    LRESULT on_redraw_items(WPARAM, LPARAM);
    LRESULT on_get_string_width(WPARAM, LPARAM);

    // --- Layout, scrolling and hit tests (ListViewLayout.cpp) ---
    Metrics metrics() const;
    int line_height() const;
    int auto_column_width(int column, bool with_header) const;
    // The client size the view has once its own scroll bars show or hide.
    SIZE view_size(const Metrics& m) const;
    int rows_per_column(const Metrics& m) const;  // list layout
    int rows_per_page(const Metrics& m) const;    // report layout: whole rows
    int page_count(const Metrics& m) const;       // LVM_GETCOUNTPERPAGE
    void update_scroll();
    // Moves the first shown row (column) and repaints; false when it did not move.
    bool scroll_to(int first);
    // Report layout: moves the view sideways to show the columns from pixel
    // left on, and repaints; false when it did not move.
    bool scroll_across(int left);
    void ensure_visible(int index, bool partial_ok);
    int first_item() const;  // LVM_GETTOPINDEX
    ItemRects rects_of(int index, const Metrics& m) const;
    int column_left(int column) const;  // report layout, unscrolled
    int total_width(const Metrics& m) const;
    // The item under a client point (-1: none), with the LVHT_* flags and the column.
    int hit(POINT p, UINT* flags, int* subitem) const;
    void invalidate_item(int index);

    LRESULT on_size(WPARAM, LPARAM);
    LRESULT on_vscroll(WPARAM, LPARAM);
    LRESULT on_hscroll(WPARAM, LPARAM);
    LRESULT on_scroll(WPARAM, LPARAM);
    LRESULT on_ensure_visible(WPARAM, LPARAM);
    LRESULT on_get_top_index(WPARAM, LPARAM);
    LRESULT on_get_count_per_page(WPARAM, LPARAM);
    LRESULT on_get_item_rect(WPARAM, LPARAM);
    LRESULT on_get_subitem_rect(WPARAM, LPARAM);
    LRESULT on_hit_test(WPARAM, LPARAM);
    LRESULT on_subitem_hit_test(WPARAM, LPARAM);

    // --- Painting (ListViewPaint.cpp) ---
    LRESULT on_paint(WPARAM, LPARAM);
    LRESULT on_erase_background(WPARAM, LPARAM) { return 1; }
    void paint_headers(HDC dc, const Metrics& m, const RECT& client) const;
    void paint_item(HDC dc, int index, const Metrics& m) const;

    // --- Stylus and keys (ListViewInput.cpp) ---
    LRESULT on_lbutton_down(WPARAM, LPARAM);
    LRESULT on_lbutton_up(WPARAM, LPARAM);
    LRESULT on_key_down(WPARAM, LPARAM);
    LRESULT on_set_focus(WPARAM, LPARAM);
    LRESULT on_kill_focus(WPARAM, LPARAM);
    LRESULT on_get_dlg_code(WPARAM, LPARAM) { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
    LRESULT on_set_redraw(WPARAM, LPARAM);
    LRESULT on_capture_changed(WPARAM, LPARAM);
    void move_focus(int delta);
    void activate(int index, POINT at, int subitem);

    std::vector<Item> items_;
    std::vector<Column> columns_;
    DWORD ex_style_ = 0;
    HIMAGELIST images_[3] = {};  // by LVSIL_*
    HIMAGELIST icon_list() const;
    int first_ = 0;              // first shown row (report) or column (list)
    int left_ = 0;               // report layout: pixels scrolled sideways
    int mark_ = -1;
    int list_column_width_ = 0;  // list layout, 0: from the labels
    COLORREF bk_color_;
    COLORREF text_color_;
    COLORREF text_bk_color_;
    bool focused_ = false;
    bool redraw_ = true;
    mutable int line_height_ = 0;        // measured on first use after a font change
    mutable int label_width_ = -1;       // widest label, for list layout; -1: measure again
    Press press_;
};

}  // namespace device::controls
