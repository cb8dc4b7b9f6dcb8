// Foreground and activation, keyboard focus and stylus capture.
#include "device/core/WindowManager.h"

using namespace device;

namespace device {

namespace {

struct ActivationChange {
    HWND old_active = nullptr;
    HWND old_focus = nullptr;
    HWND root = nullptr;
};

// Makes r (null: none) the active window and tells the task bar's watcher;
// mu held. The messages to the windows are the caller's to deliver.
ActivationChange set_active_locked(Device& dev, Window* r) {
    ActivationChange c;
    c.old_active = dev.active != nullptr ? dev.active->handle : nullptr;
    if (dev.focus != nullptr && dev.active != nullptr && root_of(dev.focus) == dev.active) {
        c.old_focus = dev.focus->handle;
        dev.focus = nullptr;
    }
    dev.active = r;
    c.root = r != nullptr ? r->handle : nullptr;
    if (Window* watcher = dev.window(dev.foreground_watcher)) {
        watcher->thread->posted.push_back(ce::MSG{watcher->handle, dev.foreground_message,
                                                  reinterpret_cast<ce::WPARAM>(c.root), 0,
                                                  static_cast<DWORD>(dev.now_ms()), dev.last_touch});
        if (watcher->thread->wait == Wait::Queue) dev.wake(watcher->thread);
    }
    return c;
}

}  // namespace

// The window losing activation hears WA_INACTIVE first, then its focus is
// taken away, then the new window hears how it was activated. Each message
// runs on the window's own thread.
void activate_window(HWND hwnd, ce::WORD how) {
    Device& dev = Device::get();
    ActivationChange c;
    {
        Lock lk(dev.mu);
        Window* w = hwnd != nullptr ? dev.window(hwnd) : nullptr;
        Window* r = w != nullptr ? root_of(w) : nullptr;
        if (r != nullptr) bring_to_top(dev, r);
        if (r == dev.active) return;
        c = set_active_locked(dev, r);
    }
    if (c.old_active != nullptr)
        ce::SendMessage(c.old_active, ce::WM_ACTIVATE, ce::MAKEWPARAM(ce::WA_INACTIVE, 0),
                        reinterpret_cast<ce::LPARAM>(c.root));
    if (c.old_focus != nullptr)
        ce::SendMessage(c.old_focus, ce::WM_KILLFOCUS, 0, 0);
    if (c.root != nullptr)
        ce::SendMessage(c.root, ce::WM_ACTIVATE, ce::MAKEWPARAM(how, 0),
                        reinterpret_cast<ce::LPARAM>(c.old_active));
}

void activate_after_loss(Device& dev, const DeviceThread* dying) {
    if (dev.active != nullptr) return;
    Window* next = nullptr;
    for (Window* t : dev.toplevels) {
        if (t->thread == dying || t->thread->aborting || !activatable(t)) continue;
        next = t;
        break;
    }
    set_active_locked(dev, next);
    if (next != nullptr)
        send_from_system(dev, next, ce::WM_ACTIVATE, ce::MAKEWPARAM(ce::WA_ACTIVE, 0), 0);
}

}  // namespace device

namespace ce {

HWND GetForegroundWindow() {
    Device& dev = Device::get();
    Lock lk(dev.mu);
    return dev.active != nullptr ? dev.active->handle : nullptr;
}

BOOL SetForegroundWindow(HWND hwnd) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    {
        Lock lk(dev.mu);
        Window* w = dev.window_or_error(hwnd, self);
        if (w == nullptr) return FALSE;
        Window* r = root_of(w);
        if (!(r->style & WS_VISIBLE) || (r->style & WS_DISABLED)) return FALSE;
    }
    activate_window(hwnd, WA_ACTIVE);
    return TRUE;
}

HWND GetActiveWindow() { return GetForegroundWindow(); }

HWND SetActiveWindow(HWND hwnd) {
    HWND old = GetForegroundWindow();
    if (!SetForegroundWindow(hwnd)) return nullptr;
    return old;
}

HWND GetFocus() {
    Device& dev = Device::get();
    Lock lk(dev.mu);
    return dev.focus != nullptr ? dev.focus->handle : nullptr;
}

HWND SetFocus(HWND hwnd) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    HWND old = nullptr;
    bool needs_activation = false;
    {
        Lock lk(dev.mu);
        Window* w = nullptr;
        if (hwnd != nullptr && (w = dev.window_or_error(hwnd, self)) == nullptr) return nullptr;
        old = dev.focus != nullptr ? dev.focus->handle : nullptr;
        if (w == dev.focus) return old;
        if (w != nullptr && (w->style & WS_DISABLED)) return nullptr;
        needs_activation = w != nullptr && root_of(w) != dev.active;
        // Only the thread in front may move the activation with the focus: a
        // program that has lost the front meanwhile (its WM_ACTIVATE came
        // late) cannot take it back, so two programs never pull the front
        // back and forth between them.
        if (needs_activation && dev.active != nullptr && dev.active->thread != self) {
            self->last_error = ERROR_ACCESS_DENIED;
            return nullptr;
        }
    }
    if (needs_activation) activate_window(hwnd, WA_ACTIVE);
    {
        Lock lk(dev.mu);
        Window* w = dev.window(hwnd);
        old = dev.focus != nullptr ? dev.focus->handle : nullptr;
        if (w == dev.focus) return old;
        dev.focus = w;
    }
    if (old != nullptr) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (hwnd != nullptr) SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND GetCapture() {
    Device& dev = Device::get();
    Lock lk(dev.mu);
    return dev.capture != nullptr ? dev.capture->handle : nullptr;
}

HWND SetCapture(HWND hwnd) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    HWND old;
    {
        Lock lk(dev.mu);
        Window* w = dev.window_or_error(hwnd, self);
        if (w == nullptr) return nullptr;
        old = dev.capture != nullptr ? dev.capture->handle : nullptr;
        dev.capture = w;
    }
    if (old != nullptr && old != hwnd)
        SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}

// Only the thread that holds the capture can release it.
BOOL ReleaseCapture() {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    HWND old;
    {
        Lock lk(dev.mu);
        if (dev.capture != nullptr && dev.capture->thread != self) {
            self->last_error = ERROR_ACCESS_DENIED;
            return FALSE;
        }
        old = dev.capture != nullptr ? dev.capture->handle : nullptr;
        dev.capture = nullptr;
    }
    if (old != nullptr) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

}  // namespace ce
