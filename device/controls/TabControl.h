// The tab control ("SysTabControl32"): a row of tabs along the top or the
// bottom edge; a tap selects a tab after asking the parent.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "device/controls/ControlWindow.h"
#include "platform/api/propsheet.h"

namespace device::controls {

class TabControl : public ControlWindow {
public:
    static std::unique_ptr<TabControl> create(HWND hwnd, const CREATESTRUCT& cs);
    static std::span<const MessageHandler<TabControl>> handlers();
    static std::span<const OwnedRange> owned_ranges();

    explicit TabControl(HWND hwnd) : ControlWindow(hwnd) {}

private:
    struct Tab {
        std::u16string text;
        LPARAM param = 0;
    };

    bool at_bottom() const { return (style() & TCS_BOTTOM) != 0; }
    int count() const { return static_cast<int>(tabs_.size()); }
    bool valid(int index) const { return index >= 0 && index < count(); }
    // The height of the row of tabs.
    int row_height() const;
    // Every tab's rectangle in client coordinates, in order.
    std::vector<RECT> tab_rects() const;
    int hit(POINT p) const;
    bool set_item(Tab& tab, const TCITEM& item);
    // Asks the parent, selects and tells it; false when the parent refused.
    bool select_by_user(int index);

    LRESULT on_get_item_count(WPARAM, LPARAM) { return count(); }
    LRESULT on_insert_item(WPARAM, LPARAM);
    LRESULT on_set_item(WPARAM, LPARAM);
    LRESULT on_get_item(WPARAM, LPARAM);
    LRESULT on_delete_item(WPARAM, LPARAM);
    LRESULT on_delete_all_items(WPARAM, LPARAM);
    LRESULT on_get_item_rect(WPARAM, LPARAM);
    LRESULT on_get_cur_sel(WPARAM, LPARAM) { return cur_; }
    LRESULT on_set_cur_sel(WPARAM, LPARAM);
    LRESULT on_hit_test(WPARAM, LPARAM);
    LRESULT on_adjust_rect(WPARAM, LPARAM);
    LRESULT on_paint(WPARAM, LPARAM);
    LRESULT on_erase_background(WPARAM, LPARAM) { return 1; }
    LRESULT on_lbutton_down(WPARAM, LPARAM);
    LRESULT on_lbutton_up(WPARAM, LPARAM);
    LRESULT on_size(WPARAM, LPARAM);

    std::vector<Tab> tabs_;
    int cur_ = -1;
    int pressed_ = -1;  // the tab the stylus went down on
};

}  // namespace device::controls
