#include "device/core/Input.h"

#include <algorithm>

#include "device/core/ScrollBars.h"
#include "device/core/WindowManager.h"

namespace device {

namespace {

constexpr ce::UINT kNonclientMessages[] = {kNonclientDown, kNonclientMove, kNonclientUp};  // by Touch
constexpr ce::UINT kClientMessages[] = {ce::WM_LBUTTONDOWN, ce::WM_MOUSEMOVE, ce::WM_LBUTTONUP};

// A touch in the window's nonclient area, for the window manager to handle
// on the window's thread; mu held.
void queue_nonclient(Device& dev, Window* w, Touch kind, ce::POINT p) {
    queue_stylus(dev, w->thread,
                 ce::MSG{w->handle, kNonclientMessages[static_cast<int>(kind)], 0,
                         ce::MAKELPARAM(static_cast<ce::WORD>(p.x), static_cast<ce::WORD>(p.y)),
                         static_cast<DWORD>(dev.now_ms()), p});
}

}  // namespace

void inject_touch(Touch kind, int x, int y) {
    Device& dev = Device::get();
    require_self();
    const ce::POINT at{x, y};
    HWND target = nullptr;
    HWND activate = nullptr;
    {
        Lock lk(dev.mu);
        dev.last_touch = at;
        dev.touch_trail.add(kind, dev.last_touch);
        // A touch that went down in a window's nonclient area stays with the
        // window manager until it rises, wherever it goes meanwhile.
        if (kind != Touch::Down && dev.nonclient_press != nullptr) {
            if (Window* nc = dev.window(dev.nonclient_press)) queue_nonclient(dev, nc, kind, at);
            if (kind == Touch::Up) {
                dev.nonclient_press = nullptr;
                dev.touch_down = false;
            }
            return;
        }
        dev.nonclient_press = nullptr;
        Window* w = dev.capture != nullptr ? dev.capture : hit_test(dev, at);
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
    if (kind == Touch::Down) {
        dev.touch_down = true;
        dev.swallow_release = false;
        // The scroll bars and the border are the window manager's: the
        // window's procedure never hears a press there. A window holding the
        // capture gets every touch in its client coordinates instead.
        if (dev.capture == nullptr && !in_client_area(w, at)) {
            dev.nonclient_press = w->handle;
            queue_nonclient(dev, w, kind, at);
            return;
        }
    }
    if (kind == Touch::Up) {
        dev.touch_down = false;
        if (dev.swallow_release) {
            dev.swallow_release = false;
            return;
        }
    }
    // A move or release over a window's scroll bars or border belongs to no
    // press there: the window manager has nothing to track, and the window
    // hears no client message.
    if (dev.capture == nullptr && !in_client_area(w, at)) return;
    ce::POINT o = client_origin(w);
    // Client coordinates go into 16-bit halves: a point left of or above the
    // window becomes a large unsigned value, as on the device.
    ce::LPARAM l = ce::MAKELPARAM(static_cast<ce::WORD>(x - o.x), static_cast<ce::WORD>(y - o.y));
    ce::WPARAM buttons = kind != Touch::Up && dev.touch_down ? ce::MK_LBUTTON : 0;
    queue_stylus(dev, w->thread,
                 ce::MSG{w->handle, kClientMessages[static_cast<int>(kind)], buttons, l, static_cast<DWORD>(dev.now_ms()), at});
}

namespace {

bool same_message(const ce::MSG& a, const ce::MSG& b) {
    return a.hwnd == b.hwnd && a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam &&
           a.time == b.time && a.pt.x == b.pt.x && a.pt.y == b.pt.y;
}

}  // namespace

// A move that finds the thread's last unread input a move of the same window
// takes its place: the latest position wins, and the one it replaces joins
// the merged message's dropped points.
void queue_stylus(Device& dev, DeviceThread* t, const ce::MSG& m) {
    if ((m.message == ce::WM_MOUSEMOVE || m.message == kNonclientMove) && !t->input.empty()) {
        ce::MSG& last = t->input.at(t->input.size() - 1);
        if (last.message == m.message && last.hwnd == m.hwnd && last.wParam == m.wParam) {
            if (t->merged_moves.empty() || !same_message(t->merged_moves.back().msg, last))
                t->merged_moves.push_back(MergedMove{last, {}});
            MergedMove& merged = t->merged_moves.back();
            merged.dropped.push_back(last.pt);
            last = m;
            merged.msg = m;
            return;
        }
    }
    t->input.push_back(m);
    if (t->wait == Wait::Queue) dev.wake(t);
}

void took_input(DeviceThread* t, const ce::MSG& m) {
    if (m.message == ce::WM_MOUSEMOVE || m.message == ce::WM_LBUTTONDOWN) {
        t->stylus_path.clear();
        auto merged = std::find_if(t->merged_moves.begin(), t->merged_moves.end(),
                                   [&](const MergedMove& mm) { return same_message(mm.msg, m); });
        if (merged != t->merged_moves.end()) {
            t->stylus_path = merged->dropped;
            t->merged_moves.erase(merged);
        }
        t->stylus_path.push_back(m.pt);
    }
    // Records of messages taken some other way end with the queue.
    if (t->input.empty()) t->merged_moves.clear();
}

namespace {

void queue_input(Device& dev, Window* w, std::initializer_list<ce::MSG> messages) {
    for (const ce::MSG& m : messages) w->thread->input.push_back(m);
    if (w->thread->wait == Wait::Queue) dev.wake(w->thread);
}

// A thread that never translates its keys keeps no more than this many
// characters waiting for TranslateMessage.
constexpr std::size_t kMaxTypedKeys = 64;

ce::UINT key_of(char16_t c) {
    if (c >= u'a' && c <= u'z') return static_cast<ce::UINT>(c - u'a' + 'A');
    if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) return c;
    return c == u' ' ? ce::VK_SPACE : 0;
}

}  // namespace

// A key's release carries the previous-state and transition bits.
constexpr std::uint32_t kKeyUpBits = 1u | (1u << 30) | (1u << 31);

void inject_key(ce::UINT vk) { inject_keystroke(vk, 0); }

void inject_text(char16_t c) { inject_keystroke(key_of(c), c); }

void inject_char(char16_t c) {
    Device& dev = Device::get();
    require_self();
    Lock lk(dev.mu);
    Window* w = key_window(dev);
    if (w == nullptr) return;
    queue_input(dev, w, {ce::MSG{w->handle, ce::WM_CHAR, c, 1, static_cast<DWORD>(dev.now_ms()), dev.last_touch}});
}

void inject_keystroke(ce::UINT vk, char16_t c) {
    Device& dev = Device::get();
    require_self();
    Lock lk(dev.mu);
    Window* w = key_window(dev);
    if (w == nullptr) return;
    auto now = static_cast<DWORD>(dev.now_ms());
    if (c != 0) {
        auto& typed = w->thread->typed_keys;
        if (typed.size() == kMaxTypedKeys) typed.erase(typed.begin());
        typed.push_back(DeviceThread::TypedKey{w->handle, vk, now, c});
    }
    queue_input(dev, w,
                {ce::MSG{w->handle, ce::WM_KEYDOWN, vk, 1, now, dev.last_touch},
                 ce::MSG{w->handle, ce::WM_KEYUP, vk, static_cast<ce::LPARAM>(kKeyUpBits), now, dev.last_touch}});
}

}  // namespace device

using namespace device;

namespace ce {

BOOL GetMouseMovePoints(POINT* points, UINT capacity, UINT* retrieved) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    if (points == nullptr || retrieved == nullptr) {
        self->last_error = ERROR_INVALID_PARAMETER;
        return FALSE;
    }
    const std::vector<POINT>& path = self->stylus_path;
    *retrieved = static_cast<UINT>(path.size());
    if (path.size() > capacity) {
        self->last_error = ERROR_INSUFFICIENT_BUFFER;
        return FALSE;
    }
    // Quarter pixels: the platform hands these out finer than the screen.
    for (std::size_t i = 0; i < path.size(); ++i) points[i] = POINT{path[i].x * 4, path[i].y * 4};
    return TRUE;
}

}  // namespace ce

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
