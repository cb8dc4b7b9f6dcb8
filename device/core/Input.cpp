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

void inject_key(ce::UINT vk) {
    Device& dev = Device::get();
    require_self();
    Lock lk(dev.mu);
    Window* w = dev.focus != nullptr ? dev.focus : dev.active;
    if (w == nullptr) return;
    auto now = static_cast<DWORD>(dev.now_ms());
    ce::LPARAM down = 1;
    ce::LPARAM up = 1 | (1L << 30) | (1L << 31);
    w->thread->input.push_back(ce::MSG{w->handle, ce::WM_KEYDOWN, vk, down, now, dev.last_touch});
    w->thread->input.push_back(
        ce::MSG{w->handle, ce::WM_KEYUP, vk, static_cast<ce::LPARAM>(static_cast<std::uint32_t>(up)),
                now, dev.last_touch});
    if (w->thread->wait == Wait::Queue) dev.wake(w->thread);
}

namespace {

// A thread that never translates its keys keeps no more than this many
// characters waiting for TranslateMessage.
constexpr std::size_t kMaxTypedKeys = 64;

ce::UINT key_of(char16_t c) {
    if (c >= u'a' && c <= u'z') return static_cast<ce::UINT>(c - u'a' + 'A');
    if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) return c;
    return c == u' ' ? ce::VK_SPACE : 0;
}

}  // namespace

void inject_text(char16_t c) {
    Device& dev = Device::get();
    require_self();
    Lock lk(dev.mu);
    Window* w = dev.focus != nullptr ? dev.focus : dev.active;
    if (w == nullptr) return;
    const auto now = static_cast<DWORD>(dev.now_ms());
    const ce::UINT vk = key_of(c);
    auto& typed = w->thread->typed_keys;
    if (typed.size() == kMaxTypedKeys) typed.erase(typed.begin());
    typed.push_back(DeviceThread::TypedKey{w->handle, vk, now, c});
    const ce::LPARAM up = static_cast<ce::LPARAM>(static_cast<std::uint32_t>(1 | (1L << 30) | (1L << 31)));
    w->thread->input.push_back(ce::MSG{w->handle, ce::WM_KEYDOWN, vk, 1, now, dev.last_touch});
    w->thread->input.push_back(ce::MSG{w->handle, ce::WM_KEYUP, vk, up, now, dev.last_touch});
    if (w->thread->wait == Wait::Queue) dev.wake(w->thread);
}

void inject_char(char16_t c) {
    Device& dev = Device::get();
    require_self();
    Lock lk(dev.mu);
    Window* w = dev.focus != nullptr ? dev.focus : dev.active;
    if (w == nullptr) return;
    w->thread->input.push_back(
        ce::MSG{w->handle, ce::WM_CHAR, c, 1, static_cast<DWORD>(dev.now_ms()), dev.last_touch});
    if (w->thread->wait == Wait::Queue) dev.wake(w->thread);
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
