// Window classes and windows: creation, destruction, showing, geometry, text,
// window longs and the walks of the window tree.
#include <algorithm>
#include <cstring>

#include "device/core/Faults.h"
#include "device/core/Programs.h"
#include "device/core/WindowManager.h"

using namespace device;

namespace {

// A class atom is this value plus the class's slot in dev.classes, so slot 2 is 0xC002.
constexpr ce::WORD kFirstAtom = 0xC000;

// Building a string from a null pointer is undefined, so a null title becomes an empty one here.
std::u16string text_or_empty(ce::LPCWSTR s) { return s != nullptr ? std::u16string(s) : u""; }

// A name pointer below 0x10000 carries an atom in its value and must not be read as text. Null
// passes this test too, so callers check for null first.
bool is_atom(ce::LPCWSTR name) { return reinterpret_cast<std::uintptr_t>(name) < 0x10000; }

// Finds a class by either kind of name. An atom names its slot directly, whichever process
// registered it and even if its name is retired, so callers check process_id or the name
// themselves. Text goes through find_class and sees the process's own classes and the global ones.
WindowClass* class_by_name_or_atom(Device& dev, ce::LPCWSTR name, DWORD pid) {
    if (name == nullptr) return nullptr;
    if (is_atom(name)) {
        auto atom = reinterpret_cast<std::uintptr_t>(name);
        // The lower bound is tested first, because the subtraction is unsigned and would wrap to a
        // huge slot number for a small atom.
        if (atom < kFirstAtom || atom - kFirstAtom >= dev.classes.size()) return nullptr;
        return dev.classes[atom - kFirstAtom].get();
    }
    return dev.find_class(name, pid);
}

// A thread without a process counts as process 0, the id that marks global classes, so what it
// registers can be found from every process.
DWORD pid_of(DeviceThread* t) { return t->process != nullptr ? t->process->id : 0; }

// What WM_SIZE and WM_MOVE carry: the client area's size, and its origin in
// the parent's client coordinates (the screen's for a top-level window).
struct ClientGeometry {
    ce::LPARAM size = 0;
    ce::LPARAM origin = 0;
};

bool client_geometry(HWND hwnd, ClientGeometry* out) {
    Device& dev = Device::get();
    Lock lk(dev.mu);
    Window* w = dev.window(hwnd);
    if (w == nullptr) return false;
    ce::RECT in = nonclient_insets(w);
    // The window rectangle less its frame gives the client size, held at 0 when the frame is
    // larger than the window. A rectangle of 10,20,110,80 with insets of 1 on the left, right and
    // bottom and 20 at the top gives 98 by 39, with its origin at 11,40.
    int cw = std::max(0, static_cast<int>(w->rect.right - w->rect.left - in.left - in.right));
    int ch = std::max(0, static_cast<int>(w->rect.bottom - w->rect.top - in.top - in.bottom));
    out->size = ce::MAKELPARAM(static_cast<ce::WORD>(cw), static_cast<ce::WORD>(ch));
    // Each coordinate is packed as its low 16 bits, so a left edge of -5 travels as 0xFFFB and has
    // to be read back as a signed value.
    out->origin = ce::MAKELPARAM(static_cast<ce::WORD>(w->rect.left + in.left), static_cast<ce::WORD>(w->rect.top + in.top));
    return true;
}

// A new window hears its size, then its position.
void send_size_and_move(HWND hwnd) {
    ClientGeometry g;
    if (!client_geometry(hwnd, &g)) return;
    ce::SendMessage(hwnd, ce::WM_SIZE, ce::SIZE_RESTORED, g.size);
    ce::SendMessage(hwnd, ce::WM_MOVE, 0, g.origin);
}

// Takes the stylus capture away from w or a window inside it (one that is
// being destroyed, hidden or disabled); answers the window that held it, to
// hear WM_CAPTURECHANGED once mu is released, or null. mu held.
HWND drop_capture_within(Device& dev, Window* w) {
    Window* c = dev.capture;
    // The capture stays where it is unless its holder is w itself or lies below it. is_descendant
    // takes the ancestor first.
    if (c == nullptr || (c != w && !is_descendant(w, c))) return nullptr;
    dev.capture = nullptr;
    return c->handle;
}

// Takes the answer of drop_capture_within as it is; null means that no capture was taken away, and
// then nothing is sent.
void tell_capture_lost(HWND lost) {
    if (lost != nullptr) ce::SendMessage(lost, ce::WM_CAPTURECHANGED, 0, 0);
}

}  // namespace

// Reports the window's present rectangle as a position change. SWP_NOSIZE is left out on purpose:
// default_window_pos_changed then sends WM_SIZE, since a new frame alters the client area even
// when the outer size stays the same, but no WM_MOVE.
void device::send_frame_changed(HWND hwnd) {
    ce::WINDOWPOS pos{hwnd, nullptr, 0, 0, 0, 0, ce::SWP_NOMOVE | ce::SWP_NOZORDER | ce::SWP_NOACTIVATE};
    {
        Device& dev = Device::get();
        Lock lk(dev.mu);
        Window* w = dev.window(hwnd);
        if (w == nullptr) return;
        // The rectangle is copied under the lock and the message goes out after the block, because
        // the window procedure may call back into these functions.
        pos.x = w->rect.left;
        pos.y = w->rect.top;
        pos.cx = w->rect.right - w->rect.left;
        pos.cy = w->rect.bottom - w->rect.top;
    }
    ce::SendMessage(hwnd, ce::WM_WINDOWPOSCHANGED, 0, reinterpret_cast<ce::LPARAM>(&pos));
}

