// Foreground and activation, keyboard focus and stylus capture.
//
// The foreground window is the device's; the focus is each thread's own, as
// the platform keeps it per thread: GetFocus, GetActiveWindow and GetCapture
// answer for the calling thread, and SetFocus and SetActiveWindow act only
// on the caller's own windows.
#include <vector>

#include "device/core/Input.h"
#include "device/core/WindowManager.h"

using namespace device;

namespace device {

namespace {

// One activation message, to be delivered once the lock is released.
struct Delivery {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    bool drops_focus = false;  // see SentMessage::drops_focus
};

// WM_ACTIVATE names the other window only when it belongs to the same
// process; a window of another process is none of the program's business.
LPARAM partner(const Window* self, const Window* other) {
    return other != nullptr && other->process == self->process ? reinterpret_cast<LPARAM>(other->handle) : 0;
}

// Makes r (null: none) the active window and tells the task bar's watcher;
// mu held. The messages to the windows are the caller's to deliver.
void set_active_locked(Device& dev, Window* r) {
    dev.active = r;
    if (Window* watcher = dev.window(dev.foreground_watcher)) {
        watcher->thread->posted.push_back(ce::MSG{watcher->handle, dev.foreground_message,
                                                  reinterpret_cast<ce::WPARAM>(r != nullptr ? r->handle : nullptr), 0,
                                                  static_cast<DWORD>(dev.now_ms()), dev.last_touch});
        if (watcher->thread->wait == Wait::Queue) dev.wake(watcher->thread);
    }
}

}  // namespace

Window* key_window(Device& dev) {
    if (Window* menu = dev.window(dev.menu_keys)) return menu;
    if (dev.active == nullptr) return nullptr;
    Window* focus = dev.active->thread->focus;
    return focus != nullptr ? focus : dev.active;
}

// The window losing activation hears WA_INACTIVE first, its focus still in
// place (a dialog notes which control had it); when the activation leaves
// its thread, that thread's focus goes next (WM_KILLFOCUS naming no window);
// then the new window hears how it was activated. Its default
// handling (DefWindowProc) moves the focus to it, so within one thread the
// focus moves after both WM_ACTIVATEs, and WM_KILLFOCUS and WM_SETFOCUS
// name each other.
//
// Another thread's windows hear these messages when that thread next reads
// its queue: the platform queues activation to other threads rather than
// waiting for them. A program that activates itself therefore never waits
// for the program it replaces, which may be busy (scrolling, re-scanning),
// and an activation that a later one overtook cannot finish after it.
void activate_window(HWND hwnd, ce::WORD how) {
    Device& dev = Device::get();
    DeviceThread* self = self_thread();
    std::vector<Delivery> own;
    {
        Lock lk(dev.mu);
        Window* w = hwnd != nullptr ? dev.window(hwnd) : nullptr;
        Window* r = w != nullptr ? root_of(w) : nullptr;
        if (r != nullptr) bring_to_top(dev, r);
        Window* old = dev.active;
        if (r == old) return;
        set_active_locked(dev, r);
        std::vector<std::pair<Window*, Delivery>> all;
        if (old != nullptr) {
            all.push_back({old, Delivery{old->handle, ce::WM_ACTIVATE, ce::MAKEWPARAM(ce::WA_INACTIVE, 0), partner(old, r)}});
            Window* focus = old->thread->focus;
            if (focus != nullptr && (r == nullptr || r->thread != old->thread))
                all.push_back({focus, Delivery{focus->handle, ce::WM_KILLFOCUS, 0, 0, true}});
        }
        if (r != nullptr) all.push_back({r, Delivery{r->handle, ce::WM_ACTIVATE, ce::MAKEWPARAM(how, 0), partner(r, old)}});
        for (const auto& [to, d] : all) {
            if (to->thread == self)
                own.push_back(d);
            else
                send_from_system(dev, to, d.msg, d.wParam, d.lParam, d.drops_focus);
        }
    }
    for (const Delivery& d : own) {
        {
            Lock lk(dev.mu);
            Window* to = dev.window(d.hwnd);
            if (to == nullptr) continue;
            if (d.drops_focus && self->focus == to) self->focus = nullptr;
        }
        ce::SendMessage(d.hwnd, d.msg, d.wParam, d.lParam);
    }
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

HWND foreground_focus() {
    Device& dev = Device::get();
    Lock lk(dev.mu);
    Window* w = dev.active != nullptr ? dev.active->thread->focus : nullptr;
    return w != nullptr ? w->handle : nullptr;
}

}  // namespace device

namespace ce {

namespace {

// The caller's own window, or null (and the error) for a dead handle or
// another thread's window; mu held.
Window* own_window(Device& dev, HWND hwnd, DeviceThread* self) {
    Window* w = dev.window_or_error(hwnd, self);
    if (w != nullptr && w->thread != self) {
        self->last_error = ERROR_ACCESS_DENIED;
        return nullptr;
    }
    return w;
}

}  // namespace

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

HWND GetActiveWindow() {
    Device& dev = Device::get();
    DeviceThread* self = self_thread();
    Lock lk(dev.mu);
    return dev.active != nullptr && dev.active->thread == self ? dev.active->handle : nullptr;
}

HWND SetActiveWindow(HWND hwnd) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    HWND old;
    {
        Lock lk(dev.mu);
        Window* w = own_window(dev, hwnd, self);
        if (w == nullptr || w->parent != nullptr) return nullptr;
        if (!(w->style & WS_VISIBLE) || (w->style & WS_DISABLED)) return nullptr;
        // A program in the background does not take the front this way.
        if (dev.active != nullptr && dev.active->thread != self) return nullptr;
        old = dev.active != nullptr ? dev.active->handle : nullptr;
    }
    activate_window(hwnd, WA_ACTIVE);
    return old;
}

HWND GetFocus() {
    Device& dev = Device::get();
    DeviceThread* self = self_thread();
    Lock lk(dev.mu);
    return self != nullptr && self->focus != nullptr ? self->focus->handle : nullptr;
}

HWND SetFocus(HWND hwnd) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    HWND old = nullptr;
    bool needs_activation = false;
    {
        Lock lk(dev.mu);
        Window* w = nullptr;
        if (hwnd != nullptr && (w = own_window(dev, hwnd, self)) == nullptr) return nullptr;
        old = self->focus != nullptr ? self->focus->handle : nullptr;
        if (w == self->focus) return old;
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
        old = self->focus != nullptr ? self->focus->handle : nullptr;
        if (w == self->focus) return old;
        self->focus = w;
    }
    if (old != nullptr) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (hwnd != nullptr) SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND GetCapture() {
    Device& dev = Device::get();
    DeviceThread* self = self_thread();
    Lock lk(dev.mu);
    return dev.capture != nullptr && dev.capture->thread == self ? dev.capture->handle : nullptr;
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
