// The soft-key bar ("MS_SOFTKEY_CE_1.0"): two keys side by side, each a text
// and a command; a tap on a key posts its command to the bar's parent or
// owner.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "device/controls/ControlWindow.h"
#include "platform/api/views.h"

namespace device::controls {

class SoftKeyBar : public ControlWindow {
public:
    static std::unique_ptr<SoftKeyBar> create(HWND hwnd, const CREATESTRUCT& cs);
    static std::span<const MessageHandler<SoftKeyBar>> handlers();
    static std::span<const OwnedRange> owned_ranges();

    explicit SoftKeyBar(HWND hwnd);
    ~SoftKeyBar() override;
    SoftKeyBar(const SoftKeyBar&) = delete;
    SoftKeyBar& operator=(const SoftKeyBar&) = delete;

private:
    struct Key {
        std::u16string text;
        UINT command = 0;
    };

    void set_key(WPARAM which, const SOFTKEY_TEMPLATE& key);
    // The key under a client point: SKB_LEFT, SKB_RIGHT, or -1 on the gap between them.
    int hit(POINT p) const;
    RECT key_rect(int which) const;

    LRESULT on_set_key(WPARAM, LPARAM);
    LRESULT on_get_key(WPARAM, LPARAM);
    LRESULT on_paint(WPARAM, LPARAM);
    LRESULT on_erase_background(WPARAM, LPARAM) { return 1; }
    LRESULT on_lbutton_down(WPARAM, LPARAM);
    LRESULT on_mouse_move(WPARAM, LPARAM);
    LRESULT on_lbutton_up(WPARAM, LPARAM);
    LRESULT on_capture_changed(WPARAM, LPARAM);

    Key keys_[2];
    int pressed_ = -1;   // the key the stylus went down on
    bool inside_ = false;  // and whether it is still over it
    HFONT bold_ = nullptr;
};

}  // namespace device::controls