// Turns a finished position change into WM_MOVE and WM_SIZE. The flags choose which of them go
// out, while the values come from the window's current client geometry and not from pos, which
// holds the outer rectangle.
void device::default_window_pos_changed(HWND hwnd, const ce::WINDOWPOS& pos) {
    ClientGeometry g;
    if (!client_geometry(hwnd, &g)) return;
    if (!(pos.flags & ce::SWP_NOMOVE)) ce::SendMessage(hwnd, ce::WM_MOVE, 0, g.origin);
    if (!(pos.flags & ce::SWP_NOSIZE)) ce::SendMessage(hwnd, ce::WM_SIZE, ce::SIZE_RESTORED, g.size);
}

// Attaches a release function to a global class. Process id 0 limits the search to classes with
// that id, so a program's own class of the same name is passed over and the answer is false if no
// global one exists.
bool device::set_class_release(const std::u16string& name, WindowDataRelease release) {
    Device& dev = Device::get();
    Lock lk(dev.mu);
    WindowClass* cls = dev.find_class(name, 0);
    if (cls == nullptr || cls->process_id != 0) return false;
    cls->release_data = release;
    return true;
}

// A class of the process itself wins over a global one wherever the two stand in the list. With a
// global EDIT in slot 3 and an edit of process 7 in slot 20, process 7 gets slot 20 and process 9
// gets slot 3. Null means neither exists.
WindowClass* Device::find_class(const std::u16string& name, DWORD process_id) const {
    WindowClass* global = nullptr;
    for (auto& c : classes) {
        if (!equal_ignore_case(c->name, name)) continue;
        if (c->process_id == process_id) return c.get();
        if (c->process_id == 0) global = c.get();
    }
    // The global match is returned only after the whole list has been walked, since the process's
    // own class may stand behind it.
    return global;
}

namespace ce {

WORD RegisterClass(const WNDCLASS* wc) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    if (wc == nullptr || wc->lpszClassName == nullptr || wc->lpfnWndProc == nullptr) {
        self->last_error = ERROR_INVALID_PARAMETER;
        return 0;
    }
    std::u16string name = wc->lpszClassName;
    DWORD pid = pid_of(self);
    // Only classes with the same process id clash, so a program may register a name that a global
    // class already has and thereby hide that one from itself.
    for (auto& c : dev.classes) {
        if (c->process_id == pid && equal_ignore_case(c->name, name)) {
            self->last_error = ERROR_CLASS_ALREADY_EXISTS;
            return 0;
        }
    }
    auto cls = std::make_unique<WindowClass>();
    cls->name = name;
    cls->wc = *wc;
    // The name pointer belongs to the caller and may die after this call. The class keeps its own
    // copy in cls->name, and the pointer is cleared so that nobody follows it later.
    cls->wc.lpszClassName = nullptr;
    cls->process_id = pid;
    dev.classes.push_back(std::move(cls));
    // Classes are appended and their slots are never erased, so the last slot number is a stable
    // atom: the third class registered gets 0xC002.
    return static_cast<WORD>(kFirstAtom + dev.classes.size() - 1);
}

BOOL UnregisterClass(LPCWSTR className, HINSTANCE) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    WindowClass* cls = class_by_name_or_atom(dev, className, pid_of(self));
    // The lookup may return a global class or, through an atom, another program's class. Neither
    // may be removed from here, and both are reported as not existing.
    if (cls == nullptr || cls->process_id != pid_of(self)) {
        self->last_error = ERROR_CLASS_DOES_NOT_EXIST;
        return FALSE;
    }
    // Each live window points at its class through w->cls, so the class cannot be retired while
    // the count is above zero.
    if (cls->live_windows > 0) {
        self->last_error = ERROR_ACCESS_DENIED;
        return FALSE;
    }
    // The slot stays so that atoms keep their meaning; the name is retired.
    cls->name.clear();
    return TRUE;
}

int GetClassName(HWND hwnd, LPWSTR buffer, int maxCount) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    // preempt is handed the lock, so the window is looked up after it and no Window pointer is
    // carried across the call.
    dev.preempt(lk, self);
    Window* w = dev.window_or_error(hwnd, self);
    if (w == nullptr || buffer == nullptr || maxCount <= 0) return 0;
    // One place is kept for the terminator. The name Button with a maxCount of 4 comes out as But,
    // and the answer is 3.
    int n = std::min(static_cast<int>(w->cls->name.size()), maxCount - 1);
    std::copy_n(w->cls->name.data(), n, buffer);
    buffer[n] = 0;
    return n;
}

