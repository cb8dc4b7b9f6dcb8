#include "device/core/Input.h"

#include "device/core/WindowManager.h"

namespace device {

void inject_touch(Touch kind, int x, int y) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    HWND target = nullptr;
    HWND activate = nullptr;
    {
        Lock lk(dev.mu);
        (void)self;
        dev.last_touch = ce::POINT{x, y};
        dev.touch_trail.add(kind, dev.last_touch);
        Window* w = dev.capture != nullptr ? dev.capture : hit_test(dev, ce::POINT{x, y});
        if (w == nullptr) return;
        Window* root = root_of(w);
        // A disabled top-level window (the owner of a modal dialog) swallows the touch.
        if (dev.capture == nullptr && (root->style & ce::WS_DISABLED)) return;
        if (kind == Touch::Down && root != dev.active && activatable(root)) activate = root->handle;
        target = w->handle;
    }
    if (activate != nullptr) activate_window(activate, ce::WA_CLICKACTIVE);
    Lock lk(dev.mu);
    Window* w = dev.capture != nullptr ? dev.capture : dev.window(target);
    if (w == nullptr) return;
    ce::POINT o = client_origin(w);
    // Client coordinates go into 16-bit halves: a point left of or above the
    // window becomes a large unsigned value, as on the device.
    ce::LPARAM l = ce::MAKELPARAM(static_cast<ce::WORD>(x - o.x), static_cast<ce::WORD>(y - o.y));
    ce::UINT msg = kind == Touch::Down ? ce::WM_LBUTTONDOWN
                   : kind == Touch::Move ? ce::WM_MOUSEMOVE
                                         : ce::WM_LBUTTONUP;
    if (kind == Touch::Down) {
        dev.touch_down = true;
        dev.swallow_release = false;
    }
    if (kind == Touch::Up) {
        dev.touch_down = false;
        if (dev.swallow_release) {
            dev.swallow_release = false;
            return;
        }
    }
    ce::WPARAM buttons = kind != Touch::Up && dev.touch_down ? ce::MK_LBUTTON : 0;
    w->thread->input.push_back(
        ce::MSG{w->handle, msg, buttons, l, static_cast<DWORD>(dev.now_ms()), dev.last_touch});
    if (w->thread->wait == Wait::Queue) dev.wake(w->thread);
}

namespace {

// Where keys go: the open popup menu, else the focus window, else the
// foreground window; mu held.
Window* key_target(Device& dev) {
    if (Window* menu = dev.window(dev.menu_keys)) return menu;
    return dev.focus != nullptr ? dev.focus : dev.active;
}

void queue_input(Device& dev, Window* w, std::initializer_list<ce::MSG> messages) {
    for (const ce::MSG& m : messages) w->thread->input.push_back(m);
    if (w->thread->wait == Wait::Queue) dev.wake(w->thread);
}

}  // namespace

// A key's release carries the previous-state and transition bits.
constexpr std::uint32_t kKeyUpBits = 1u | (1u << 30) | (1u << 31);

void inject_key(ce::UINT vk) {
    Device& dev = Device::get();
    require_self();
    Lock lk(dev.mu);
    Window* w = key_target(dev);
    if (w == nullptr) return;
    auto now = static_cast<DWORD>(dev.now_ms());
    queue_input(dev, w, {ce::MSG{w->handle, ce::WM_KEYDOWN, vk, 1, now, dev.last_touch},
                         ce::MSG{w->handle, ce::WM_KEYUP, vk, static_cast<ce::LPARAM>(kKeyUpBits), now, dev.last_touch}});
}

void inject_char(char16_t c) {
    Device& dev = Device::get();
    require_self();
    Lock lk(dev.mu);
    Window* w = key_target(dev);
    if (w == nullptr) return;
    queue_input(dev, w, {ce::MSG{w->handle, ce::WM_CHAR, c, 1, static_cast<DWORD>(dev.now_ms()), dev.last_touch}});
}

void inject_keystroke(ce::UINT vk, char16_t c) {
    Device& dev = Device::get();
    require_self();
    Lock lk(dev.mu);
    Window* w = key_target(dev);
    if (w == nullptr) return;
    auto now = static_cast<DWORD>(dev.now_ms());
    queue_input(dev, w, {ce::MSG{w->handle, ce::WM_KEYDOWN, vk, 1, now, dev.last_touch},
                         ce::MSG{w->handle, ce::WM_CHAR, c, 1, now, dev.last_touch},
                         ce::MSG{w->handle, ce::WM_KEYUP, vk, static_cast<ce::LPARAM>(kKeyUpBits), now, dev.last_touch}});
}

}  // namespace device

namespace device {

void rotate_screen() {
    Device& dev = Device::get();
    require_self();
    std::vector<HWND> toplevels;
    {
        Lock lk(dev.mu);
        std::swap(dev.config.screen_width, dev.config.screen_height);
        dev.touch_trail.clear();  // its points lie on the screen as it was
        dev.work_area = ce::RECT{0, 0, dev.config.screen_width, dev.config.screen_height};
        for (Window* w : dev.toplevels) toplevels.push_back(w->handle);
    }
    for (HWND h : toplevels) ce::SendMessage(h, ce::WM_SETTINGCHANGE, ce::SETTINGCHANGE_RESET, 0);
}

}  // namespace device
