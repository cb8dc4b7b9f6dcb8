// The window tree: geometry, z-order, hit testing and freeing.
#include <algorithm>

#include "device/core/ScrollBars.h"
#include "device/core/WindowManager.h"

namespace device {

// Handles step by 4 from kFirstWindowHandle, so the first handle plus 8 is table index 2. A freed
// window leaves null in its slot, so its handle finds nothing.
Window* Device::window(HWND h) const {
    auto v = reinterpret_cast<std::uintptr_t>(h);
    // The lower bound is tested first because the unsigned subtraction would wrap for a smaller
    // value.
    if (v < kFirstWindowHandle || (v - kFirstWindowHandle) % 4 != 0) return nullptr;
    std::size_t index = (v - kFirstWindowHandle) / 4;
    return index < window_table.size() ? window_table[index] : nullptr;
}

Window* Device::window_or_error(HWND h, DeviceThread* self) const {
    Window* w = window(h);
    // The thread's last error changes only on failure; a successful lookup leaves the earlier one
    // in place.
    if (w == nullptr) self->last_error = ce::ERROR_INVALID_WINDOW_HANDLE;
    return w;
}

ce::RECT nonclient_insets(const Window* w) {
    ce::RECT r{0, 0, 0, 0};
    // The border is set first and the bars add to it: with a border and a vertical bar 13 pixels
    // thick, the insets are 1, 1, 14, 1.
    if (w->style & (ce::WS_BORDER | ce::WS_DLGFRAME)) r = ce::RECT{1, 1, 1, 1};
    if (w->style & ce::WS_VSCROLL) r.right += scroll_bar_px();
    if (w->style & ce::WS_HSCROLL) r.bottom += scroll_bar_px();
    return r;
}

ce::POINT client_origin(const Window* w) {
    ce::RECT s = screen_rect(w);
    ce::RECT in = nonclient_insets(w);
    return ce::POINT{s.left + in.left, s.top + in.top};
}

// A child's rect counts from its parent's client area, so this and client_origin call each other
// up the parent chain. A child at (10, 10) in a bordered top-level window at (50, 60) starts at
// (61, 71) on the screen.
ce::RECT screen_rect(const Window* w) {
    ce::RECT r = w->rect;
    if (w->parent != nullptr) {
        ce::POINT o = client_origin(w->parent);
        r.left += o.x;
        r.right += o.x;
        r.top += o.y;
        r.bottom += o.y;
    }
    return r;
}

Window* root_of(Window* w) {
    while (w->parent != nullptr) w = w->parent;
    return w;
}

// Every window up to the root must have WS_VISIBLE, so a child of a hidden parent does not count
// as visible.
bool visible_chain(const Window* w) {
    for (; w != nullptr; w = w->parent)
        if (!(w->style & ce::WS_VISIBLE)) return false;
    return true;
}

bool activatable(const Window* w) {
    return w->parent == nullptr && (w->style & ce::WS_VISIBLE) && !(w->style & ce::WS_DISABLED) &&
           !(w->ex_style & ce::WS_EX_NOACTIVATE) && !w->destroying;
}

// The walk starts at w's parent, so a window is not its own descendant; a null w gives false.
bool is_descendant(const Window* ancestor, const Window* w) {
    for (w = w != nullptr ? w->parent : nullptr; w != nullptr; w = w->parent)
        if (w == ancestor) return true;
    return false;
}

// This is the live list, front window first, so changing it changes the z-order.
std::vector<Window*>& siblings_of(Device& dev, Window* w) {
    return w->parent != nullptr ? w->parent->children : dev.toplevels;
}

// Brings a window to the top of its band (topmost windows stay in front; the
// desktop stays at the bottom), and the windows it owns just above it.
void bring_to_top(Device& dev, Window* w) {
    auto& list = siblings_of(dev, w);
    if (w == dev.desktop) return;
    list.erase(std::find(list.begin(), list.end(), w));
    std::size_t pos = 0;
    // A top-level window that is not topmost goes behind the leading topmost ones: raising B in
    // T1, T2, A, B gives T1, T2, B, A. A child goes straight to the front.
    if (w->parent == nullptr && !(w->ex_style & ce::WS_EX_TOPMOST))
        while (pos < list.size() && (list[pos]->ex_style & ce::WS_EX_TOPMOST)) ++pos;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(pos), w);
    if (w->parent != nullptr) return;
    // Collected first because moving windows while looping over the list would invalidate the
    // loop. Only owned windows in the same band as w are taken, so the topmost ones keep their
    // place.
    std::vector<Window*> owned;
    for (Window* o : list)
        if (o->owner == w && !(o->ex_style & ce::WS_EX_TOPMOST) == !(w->ex_style & ce::WS_EX_TOPMOST))
            owned.push_back(o);
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
        list.erase(std::find(list.begin(), list.end(), *it));
        auto at = std::find(list.begin(), list.end(), w);
        list.insert(at, *it);
    }
}