// Builds the window and links it into the tree in one locked block, then sends WM_CREATE, WM_SIZE
// and WM_MOVE and shows it with the lock released. The window's own code runs in each of these and
// may destroy it, so the handle is checked again before it is returned.
HWND CreateWindowEx(DWORD exStyle, LPCWSTR className, LPCWSTR title, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                    void* param) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    HWND hwnd;
    CREATESTRUCT cs;
    {
        Lock lk(dev.mu);
        WindowClass* cls = class_by_name_or_atom(dev, className, pid_of(self));
        // An atom still leads to a class that UnregisterClass retired; its empty name gives it
        // away.
        if (cls == nullptr || cls->name.empty()) {
            self->last_error = ERROR_CANNOT_FIND_WND_CLASS;
            return nullptr;
        }
        // A parent is required for WS_CHILD. For other styles it is optional and only serves to
        // find the owner.
        Window* parent_window = nullptr;
        if (parent != nullptr) {
            parent_window = dev.window_or_error(parent, self);
            if (parent_window == nullptr) return nullptr;
        } else if (style & WS_CHILD) {
            self->last_error = ERROR_INVALID_WINDOW_HANDLE;
            return nullptr;
        }
        // The next handle follows from the number of table entries: with three windows in the
        // table it is the first handle plus three steps. The new window is then pushed into the
        // slot that was counted here, so the table must not change between the two.
        std::uintptr_t next = kFirstWindowHandle + kWindowHandles.step * dev.window_table.size();
        std::uintptr_t handle = kWindowHandles.take(next);
        // Running out of handles is found before anything is allocated or linked, so there is
        // nothing to undo.
        if (handle == 0) {
            self->last_error = ERROR_NOT_ENOUGH_MEMORY;
            return nullptr;
        }
        auto* w = new Window;
        w->handle = reinterpret_cast<HWND>(handle);
        dev.window_table.push_back(w);
        w->cls = cls;
        // This count is what makes UnregisterClass refuse while the window lives.
        cls->live_windows++;
        w->title = text_or_empty(title);
        // WS_VISIBLE is held back even if the caller asked for it. ShowWindow acts only on a
        // change of visibility, so with the bit already set it would skip WM_SHOWWINDOW and the
        // first invalidation.
        w->style = style & ~WS_VISIBLE;
        w->ex_style = exStyle;
        // Extra bytes are kept in slots that each stand for four bytes, rounded up: 6 bytes give
        // (6 + 3) / 4 = 2 slots, and a negative count gives none. GetWindowLong and SetWindowLong
        // divide the byte offset by 4 to find the slot.
        w->extra.assign(static_cast<std::size_t>(std::max(0, cls->wc.cbWndExtra) + 3) / 4, 0);
        w->proc = cls->wc.lpfnWndProc;
        w->thread = self;
        self->windows.push_back(w);
        w->process = self->process;
        w->serial = dev.next_window_serial++;
        bool child = (style & WS_CHILD) != 0;
        if (child) {
            // For a child window the menu argument carries its control id, the number GetDlgItem
            // looks for.
            w->id = reinterpret_cast<LONG_PTR>(menu);
            w->parent = parent_window;
            // A new child goes to the bottom of its siblings, so the children
            // walk in creation order (the order of a dialog's controls).
            parent_window->children.push_back(w);
        } else {
            // The owner is the root of the given window, so a dialog opened with a button as its
            // parent is owned by the button's top-level window.
            w->owner = parent_window != nullptr ? root_of(parent_window) : nullptr;
            dev.toplevels.push_back(w);
            bring_to_top(dev, w);
        }
        const RECT& area = dev.work_area;
        // A child with default values starts at 0,0 with no size, while a top-level window fills
        // the work area. With a work area of 0,26,240,320 that means 240 by 294 at 0,26.
        if (x == CW_USEDEFAULT) x = child ? 0 : area.left;
        if (y == CW_USEDEFAULT) y = child ? 0 : area.top;
        if (width == CW_USEDEFAULT) width = child ? 0 : area.right - area.left;
        if (height == CW_USEDEFAULT) height = child ? 0 : area.bottom - area.top;
        w->rect = RECT{x, y, x + width, y + height};
        hwnd = w->handle;
        // The title and class name are the caller's own pointers and the struct lives on this
        // stack, so a window procedure that needs any of it after WM_CREATE has to copy it.
        cs = CREATESTRUCT{param,  instance, menu, parent,     height, width,
                          y,      x,        static_cast<LONG>(style & ~WS_VISIBLE),
                          title, className, exStyle};
    }
    // A window that refuses its creation may say why through the last error.
    self->last_error = ERROR_SUCCESS;
    if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        // The reason is saved first, because DestroyWindow runs more window code that may
        // overwrite the last error. If the window gave no reason, the caller sees
        // ERROR_INVALID_PARAMETER.
        DWORD why = self->last_error;
        DestroyWindow(hwnd);
        self->last_error = why != ERROR_SUCCESS ? why : ERROR_INVALID_PARAMETER;
        return nullptr;
    }
    // The WM_CREATE handler may have destroyed the window without answering -1.
    if (!IsWindow(hwnd)) return nullptr;
    send_size_and_move(hwnd);
    if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
    return IsWindow(hwnd) ? hwnd : nullptr;
}

