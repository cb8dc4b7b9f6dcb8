// The tap-and-hold recogniser.
#include "device/core/WindowManager.h"
#include "platform/api/shell.h"

using namespace device;

namespace {

constexpr DWORD kHoldDelayMs = 600;
constexpr DWORD kLongHoldDelayMs = 1000;
constexpr int kHoldRadiusPx = 5;

enum class Seen { Nothing, Release, Moved };

// Looks at the touch messages queued for the thread without taking them.
Seen queued_touch(const DeviceThread* self, ce::POINT down) {
    for (std::size_t i = 0; i < self->input.size(); ++i) {
        const ce::MSG& m = self->input.at(i);
        if (m.message == ce::WM_LBUTTONUP) return Seen::Release;
        int dx = m.pt.x - down.x, dy = m.pt.y - down.y;
        if (m.message == ce::WM_MOUSEMOVE && dx * dx + dy * dy > kHoldRadiusPx * kHoldRadiusPx)
            return Seen::Moved;
    }
    return Seen::Nothing;
}

}  // namespace

namespace ce {

DWORD SHRecognizeGesture(SHRGINFO* info) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    if (info == nullptr || info->cbSize < sizeof(SHRGINFO)) {
        self->last_error = ERROR_INVALID_PARAMETER;
        return 0;
    }
    HWND notify = nullptr;
    POINT down;
    {
        Lock lk(dev.mu);
        Window* w = dev.window_or_error(info->hwndClient, self);
        if (w == nullptr) return 0;
        POINT origin = client_origin(w);
        down = POINT{origin.x + info->ptDown.x, origin.y + info->ptDown.y};
        if (!dev.touch_down) return 0;  // the stylus is already up
        notify = (info->dwFlags & SHRG_NOTIFYPARENT) && w->parent != nullptr ? w->parent->handle
                                                                           : w->handle;
        const std::uint64_t delay = (info->dwFlags & SHRG_LONGDELAY) ? kLongHoldDelayMs : kHoldDelayMs;
        const std::uint64_t deadline = dev.now_ms() + delay;
        // The ring of dots shows while this wait lasts, however it ends (a
        // release, a move, the hold, the thread's end); the screen composes
        // it from the device clock, so no wake-ups are needed to fill it in.
        struct RingShown {
            Device& dev;
            const DeviceThread* self;
            ~RingShown() {
                if (dev.hold_ring.shown && dev.hold_ring.owner == self) dev.hold_ring = Device::HoldRing{};
            }
        } ring{dev, self};
        if (!(info->dwFlags & SHRG_NOANIMATION)) dev.hold_ring = Device::HoldRing{true, down, dev.now_ms(), delay, self};
        // Messages sent to this thread are served while it waits, as in any
        // modal loop; the touch messages stay queued for the window.
        for (;;) {
            dev.check_abort(self);
            if (serve_one_sent(dev, lk, self)) continue;
            if (queued_touch(self, down) != Seen::Nothing) return 0;
            if (dev.now_ms() >= deadline) break;
            dev.block(lk, self, Wait::Queue, deadline);
        }
        dev.swallow_release = true;
        dev.touch_trail.mark_hold(down);
    }
    if (!(info->dwFlags & SHRG_RETURNCMD)) {
        NMRGINFO nm;
        nm.hdr.hwndFrom = info->hwndClient;
        nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(info->hwndClient));
        nm.hdr.code = GN_CONTEXTMENU;
        nm.ptAction = down;
        SendMessage(notify, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
    }
    return GN_CONTEXTMENU;
}

}  // namespace ce
