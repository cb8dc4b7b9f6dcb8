// Screen metrics, the work area, the cursor and the device log.
#include <cstdio>

#include "device/core/Programs.h"
#include "device/core/ScrollBars.h"
#include "platform/api/dialogs.h"
#include "platform/api/window.h"

using namespace device;

int device::screen_scale() {
    const Config& c = Device::get().config;
    // The shorter side decides, so turning the screen keeps the scale: 240x320 gives 1, while
    // 480x640 and 640x480 both give 2.
    return std::min(c.screen_width, c.screen_height) >= 480 ? 2 : 1;
}

namespace ce {

int GetSystemMetrics(int index) {
    Device& dev = Device::get();
    int w = dev.config.screen_width;
    int h = dev.config.screen_height;
    int scale = device::screen_scale();
    switch (index) {
        case SM_CXSCREEN: return w;
        case SM_CYSCREEN: return h;
        case SM_CXVSCROLL:
        // Both bars share the thickness that nonclient_insets reserves, so a program's own layout
        // sums agree with its real client area.
        case SM_CYHSCROLL: return device::scroll_bar_px();
        case SM_CYCAPTION: return 26 * scale;
        case SM_CXBORDER:
        case SM_CYBORDER: return 1;
        case SM_CXICON:
        case SM_CYICON: return 32 * scale;
        case SM_CXSMICON:
        case SM_CYSMICON: return 16 * scale;
        default: return 0;
    }
}

BOOL SystemParametersInfo(UINT action, UINT, void* value, UINT) {
    Device& dev = Device::get();
    // A null buffer is refused with the same error as an action other than the work area.
    if (action != SPI_GETWORKAREA || value == nullptr) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    Lock lk(dev.mu);
    *static_cast<RECT*>(value) = dev.work_area;
    return TRUE;
}

HCURSOR LoadCursor(HINSTANCE instance, LPCWSTR name) {
    // The name is compared as a pointer, not as text, so only IDC_WAIT itself with a null instance
    // matches.
    if (instance == nullptr && name == IDC_WAIT) return device::wait_cursor();
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
    Device& dev = Device::get();
    // One lock covers the read and the write, so the cursor returned is the one this call
    // replaced.
    Lock lk(dev.mu);
    HCURSOR old = dev.cursor;
    dev.cursor = cursor;
    return old;
}

HCURSOR GetCursor() {
    Device& dev = Device::get();
    Lock lk(dev.mu);
    return dev.cursor;
}

void OutputDebugString(LPCWSTR text) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    std::string who;
    std::uint64_t now;
    {
        // Time and name are copied under the lock; formatting and logging follow once it is
        // released.
        Lock lk(dev.mu);
        now = dev.now_ms();
        who = self->process != nullptr ? narrow(file_name_of(self->process->path)) : self->name;
    }
    char stamp[32];
    // Right-aligned to seven columns, so 1234 gets three leading spaces; a longer time widens the
    // column and still fits the buffer.
    std::snprintf(stamp, sizeof stamp, "%7llu ", static_cast<unsigned long long>(now));
    dev.log(stamp + who + ": " + narrow(text != nullptr ? text : u""));
}

}  // namespace ce