static bool contains(const ce::RECT& r, ce::POINT p) {
    // Right and bottom are exclusive, so windows that touch never both claim a pixel: a span of 0
    // to 10 holds 9 but not 10.
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

bool in_client_area(const Window* w, ce::POINT screen) {
    ce::RECT s = screen_rect(w);
    ce::RECT in = nonclient_insets(w);
    return contains(ce::RECT{s.left + in.left, s.top + in.top, s.right - in.right, s.bottom - in.bottom}, screen);
}

// The deepest visible window under the point. A disabled child is
// transparent to the stylus, so its parent takes the touch; children show
// only within their parent's client area, so a point on the parent's scroll
// bars or border is the parent's.
Window* hit_test(Device& dev, ce::POINT screen) {
    Window* found = nullptr;
    // The list runs front to back, so the first hit is the one on top. A disabled top-level window
    // is still found; only children are skipped for being disabled.
    for (Window* w : dev.toplevels) {
        if ((w->style & ce::WS_VISIBLE) && contains(screen_rect(w), screen)) {
            found = w;
            break;
        }
    }
    while (found != nullptr && in_client_area(found, screen)) {
        Window* deeper = nullptr;
        for (Window* c : found->children) {
            if ((c->style & ce::WS_VISIBLE) && contains(screen_rect(c), screen)) {
                if (!(c->style & ce::WS_DISABLED)) deeper = c;
                // The topmost child under the point ends the search even when disabled, so a
                // sibling hidden beneath it does not get the touch.
                break;
            }
        }
        if (deeper == nullptr) break;
        found = deeper;
    }
    return found;
}

Window* next_active_after(Device& dev, Window* w) {
    // The owner comes first, so closing a dialog returns to the window that opened it. Otherwise
    // the frontmost activatable window is taken, passing over those that w owns.
    if (w->owner != nullptr && activatable(w->owner)) return w->owner;
    for (Window* t : dev.toplevels)
        if (t != w && t->owner != w && activatable(t)) return t;
    return nullptr;
}

// Children go first, and each call takes its window out of w's list, which is what ends the loop.
// Pointers and handles to w held by the device and its thread must be dropped before the delete,
// or later code would reach freed memory.
void free_window_tree(Device& dev, Window* w) {
    while (!w->children.empty()) free_window_tree(dev, w->children.front());
    auto& list = siblings_of(dev, w);
    list.erase(std::find(list.begin(), list.end(), w));
    // Windows that w owns are not freed with it; they stay open without an owner.
    for (Window* t : dev.toplevels)
        if (t->owner == w) t->owner = nullptr;
    if (dev.active == w) dev.active = nullptr;
    if (w->thread->focus == w) w->thread->focus = nullptr;
    if (w->thread->scroll_track.hwnd == w->handle) w->thread->scroll_track = ScrollTrack{};
    if (dev.capture == w) dev.capture = nullptr;
    if (dev.desktop == w) dev.desktop = nullptr;
    auto& timers = w->thread->timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [&](const Timer& t) { return t.hwnd == w->handle; }),
                 timers.end());
    // Must run while w and its thread are still linked, since it also updates the thread's list of
    // windows to paint.
    set_update_pending(w, false);
    auto& owned = w->thread->windows;
    owned.erase(std::find(owned.begin(), owned.end(), w));
    w->cls->live_windows--;
    auto index = (reinterpret_cast<std::uintptr_t>(w->handle) - kFirstWindowHandle) / 4;
    // The slot is emptied rather than erased, because erasing would shift the index behind every
    // later handle.
    dev.window_table[index] = nullptr;
    delete w;
}

std::vector<WindowData> take_window_data(Device& dev, const DeviceThread* owner) {
    std::vector<WindowData> taken;
    const auto take = [&](Window* w) {
        // Skips classes without a release function and windows whose first extra slot is missing
        // or zero. Taken slots are zeroed, so a second call cannot hand out the same data again.
        if (w->cls->release_data == nullptr || w->extra.empty() || w->extra[0] == 0) return;
        taken.push_back(WindowData{w->cls->release_data, w->extra[0]});
        w->extra[0] = 0;
    };
    if (owner != nullptr) {
        for (Window* w : owner->windows) take(w);
    } else {
        for (Window* w : dev.window_table)
            if (w != nullptr) take(w);
    }
    return taken;
}

void release_window_data(const std::vector<WindowData>& taken) {
    // Each entry carries its own function and value, so the windows themselves may already be
    // freed.
    for (const WindowData& d : taken) d.release(d.data);
}

}  // namespace device