// Works in stages: owned windows go first, then the window is hidden and gives up activation and
// capture, then the tree hears WM_DESTROY, and last it is freed. Messages run program code with
// the lock released, so every stage looks the handle up again instead of keeping a Window pointer.
BOOL DestroyWindow(HWND hwnd) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    HWND next_active = nullptr;
    std::vector<HWND> owned;
    {
        Lock lk(dev.mu);
        Window* w = dev.window_or_error(hwnd, self);
        if (w == nullptr) return FALSE;
        // Only the thread that created a window may destroy it.
        if (w->thread != self) {
            self->last_error = ERROR_ACCESS_DENIED;
            return FALSE;
        }
        // A handler that calls DestroyWindow again on a window already on its way out gets TRUE at
        // once, which stops endless recursion.
        if (w->destroying) return TRUE;
        // Owned windows of other threads are left out, since the recursive call would be refused
        // for them. Handles are gathered first because destroying a window changes the list being
        // walked.
        for (Window* t : dev.toplevels)
            if (t->owner == w && t->thread == self) owned.push_back(t->handle);
    }
    for (HWND o : owned) DestroyWindow(o);
    bool was_active;
    HWND lost_capture;
    {
        Lock lk(dev.mu);
        Window* w = dev.window(hwnd);
        // Handlers of the owned windows may have destroyed this one already; the wish is then
        // fulfilled.
        if (w == nullptr) return TRUE;
        w->destroying = true;
        was_active = dev.active == w;
        w->style &= ~WS_VISIBLE;
        if (was_active) {
            // The successor is chosen while the tree is still whole. It is kept as a handle, since
            // the window may be gone by the time it is to be activated.
            Window* next = next_active_after(dev, w);
            next_active = next != nullptr ? next->handle : nullptr;
        }
        lost_capture = drop_capture_within(dev, w);
    }
    if (was_active) activate_window(next_active, WA_ACTIVE);
    // The window (or a child) that held the capture hears that it lost it
    // before anything hears WM_DESTROY.
    tell_capture_lost(lost_capture);
    // WM_DESTROY reaches the window before its children.
    std::vector<HWND> order;
    {
        Lock lk(dev.mu);
        Window* w = dev.window(hwnd);
        if (w == nullptr) return TRUE;
        // Walks the tree with its own stack, parents before children. Children are pushed in
        // reverse so that the first is popped first: a window A with children B and C, where B
        // holds D, gives A, B, D, C.
        std::vector<Window*> stack{w};
        while (!stack.empty()) {
            Window* c = stack.back();
            stack.pop_back();
            // Marking the whole tree turns a DestroyWindow on a child, called from some WM_DESTROY
            // handler, into a plain TRUE, so the tree stays in one piece until it is freed below.
            c->destroying = true;
            order.push_back(c->handle);
            for (auto it = c->children.rbegin(); it != c->children.rend(); ++it)
                stack.push_back(*it);
        }
    }
    for (HWND h : order) SendMessage(h, WM_DESTROY, 0, 0);
    Lock lk(dev.mu);
    // The windows are freed only after all of them have heard WM_DESTROY, so handlers can still
    // read their own and their children's data.
    if (Window* w = dev.window(hwnd)) free_window_tree(dev, w);
    return TRUE;
}

// A dead handle is an ordinary answer here, so the lookup is the one that takes no thread to
// report an error to.
BOOL IsWindow(HWND hwnd) {
    Device& dev = Device::get();
    Lock lk(dev.mu);
    DeviceThread* self = self_thread();
    dev.preempt(lk, self);
    dev.count_poll(lk, self);
    return dev.window(hwnd) != nullptr;
}

// The window's own WS_VISIBLE bit does not decide this alone; visible_chain does. ShowWindow, in
// contrast, goes by the bit.
BOOL IsWindowVisible(HWND hwnd) {
    Device& dev = Device::get();
    Lock lk(dev.mu);
    dev.preempt(lk, self_thread());
    Window* w = dev.window(hwnd);
    return w != nullptr && visible_chain(w);
}

// Looks at the window's own bit only, so a child of a disabled parent still counts as enabled.
BOOL IsWindowEnabled(HWND hwnd) {
    Device& dev = Device::get();
    Lock lk(dev.mu);
    Window* w = dev.window(hwnd);
    return w != nullptr && !(w->style & WS_DISABLED);
}

// Answers whether the window was disabled before, not whether the call succeeded; a bad handle
// also gives FALSE, but sets the last error.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    bool was_disabled;
    HWND lost_capture = nullptr;
    {
        Lock lk(dev.mu);
        Window* w = dev.window_or_error(hwnd, self);
        if (w == nullptr) return FALSE;
        was_disabled = (w->style & WS_DISABLED) != 0;
        // The window is already in the wanted state, so no message is sent. Disabling a disabled
        // window, for example, compares true with !0 and returns TRUE.
        if (was_disabled == !enable) return was_disabled;
        if (enable) w->style &= ~WS_DISABLED;
        else w->style |= WS_DISABLED;
        // A disabled window must not go on receiving the stylus. The capture is cleared under the
        // lock and its loss told afterwards.
        if (!enable) lost_capture = drop_capture_within(dev, w);
    }
    tell_capture_lost(lost_capture);
    SendMessage(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
    return was_disabled;
}

