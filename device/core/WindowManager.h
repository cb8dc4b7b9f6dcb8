// Window-tree helpers shared by the core's API files. All take mu held.
#pragma once

#include "device/core/Device.h"
#include "device/core/HandleSpaces.h"

namespace device {

constexpr std::uintptr_t kFirstWindowHandle = kWindowHandles.begin;

ce::RECT nonclient_insets(const Window* w);   // left, top, right, bottom widths
ce::POINT client_origin(const Window* w);     // screen position of the client area
ce::RECT screen_rect(const Window* w);
Window* root_of(Window* w);
bool visible_chain(const Window* w);
bool activatable(const Window* w);
bool is_descendant(const Window* ancestor, const Window* w);
std::vector<Window*>& siblings_of(Device& dev, Window* w);
void bring_to_top(Device& dev, Window* w);
// Whether a screen point lies in the window's client area (not on its
// scroll bars or border).
bool in_client_area(const Window* w, ce::POINT screen);
Window* hit_test(Device& dev, ce::POINT screen);
// The window that takes activation when w goes away or hides.
Window* next_active_after(Device& dev, Window* w);
// Unlinks and frees w and its descendants without calling any procedure.
void free_window_tree(Device& dev, Window* w);

// A device class's data taken from a window that is about to go without
// WM_DESTROY, to be freed once mu is released (freeing may call the API).
struct WindowData {
    WindowDataRelease release;
    ce::LONG_PTR data;
};
// Takes the data of owner's windows (every window when owner is null) whose
// class frees it, leaving their slots empty; mu held.
std::vector<WindowData> take_window_data(Device& dev, const DeviceThread* owner);
// Frees what take_window_data took; mu not held.
void release_window_data(const std::vector<WindowData>& taken);
// Makes a device class (one every process sees) free its windows' data with
// release when they go without WM_DESTROY; mu not held. False: no such class.
bool set_class_release(const std::u16string& name, WindowDataRelease release);
// Adds rect (client coordinates; null: all of it) to the window's update
// region and wakes its thread for WM_PAINT.
void invalidate_locked(Device& dev, Window* w, const ce::RECT* rect, bool erase);
// Gives a window an update region or takes it away, keeping its thread's
// list of windows that need painting.
void set_update_pending(Window* w, bool pending);
// Runs one message another thread sent to self, if any; mu held.
bool serve_one_sent(Device& dev, Lock& lk, DeviceThread* self);
// Queues a sent message for a thread and wakes it if it serves sent messages.
void queue_sent(Device& dev, DeviceThread* target, SentMessage* sm);
// Answers a sent message: wakes its sender, or frees it when nobody waits.
void reply(Device& dev, SentMessage* sm, LRESULT result);
// The window's frame changed (a scroll bar came or went) and with it the
// size of its client area: WM_WINDOWPOSCHANGED as SetWindowPos sends it for
// a window that stayed in place; lock not held.
void send_frame_changed(HWND hwnd);
// DefWindowProc's WM_WINDOWPOSCHANGED: WM_MOVE when the client area moved,
// then WM_SIZE when it changed size; lock not held.
void default_window_pos_changed(HWND hwnd, const ce::WINDOWPOS& pos);
// Queues a touch message for a thread's window, merging a move into an
// unread move of the same window; mu held.
void queue_stylus(Device& dev, DeviceThread* t, const ce::MSG& m);
// Notes an input message the thread has taken from its queue (the path of a
// stylus message, for GetMouseMovePoints); mu held.
void took_input(DeviceThread* t, const ce::MSG& m);
// Sends a message that nobody waits for, as the system does (an activation
// after a program ended, for instance); the window's thread runs it the next
// time it serves sent messages.
void send_from_system(Device& dev, Window* w, UINT msg, WPARAM wParam, LPARAM lParam, bool drops_focus = false);
// The window keys go to: the open popup menu, else the foreground thread's
// focus window, else the foreground window (null: none); mu held.
Window* key_window(Device& dev);
// Makes root's top-level window the foreground window (null: none) and tells
// the windows: WM_ACTIVATE to the one losing activation and to the one
// gaining it, and the loser's thread loses its focus when the activation
// leaves that thread. The caller's own windows hear at once; another
// thread's hear when that thread next reads its queue, so the caller never
// waits for a busy program. Lock not held.
void activate_window(HWND root, ce::WORD how);
// After a thread's windows went without a word (its program was terminated
// or faulted) and took the activation with them: activates the next window
// in z-order, as the platform does, with a WM_ACTIVATE nobody waits for; mu held.
void activate_after_loss(Device& dev, const DeviceThread* dying);

}  // namespace device
