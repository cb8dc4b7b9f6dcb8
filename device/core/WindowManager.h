// Window-tree helpers shared by the core's API files. All take mu held.
#pragma once

#include "device/core/Device.h"

namespace device {

constexpr std::uintptr_t kFirstWindowHandle = 0x10000;

ce::RECT nonclient_insets(const Window* w);   // left, top, right, bottom widths
ce::POINT client_origin(const Window* w);     // screen position of the client area
ce::RECT screen_rect(const Window* w);
Window* root_of(Window* w);
bool visible_chain(const Window* w);
bool activatable(const Window* w);
bool is_descendant(const Window* ancestor, const Window* w);
std::vector<Window*>& siblings_of(Device& dev, Window* w);
void bring_to_top(Device& dev, Window* w);
Window* hit_test(Device& dev, ce::POINT screen);
// The window that takes activation when w goes away or hides.
Window* next_active_after(Device& dev, Window* w);
// Unlinks and frees w and its descendants without calling any procedure.
void free_window_tree(Device& dev, Window* w);
// Adds rect (client coordinates; null: all of it) to the window's update
// region and wakes its thread for WM_PAINT.
void invalidate_locked(Device& dev, Window* w, const ce::RECT* rect, bool erase);
// Runs one message another thread sent to self, if any; mu held.
bool serve_one_sent(Device& dev, Lock& lk, DeviceThread* self);
// Sends WM_ACTIVATE to the old and the new active window; lock not held.
void activate_window(HWND root, ce::WORD how);

}  // namespace device