// Answers whether the window's own visible bit was set before the call. SW_MINIMIZE is handled
// exactly like SW_HIDE, and every other command shows the window.
BOOL ShowWindow(HWND hwnd, int cmd) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    bool show = cmd != SW_HIDE && cmd != SW_MINIMIZE;
    bool was_visible;
    bool toplevel;
    {
        Lock lk(dev.mu);
        Window* w = dev.window_or_error(hwnd, self);
        if (w == nullptr) return FALSE;
        was_visible = (w->style & WS_VISIBLE) != 0;
        toplevel = w->parent == nullptr;
    }
    if (was_visible != show) {
        // The message goes out before the bit changes, so a handler that asks still sees the old
        // state. It may also destroy the window, hence the new lookup below.
        SendMessage(hwnd, WM_SHOWWINDOW, show ? 1 : 0, 0);
        HWND next_active = nullptr;
        bool moved_activation = false;
        HWND lost_capture = nullptr;
        {
            Lock lk(dev.mu);
            Window* w = dev.window(hwnd);
            if (w == nullptr) return was_visible;
            if (show) {
                w->style |= WS_VISIBLE;
                invalidate_locked(dev, w, nullptr, true);
            } else {
                w->style &= ~WS_VISIBLE;
                // The visible bit is already cleared when the successor is picked. Activation
                // moves only if this very window was active, and the new window is activated after
                // the lock is released.
                if (dev.active == w) {
                    Window* next = next_active_after(dev, w);
                    next_active = next != nullptr ? next->handle : nullptr;
                    moved_activation = true;
                }
                lost_capture = drop_capture_within(dev, w);
            }
        }
        tell_capture_lost(lost_capture);
        if (moved_activation) activate_window(next_active, WA_ACTIVE);
    }
    // This stands outside the visibility test, so SW_SHOW also activates a top-level window that
    // was visible all along. SW_SHOWNA shows without activating.
    if (show && toplevel && (cmd == SW_SHOW || cmd == SW_SHOWNORMAL)) {
        bool can;
        {
            Lock lk(dev.mu);
            Window* w = dev.window(hwnd);
            can = w != nullptr && activatable(w);
        }
        if (can) activate_window(hwnd, WA_ACTIVE);
    }
    return was_visible;
}

// Asks the window through WM_WINDOWPOSCHANGING, changes the rectangle and the order under the
// lock, then repaints, shows or hides, reports the result and activates, in that sequence. From
// the first message on, pos counts and not the arguments.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    {
        Lock lk(dev.mu);
        if (dev.window_or_error(hwnd, self) == nullptr) return FALSE;
    }
    // The window may change what it is asked (keep its place, its size, ...).
    WINDOWPOS pos{hwnd, insertAfter, x, y, cx, cy, flags};
    SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    flags = pos.flags;
    bool moved = false, sized = false, activate = false;
    WINDOWPOS done{hwnd, pos.hwndInsertAfter, 0, 0, 0, 0, flags};
    {
        Lock lk(dev.mu);
        Window* w = dev.window(hwnd);
        if (w == nullptr) return FALSE;
        RECT r = w->rect;
        // A move shifts all four edges by the same amount: 10,10,50,40 moved to 20,15 becomes
        // 20,15,60,45. The size is unchanged by this, so the size test below still compares with
        // the old one.
        if (!(flags & SWP_NOMOVE)) {
            moved = pos.x != r.left || pos.y != r.top;
            r.right += pos.x - r.left;
            r.bottom += pos.y - r.top;
            r.left = pos.x;
            r.top = pos.y;
        }
        if (!(flags & SWP_NOSIZE)) {
            sized = pos.cx != r.right - r.left || pos.cy != r.bottom - r.top;
            r.right = r.left + pos.cx;
            r.bottom = r.top + pos.cy;
        }
        w->rect = r;
        done.x = r.left;
        done.y = r.top;
        done.cx = r.right - r.left;
        done.cy = r.bottom - r.top;
        // The desktop window keeps its place in the order whatever is asked.
        if (!(flags & SWP_NOZORDER) && w != dev.desktop) {
            auto& list = siblings_of(dev, w);
            HWND after = pos.hwndInsertAfter;
            // The topmost bit is set or cleared before bring_to_top runs, so that the window is
            // placed by its new state.
            if (after == HWND_TOPMOST) {
                w->ex_style |= WS_EX_TOPMOST;
                bring_to_top(dev, w);
            } else if (after == HWND_NOTOPMOST) {
                w->ex_style &= ~WS_EX_TOPMOST;
                bring_to_top(dev, w);
            } else if (after == HWND_TOP) {
                bring_to_top(dev, w);
            } else if (after == HWND_BOTTOM) {
                // When the desktop closes the list it stays last, and the window goes just in
                // front of it: A sent to the bottom of A, B, desktop gives B, A, desktop.
                list.erase(std::find(list.begin(), list.end(), w));
                auto at = list.end();
                if (!list.empty() && list.back() == dev.desktop) --at;
                list.insert(at, w);
            } else if (Window* a = dev.window(after); a != nullptr && a != w && a->parent == w->parent) {
                // The window is taken out first and the place of the other one is searched
                // afterwards, because the erase shifts positions: A put after B in A, B, C gives
                // B, A, C. A window that is no sibling, or is dead, leaves the order alone.
                list.erase(std::find(list.begin(), list.end(), w));
                list.insert(std::find(list.begin(), list.end(), a) + 1, w);
            }
        }
        // Decided here with the flags and styles at hand, but carried out at the very end, after
        // the window has heard about its new position. A hidden window counts only if this call
        // also shows it.
        activate = w->parent == nullptr && !(flags & SWP_NOACTIVATE) && !(flags & SWP_HIDEWINDOW) &&
                   ((w->style & WS_VISIBLE) || (flags & SWP_SHOWWINDOW)) &&
                   !(w->ex_style & WS_EX_NOACTIVATE);
    }
    if (sized || moved) InvalidateRect(hwnd, nullptr, TRUE);
    // SW_SHOWNA keeps ShowWindow from activating the window; that is left to the last step, which
    // honours SWP_NOACTIVATE.
    if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, SW_SHOWNA);
    if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
    // What did not change is flagged as unchanged, so that the default
    // handling sends WM_MOVE and WM_SIZE only for what did.
    if (!moved) done.flags |= SWP_NOMOVE;
    if (!sized) done.flags |= SWP_NOSIZE;
    SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&done));
    if (activate) activate_window(hwnd, WA_ACTIVE);
    return TRUE;
}

