// The tree view ("SysTreeView32"): items under items, each with a text, an
// image for normal and selected, a value and state bits; expanded items show
// their children below them. The rows shown scroll a line at a time; rows
// wider than the view scroll sideways by pixels.
//
// Members are split by concern: the item model and its messages
// (TreeView.cpp), rows, scrolling, hit tests and painting
// (TreeViewRows.cpp), and the stylus and keys (TreeViewInput.cpp).
#pragma once

#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "device/controls/ControlWindow.h"

namespace device::controls {

class TreeView : public ControlWindow {
public:
    static std::unique_ptr<TreeView> create(HWND hwnd, const CREATESTRUCT& cs);
    static std::span<const MessageHandler<TreeView>> handlers();
    static std::span<const OwnedRange> owned_ranges();

    explicit TreeView(HWND hwnd) : ControlWindow(hwnd) {}
    void font_changed() override;

private:
    struct Node {
        std::uintptr_t id = 0;
        Node* parent = nullptr;
        std::vector<Node*> children;
        std::u16string text;
        int image = 0;
        int selected_image = 0;
        int children_flag = 0;  // cChildren: 0, 1 or I_CHILDRENCALLBACK
        LPARAM param = 0;
        UINT state = 0;
    };
    struct Metrics {
        int row = 0;
        int indent = 0;
        int margin = 0;
        int icon = 0;
        int icon_height = 0;
        int state = 0;  // width of a state image, 0 without a state image list
    };
    // Where a row's parts lie, client coordinates.
    struct RowRects {
        RECT row;
        int button_x = 0;  // centre of the +/- button
        RECT state;
        RECT icon;
        RECT label;
    };

    // --- Model (TreeView.cpp) ---
    Node* node(HTREEITEM item) const;
    static HTREEITEM handle(const Node* n) {
        return n != nullptr ? reinterpret_cast<HTREEITEM>(n->id) : nullptr;
    }
    bool is_root(const Node* n) const { return n == &root_; }
    int level(const Node* n) const;
    bool has_children(Node* n);  // asks the parent for I_CHILDRENCALLBACK
    bool within(const Node* n, const Node* ancestor) const;  // n is ancestor or below it
    TVITEM describe(const Node* n) const;
    // Expands, collapses or toggles (TVE_*); the user's requests always
    // notify, TVM_EXPAND only until the item was first expanded.
    bool expand(Node* n, UINT code, bool by_user);
    // Makes n the selection with TVN_SELCHANGING/CHANGED; false when refused.
    bool select(Node* n, UINT action);
    void erase(Node* n);
    void changed();  // the rows changed: scroll range and picture

    LRESULT on_insert_item(WPARAM, LPARAM);
    LRESULT on_delete_item(WPARAM, LPARAM);
    LRESULT on_expand(WPARAM, LPARAM);
    LRESULT on_get_item(WPARAM, LPARAM);
    LRESULT on_set_item(WPARAM, LPARAM);
    LRESULT on_get_item_state(WPARAM, LPARAM);
    LRESULT on_get_count(WPARAM, LPARAM) { return static_cast<LRESULT>(nodes_.size()); }
    LRESULT on_get_next_item(WPARAM, LPARAM);
    LRESULT on_select_item(WPARAM, LPARAM);
    LRESULT on_ensure_visible(WPARAM, LPARAM);
    LRESULT on_sort_children(WPARAM, LPARAM);
    LRESULT on_get_image_list(WPARAM, LPARAM);
    LRESULT on_set_image_list(WPARAM, LPARAM);
    LRESULT on_get_indent(WPARAM, LPARAM);
    LRESULT on_set_indent(WPARAM, LPARAM);
    LRESULT on_get_item_height(WPARAM, LPARAM);
    LRESULT on_set_item_height(WPARAM, LPARAM);
    LRESULT on_get_bk_color(WPARAM, LPARAM) { return static_cast<LRESULT>(bk_color_); }
    LRESULT on_set_bk_color(WPARAM, LPARAM);
    LRESULT on_get_text_color(WPARAM, LPARAM) { return static_cast<LRESULT>(text_color_); }
    LRESULT on_set_text_color(WPARAM, LPARAM);

    // --- Rows, scrolling, hit tests, painting (TreeViewRows.cpp) ---
    const std::vector<Node*>& rows() const;
    int row_of(const Node* n) const;  // -1 when not shown (a collapsed ancestor)
    Metrics metrics() const;
    int rows_per_page(const Metrics& m) const;
    // Measures the label with the DC given, else with a DC of its own.
    RowRects rects_of(const Node* n, int row, const Metrics& m, HDC measuring = nullptr) const;
    bool shows_button(const Node* n) const;
    // The right end of the widest row shown, unscrolled.
    int content_width(const Metrics& m) const;
    void update_scroll();
    bool scroll_to(int first);
    // Moves the view sideways to show the rows from pixel left on; false when it did not move.
    bool scroll_across(int left);
    bool ensure_visible(Node* n);  // true when it had to expand an ancestor
    Node* hit(POINT p, UINT* flags) const;
    void paint_row(HDC dc, const Node* n, int row, const Metrics& m) const;

    LRESULT on_paint(WPARAM, LPARAM);
    LRESULT on_erase_background(WPARAM, LPARAM) { return 1; }
    LRESULT on_size(WPARAM, LPARAM);
    LRESULT on_vscroll(WPARAM, LPARAM);
    LRESULT on_hscroll(WPARAM, LPARAM);
    LRESULT on_hit_test(WPARAM, LPARAM);
    LRESULT on_get_item_rect(WPARAM, LPARAM);
    LRESULT on_get_visible_count(WPARAM, LPARAM);

    // --- Stylus and keys (TreeViewInput.cpp) ---
    LRESULT on_lbutton_down(WPARAM, LPARAM);
    LRESULT on_lbutton_up(WPARAM, LPARAM);
    LRESULT on_capture_changed(WPARAM, LPARAM);
    LRESULT on_key_down(WPARAM, LPARAM);
    LRESULT on_set_focus(WPARAM, LPARAM);
    LRESULT on_kill_focus(WPARAM, LPARAM);
    LRESULT on_get_dlg_code(WPARAM, LPARAM) { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
    LRESULT on_set_redraw(WPARAM, LPARAM);

    Node root_;  // holds the top-level items; never shown
    std::unordered_map<std::uintptr_t, std::unique_ptr<Node>> nodes_;
    Node* caret_ = nullptr;
    mutable std::vector<Node*> rows_;
    mutable bool rows_stale_ = true;
    int first_ = 0;  // first row shown
    int left_ = 0;   // pixels scrolled sideways
    mutable int content_width_ = -1;  // -1: measure again
    HIMAGELIST normal_images_ = nullptr;
    HIMAGELIST state_images_ = nullptr;
    int indent_ = 0;       // 0: from the images
    int item_height_ = 0;  // 0: from the font and the images
    COLORREF bk_color_ = 0;
    COLORREF text_color_ = 0;
    bool focused_ = false;
    bool redraw_ = true;
    bool pressed_ = false;
    mutable int line_height_ = 0;
    // The last tap on an item, to tell a double tap.
    std::uintptr_t last_tap_ = 0;
    DWORD last_tap_ms_ = 0;
};

}  // namespace device::controls
