// The tool bar ("ToolbarWindow32"): a row of buttons, each an image from the
// bar's image list and an optional text, separated by gaps. A tap on an
// enabled button tells the parent with WM_COMMAND.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "device/controls/ControlWindow.h"
#include "platform/api/views.h"

namespace device::controls {

class ToolBar : public ControlWindow {
public:
    static std::unique_ptr<ToolBar> create(HWND hwnd, const CREATESTRUCT& cs);
    static std::span<const MessageHandler<ToolBar>> handlers();
    static std::span<const OwnedRange> owned_ranges();

    explicit ToolBar(HWND hwnd) : ControlWindow(hwnd) {}

private:
    struct Button {
        TBBUTTON data;
        std::u16string text;
    };

    int count() const { return static_cast<int>(buttons_.size()); }
    bool valid(int index) const { return index >= 0 && index < count(); }
    int index_of(int command) const;
    bool separator(int index) const { return (buttons_[static_cast<std::size_t>(index)].data.fsStyle & TBSTYLE_SEP) != 0; }
    // Where each button lies in the client area; hidden buttons get an empty rectangle.
    std::vector<RECT> layout() const;
    int hit(POINT p) const;
    SIZE image_size() const;
    int natural_height() const;
    // Changes the state bits of the button with that command; false when there is none.
    bool change_state(WPARAM command, BYTE bits, bool set);

    LRESULT on_add_buttons(WPARAM, LPARAM);
    LRESULT on_delete_button(WPARAM, LPARAM);
    LRESULT on_get_button(WPARAM, LPARAM);
    LRESULT on_button_count(WPARAM, LPARAM) { return count(); }
    LRESULT on_command_to_index(WPARAM wParam, LPARAM) { return index_of(static_cast<int>(wParam)); }
    LRESULT on_add_string(WPARAM, LPARAM);
    LRESULT on_get_item_rect(WPARAM, LPARAM);
    LRESULT on_button_struct_size(WPARAM, LPARAM);
    LRESULT on_set_button_size(WPARAM, LPARAM);
    LRESULT on_auto_size(WPARAM, LPARAM);
    LRESULT on_set_image_list(WPARAM, LPARAM);
    LRESULT on_get_image_list(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(images_); }
    LRESULT on_enable_button(WPARAM wParam, LPARAM lParam) { return change_state(wParam, TBSTATE_ENABLED, lParam != 0); }
    LRESULT on_check_button(WPARAM wParam, LPARAM lParam) { return change_state(wParam, TBSTATE_CHECKED, lParam != 0); }
    LRESULT on_is_enabled(WPARAM, LPARAM);
    LRESULT on_is_checked(WPARAM, LPARAM);
    LRESULT on_set_state(WPARAM, LPARAM);
    LRESULT on_get_state(WPARAM, LPARAM);
    LRESULT on_get_button_info(WPARAM, LPARAM);
    LRESULT on_set_button_info(WPARAM, LPARAM);
    LRESULT on_paint(WPARAM, LPARAM);
    LRESULT on_erase_background(WPARAM, LPARAM) { return 1; }
    LRESULT on_size(WPARAM, LPARAM);
    LRESULT on_lbutton_down(WPARAM, LPARAM);
    LRESULT on_mouse_move(WPARAM, LPARAM);
    LRESULT on_lbutton_up(WPARAM, LPARAM);
    LRESULT on_capture_changed(WPARAM, LPARAM);

    void paint_button(HDC dc, const Button& b, const RECT& r) const;
    void show_pressed(bool pressed);

    std::vector<Button> buttons_;
    std::vector<std::u16string> strings_;
    HIMAGELIST images_ = nullptr;
    SIZE button_size_{0, 0};  // 0: from the images and texts
    int pressed_ = -1;        // the button the stylus went down on
};

}  // namespace device::controls