// SWP_NOZORDER matters here, since a null insertAfter would otherwise read as HWND_TOP and raise
// the window.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
    return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Sends WM_PAINT straight to the window instead of waiting for its message loop, if something is
// invalid and visible. TRUE only means that the window exists, not that it painted.
BOOL UpdateWindow(HWND hwnd) {
    Device& dev = Device::get();
    bool invalid;
    {
        Lock lk(dev.mu);
        Window* w = dev.window(hwnd);
        if (w == nullptr) return FALSE;
        invalid = w->has_update && visible_chain(w);
    }
    if (invalid) SendMessage(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

// The stored rectangle is relative to the parent's client area, so screen_rect converts it for the
// caller.
BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    dev.preempt(lk, self);
    Window* w = dev.window_or_error(hwnd, self);
    if (w == nullptr || rect == nullptr) return FALSE;
    *rect = screen_rect(w);
    return TRUE;
}

// The client area starts at 0,0 by definition, so right and bottom are its width and height. Both
// are held at 0 when the frame takes up more than the window has.
BOOL GetClientRect(HWND hwnd, RECT* rect) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    Window* w = dev.window_or_error(hwnd, self);
    if (w == nullptr || rect == nullptr) return FALSE;
    RECT in = nonclient_insets(w);
    *rect = RECT{0, 0, std::max<LONG>(0, w->rect.right - w->rect.left - in.left - in.right),
                 std::max<LONG>(0, w->rect.bottom - w->rect.top - in.top - in.bottom)};
    return TRUE;
}

// Adds the client area's screen origin: with an origin of 11,40 the client point 5,5 becomes
// 16,45. ScreenToClient subtracts the same origin.
BOOL ClientToScreen(HWND hwnd, POINT* pt) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    Window* w = dev.window_or_error(hwnd, self);
    if (w == nullptr || pt == nullptr) return FALSE;
    POINT o = client_origin(w);
    pt->x += o.x;
    pt->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* pt) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    Window* w = dev.window_or_error(hwnd, self);
    if (w == nullptr || pt == nullptr) return FALSE;
    POINT o = client_origin(w);
    pt->x -= o.x;
    pt->y -= o.y;
    return TRUE;
}

// A null handle stands for the screen, whose origin is 0,0. Both handles are checked before any
// point is touched, so a failure leaves the array as it was.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    POINT a{0, 0}, b{0, 0};
    if (from != nullptr) {
        Window* w = dev.window_or_error(from, self);
        if (w == nullptr) return 0;
        a = client_origin(w);
    }
    if (to != nullptr) {
        Window* w = dev.window_or_error(to, self);
        if (w == nullptr) return 0;
        b = client_origin(w);
    }
    // Going from an origin of 10,30 to one of 4,10 adds 6,20 to each point. The same shift is
    // packed into the answer, so 0 can mean a failure as well as two equal origins.
    for (UINT i = 0; i < count; ++i) {
        points[i].x += a.x - b.x;
        points[i].y += a.y - b.y;
    }
    return static_cast<int>(MAKELPARAM(static_cast<WORD>(a.x - b.x), static_cast<WORD>(a.y - b.y)));
}

HWND WindowFromPoint(POINT pt) {
    Device& dev = Device::get();
    Lock lk(dev.mu);
    Window* w = hit_test(dev, pt);
    return w != nullptr ? w->handle : nullptr;
}

// The point is in the parent's client coordinates, as are the children's rectangles. Only direct
// children are tried, hidden and disabled ones included, and the first in the list wins. A point
// in the client area but on no child gives the parent itself, a point outside gives null.
HWND ChildWindowFromPoint(HWND parent, POINT pt) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    Window* w = dev.window_or_error(parent, self);
    if (w == nullptr) return nullptr;
    RECT in = nonclient_insets(w);
    RECT client{0, 0, w->rect.right - w->rect.left - in.left - in.right,
                w->rect.bottom - w->rect.top - in.top - in.bottom};
    // Left and top belong to the area, right and bottom do not, so a client area 98 wide takes x
    // from 0 to 97.
    if (pt.x < client.left || pt.x >= client.right || pt.y < client.top || pt.y >= client.bottom)
        return nullptr;
    for (Window* c : w->children)
        if (pt.x >= c->rect.left && pt.x < c->rect.right && pt.y >= c->rect.top &&
            pt.y < c->rect.bottom)
            return c->handle;
    return parent;
}

HWND GetParent(HWND hwnd) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    Window* w = dev.window_or_error(hwnd, self);
    if (w == nullptr) return nullptr;
    // A window without a parent answers with its owner, so a dialog leads back to the window it
    // was opened from.
    Window* p = w->parent != nullptr ? w->parent : w->owner;
    return p != nullptr ? p->handle : nullptr;
}

