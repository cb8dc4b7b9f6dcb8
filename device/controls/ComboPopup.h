// The list a drop-down combo box opens ("ComboLBox"): a topmost popup below
// the box that holds the stylus while it is open, so that a tap outside it
// closes it. It reads the entries from its combo box, which outlives it.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "device/controls/ControlWindow.h"
#include "device/shell/PopupMenu.h"

namespace device {

// The entries of the drop-down list that is open now, each with its screen
// rectangle as shown (entries scrolled out of the list have an empty one);
// false when no list is open. For pocketsim's choose.
bool open_drop_down_items(std::vector<OpenMenuItem>* items);

}  // namespace device

namespace device::controls {

class ComboBox;

class ComboPopup : public ControlWindow {
public:
    static std::unique_ptr<ComboPopup> create(HWND hwnd, const CREATESTRUCT& cs);
    static std::span<const MessageHandler<ComboPopup>> handlers();
    static std::span<const OwnedRange> owned_ranges() { return {}; }

    ComboPopup(HWND hwnd, ComboBox* combo);
    void on_destroy() override;
    // The entries with their rectangles in client coordinates as shown now.
    std::vector<OpenMenuItem> shown_items() const;
    // The entry the keys highlight: it opens on the chosen one, and Up and
    // Down move it by one (scrolling it into view), stopping at the ends.
    int highlighted() const { return hot_; }
    void step(int delta);

private:
    int rows_per_page() const;
    int index_at(POINT p) const;  // -1 outside the entries
    bool inside(POINT p) const;   // on the popup, its scroll bar included
    void update_scroll();

    LRESULT on_paint(WPARAM, LPARAM);
    LRESULT on_erase_background(WPARAM, LPARAM) { return 1; }
    LRESULT on_size(WPARAM, LPARAM);
    LRESULT on_vscroll(WPARAM, LPARAM);
    LRESULT on_lbutton_down(WPARAM, LPARAM);
    LRESULT on_mouse_move(WPARAM, LPARAM);
    LRESULT on_lbutton_up(WPARAM, LPARAM);

    ComboBox* combo_;
    int top_ = 0;
    int pressed_ = -1;  // the entry the stylus went down on
    int hot_ = -1;
    bool placed_ = false;
};

}  // namespace device::controls