// Moves a window to another parent, or to the top level for null. The answer is the old parent, so
// null also comes back after a successful move of a window that had none.
HWND SetParent(HWND child, HWND newParent) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    Window* w = dev.window_or_error(child, self);
    if (w == nullptr) return nullptr;
    Window* np = nullptr;
    if (newParent != nullptr && (np = dev.window_or_error(newParent, self)) == nullptr) return nullptr;
    // A window placed under itself or its own descendant would close the tree into a ring, and
    // walks such as the one in DestroyWindow would never end.
    if (np == w || (np != nullptr && is_descendant(w, np))) {
        self->last_error = ERROR_INVALID_PARAMETER;
        return nullptr;
    }
    Window* old = w->parent;
    // The old list has to be found and left before w->parent changes, because siblings_of chooses
    // the list by looking at the window.
    auto& from = siblings_of(dev, w);
    from.erase(std::find(from.begin(), from.end(), w));
    w->parent = np;
    if (np != nullptr) {
        w->style |= WS_CHILD;
        // A window moved here goes to the front of its new siblings, unlike a newly created child,
        // which goes to the back.
        np->children.insert(np->children.begin(), w);
    } else {
        w->style &= ~WS_CHILD;
        dev.toplevels.insert(dev.toplevels.begin(), w);
        bring_to_top(dev, w);
    }
    return old != nullptr ? old->handle : nullptr;
}

// A dead handle on either side just means no; the last error is not set.
BOOL IsChild(HWND parent, HWND hwnd) {
    Device& dev = Device::get();
    Lock lk(dev.mu);
    Window* p = dev.window(parent);
    Window* w = dev.window(hwnd);
    return p != nullptr && w != nullptr && is_descendant(p, w);
}

HWND GetWindow(HWND hwnd, UINT relation) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    dev.preempt(lk, self);
    Window* w = dev.window_or_error(hwnd, self);
    if (w == nullptr) return nullptr;
    const std::vector<Window*>& list = siblings_of(dev, w);
    // Only the neighbours need the window's place among its siblings; where
    // it stood last time is checked first, so a walk along them stays linear.
    const auto place = [&] {
        // The hint is only a guess, as siblings may have come or gone since. It counts only if it
        // is in range and the window really stands there; otherwise a search finds the place and
        // renews the hint.
        if (w->place_hint < list.size() && list[w->place_hint] == w) return list.begin() + w->place_hint;
        const auto pos = std::find(list.begin(), list.end(), w);
        w->place_hint = static_cast<std::size_t>(pos - list.begin());
        return pos;
    };
    Window* r = nullptr;
    switch (relation) {
        case GW_HWNDFIRST: r = list.front(); break;
        case GW_HWNDLAST: r = list.back(); break;
        // Neighbours past either end are null: among A, B, C the next of B is C and the next of C
        // is null.
        case GW_HWNDNEXT: {
            const auto pos = place();
            r = pos + 1 != list.end() ? *(pos + 1) : nullptr;
            break;
        }
        case GW_HWNDPREV: {
            const auto pos = place();
            r = pos != list.begin() ? *(pos - 1) : nullptr;
            break;
        }
        case GW_OWNER: r = w->owner; break;
        case GW_CHILD: r = w->children.empty() ? nullptr : w->children.front(); break;
        default: self->last_error = ERROR_INVALID_PARAMETER; return nullptr;
    }
    return r != nullptr ? r->handle : nullptr;
}

HWND GetDesktopWindow() {
    Device& dev = Device::get();
    Lock lk(dev.mu);
    return dev.desktop != nullptr ? dev.desktop->handle : nullptr;
}

// Looks at top-level windows only and returns the first match in their current order. A null class
// or title matches anything, and both comparisons ignore case.
HWND FindWindow(LPCWSTR className, LPCWSTR title) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    dev.preempt(lk, self);
    dev.count_poll(lk, self);
    for (Window* w : dev.toplevels) {
        if (className != nullptr && !equal_ignore_case(w->cls->name, className)) continue;
        if (title != nullptr && !equal_ignore_case(w->title, title)) continue;
        return w->handle;
    }
    self->last_error = ERROR_FILE_NOT_FOUND;
    return nullptr;
}

// The handles are copied first and proc runs without the lock, so it may create, destroy or
// reorder windows. Those destroyed meanwhile are skipped and new ones are not visited. FALSE means
// that proc ended the walk.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM param) {
    Device& dev = Device::get();
    std::vector<HWND> snapshot;
    {
        Lock lk(dev.mu);
        dev.preempt(lk, self_thread());
        for (Window* w : dev.toplevels) snapshot.push_back(w->handle);
    }
    for (HWND h : snapshot)
        if (IsWindow(h) && !proc(h, param)) return FALSE;
    return TRUE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param) {
    Device& dev = Device::get();
    std::vector<HWND> snapshot;
    {
        Lock lk(dev.mu);
        Window* p = dev.window(parent);
        if (p == nullptr) return FALSE;
        // Takes in the whole subtree, each window before its own children. The reversed pushes
        // keep sibling order: B with a child D, followed by C, gives B, D, C.
        std::vector<Window*> stack(p->children.rbegin(), p->children.rend());
        while (!stack.empty()) {
            Window* c = stack.back();
            stack.pop_back();
            snapshot.push_back(c->handle);
            for (auto it = c->children.rbegin(); it != c->children.rend(); ++it)
                stack.push_back(*it);
        }
    }
    for (HWND h : snapshot)
        if (IsWindow(h) && !proc(h, param)) return FALSE;
    return TRUE;
}

// A window of the caller's own process answers WM_GETTEXT; another program's
// window gives its stored title without running its code.
int GetWindowText(HWND hwnd, LPWSTR buffer, int maxCount) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    if (buffer == nullptr || maxCount <= 0) return 0;
    {
        Lock lk(dev.mu);
        Window* w = dev.window_or_error(hwnd, self);
        if (w == nullptr) {
            // The caller finds an empty string and not old buffer contents when the handle is
            // dead.
            buffer[0] = 0;
            return 0;
        }
        if (w->process != self->process) {
            // A title longer than the buffer is cut to maxCount - 1 units, and the answer counts
            // what was copied without the terminator.
            int n = std::min(static_cast<int>(w->title.size()), maxCount - 1);
            std::copy_n(w->title.data(), n, buffer);
            buffer[n] = 0;
            return n;
        }
    }
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount),
                                        reinterpret_cast<LPARAM>(buffer)));
}

// Splits by process just as GetWindowText does, so the length and the text come from the same
// source.
int GetWindowTextLength(HWND hwnd) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    {
        Lock lk(dev.mu);
        Window* w = dev.window_or_error(hwnd, self);
        if (w == nullptr) return 0;
        if (w->process != self->process) return static_cast<int>(w->title.size());
    }
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// Null is sent as an empty string, so a WM_SETTEXT handler gets a readable pointer. The answer is
// whatever the window makes of the message.
BOOL SetWindowText(HWND hwnd, LPCWSTR text) {
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text != nullptr ? text : u"")) !=
           0;
}

int GetDlgCtrlID(HWND hwnd) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    Window* w = dev.window_or_error(hwnd, self);
    // Only a window with a parent has a control id; a top-level window and a dead handle both give
    // 0.
    return w != nullptr && w->parent != nullptr ? static_cast<int>(w->id) : 0;
}

HWND GetDlgItem(HWND dialog, int id) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    Window* w = dev.window_or_error(dialog, self);
    if (w == nullptr) return nullptr;
    // Searches direct children only, not deeper levels, and the first one with the id wins when
    // several share it.
    for (Window* c : w->children)
        if (c->id == id) return c->handle;
    return nullptr;
}

// Named indexes read the window's own fields, and offsets from 0 up read its extra bytes. A stored
// 0 looks just like a failure, but only a failure sets the last error.
LONG_PTR GetWindowLong(HWND hwnd, int index) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    dev.preempt(lk, self);
    Window* w = dev.window_or_error(hwnd, self);
    if (w == nullptr) return 0;
    switch (index) {
        case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
        case GWL_ID: return w->id;
        case GWL_STYLE: return static_cast<LONG_PTR>(w->style);
        case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->ex_style);
        case GWL_USERDATA: return w->user_data;
        default:
            // Offsets must be multiples of 4 inside the extra bytes: with two slots, 0 and 4 are
            // accepted while 6 and 8 are refused.
            if (index >= 0 && index % 4 == 0 && static_cast<std::size_t>(index / 4) < w->extra.size())
                return w->extra[static_cast<std::size_t>(index / 4)];
            self->last_error = ERROR_INVALID_PARAMETER;
            return 0;
    }
}

LONG_PTR SetWindowLong(HWND hwnd, int index, LONG_PTR value) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    dev.preempt(lk, self);
    Window* w = dev.window_or_error(hwnd, self);
    if (w == nullptr) return 0;
    LONG_PTR old;
    switch (index) {
        case GWL_WNDPROC:
            // The window must keep a procedure it can be called through, so null is refused and
            // the old one stays.
            if (value == 0) {
                self->last_error = ERROR_INVALID_PARAMETER;
                return 0;
            }
            old = reinterpret_cast<LONG_PTR>(w->proc);
            w->proc = reinterpret_cast<WNDPROC>(value);
            return old;
        case GWL_ID: old = w->id; w->id = value; return old;
        // The bits are stored as given and no message goes out, unlike in ShowWindow and
        // EnableWindow, which tell the window about the change.
        case GWL_STYLE: old = static_cast<LONG_PTR>(w->style); w->style = static_cast<DWORD>(value); return old;
        case GWL_EXSTYLE: old = static_cast<LONG_PTR>(w->ex_style); w->ex_style = static_cast<DWORD>(value); return old;
        case GWL_USERDATA: old = w->user_data; w->user_data = value; return old;
        default:
            if (index >= 0 && index % 4 == 0 && static_cast<std::size_t>(index / 4) < w->extra.size()) {
                old = w->extra[static_cast<std::size_t>(index / 4)];
                w->extra[static_cast<std::size_t>(index / 4)] = value;
                return old;
            }
            self->last_error = ERROR_INVALID_PARAMETER;
            return 0;
    }
}

// Calls the procedure directly on the caller's thread, as a subclass does to pass a message on to
// the procedure it replaced.
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (proc == nullptr) return 0;
    // This check has to come before the jump, since the code behind a procedure pointer can be
    // unloaded while the pointer lives on.
    if (refuses_unloaded_call(reinterpret_cast<const void*>(proc), hwnd)) return 0;
    return proc(hwnd, msg, wParam, lParam);
}

}  // namespace ce
