// Sending, posting and retrieving messages; WM_PAINT and WM_TIMER; the
// default window procedure.
#include <algorithm>

#include "device/core/Faults.h"
#include "device/core/ScrollBars.h"
#include "device/core/WindowManager.h"
#include "platform/api/gdi.h"

using namespace device;

namespace device {

// The drawing layer sets these when the device has one; the core alone has
// no pixels, so its default WM_PAINT only validates and it erases nothing.
void (*default_paint)(HWND hwnd) = nullptr;
bool (*fill_background)(ce::HDC hdc, const ce::RECT& client, ce::HBRUSH brush) = nullptr;

}  // namespace device

namespace {

// A thread that has not looked at its queue for this long is hung to
// SendMessageTimeout with SMTO_ABORTIFHUNG.
constexpr std::uint64_t kHungAfterMs = 5000;

bool in_range(UINT msg, UINT lo, UINT hi) { return (lo == 0 && hi == 0) || (msg >= lo && msg <= hi); }

// A hwnd filter matches the window and its children, as the platform's does.
bool matches_window(Device& dev, HWND filter, HWND target) {
    if (filter == nullptr || filter == target) return true;
    Window* f = dev.window(filter);
    Window* t = dev.window(target);
    return f != nullptr && t != nullptr && is_descendant(f, t);
}


SentMessage* pop_sent(DeviceThread* t) {
    SentMessage* sm = t->sent_head;
    if (sm != nullptr) {
        t->sent_head = sm->next;
        if (t->sent_head == nullptr) t->sent_tail = nullptr;
        sm->next = nullptr;
    }
    return sm;
}

void unlink_sent(DeviceThread* t, SentMessage* target) {
    SentMessage* prev = nullptr;
    for (SentMessage* sm = t->sent_head; sm != nullptr; prev = sm, sm = sm->next) {
        if (sm != target) continue;
        (prev != nullptr ? prev->next : t->sent_head) = sm->next;
        if (t->sent_tail == sm) t->sent_tail = prev;
        return;
    }
}

}  // namespace

namespace device {

void reply(Device& dev, SentMessage* sm, LRESULT result) {
    if (sm->sender == nullptr) {  // nobody waits for this one
        delete sm;
        return;
    }
    sm->result = result;
    sm->done = true;
    dev.wake(sm->sender);
}

void queue_sent(Device& dev, DeviceThread* target, SentMessage* sm) {
    (target->sent_tail != nullptr ? target->sent_tail->next : target->sent_head) = sm;
    target->sent_tail = sm;
    if (target->wait == Wait::Queue || target->wait == Wait::Reply || target->wait == Wait::Idle)
        dev.wake(target);
}

void send_from_system(Device& dev, Window* w, UINT msg, WPARAM wParam, LPARAM lParam, bool drops_focus) {
    auto* sm = new SentMessage{w->handle, msg, wParam, lParam, nullptr};
    sm->drops_focus = drops_focus;
    queue_sent(dev, w->thread, sm);
}

void broadcast_from_system(Device& dev, UINT msg, WPARAM wParam, LPARAM lParam) {
    for (Window* w : dev.toplevels) send_from_system(dev, w, msg, wParam, lParam);
}

// Runs one message sent to self by another thread, if any; mu held on entry
// and on return.
bool serve_one_sent(Device& dev, Lock& lk, DeviceThread* self) {
    SentMessage* sm = pop_sent(self);
    if (sm == nullptr) return false;
    sm->in_service = true;
    Window* w = dev.window(sm->hwnd);
    // A thread that is ending runs no more of its program's code: what is sent
    // to it while it waits for its own answer is answered 0.
    if (w == nullptr || w->thread != self || self->aborting) {
        reply(dev, sm, 0);
        return true;
    }
    if (sm->drops_focus && self->focus == w) self->focus = nullptr;
    ce::WNDPROC proc = w->proc;
    if (refuses_call(dev, self, reinterpret_cast<const void*>(proc), sm->hwnd)) {
        reply(dev, sm, 0);
        dev.check_abort(self);  // a program that faulted ends here
        return true;
    }
    // Once ReplyMessage has answered, the record may be gone (its sender
    // went on): only served.message says whether it still needs its answer.
    ServedSend served{sm};
    ProcNesting nesting(self, &served);
    lk.unlock();
    LRESULT result = 0;
    try {
        result = proc(sm->hwnd, sm->msg, sm->wParam, sm->lParam);
    } catch (...) {
        lk.lock();
        if (served.message != nullptr) reply(dev, sm, 0);  // the sender must not wait for a thread that is gone
        throw;
    }
    lk.lock();
    if (served.message != nullptr) reply(dev, sm, result);
    return true;
}

}  // namespace device

namespace {

std::uint64_t next_timer_due(const DeviceThread* t) {
    std::uint64_t due = kNoDeadline;
    for (const Timer& timer : t->timers) due = std::min(due, timer.due_ms);
    return due;
}

bool take_from(Device& dev, Ring<ce::MSG>& queue, ce::MSG* out, HWND filter, UINT lo, UINT hi, bool remove) {
    for (std::size_t i = 0; i < queue.size(); ++i) {
        const ce::MSG& m = queue.at(i);
        if (!in_range(m.message, lo, hi) || !matches_window(dev, filter, m.hwnd)) continue;
        *out = remove ? queue.take(i) : m;
        return true;
    }
    return false;
}

// Picks the next message for self in the platform's order (messages sent by
// other threads are served before this is asked): posted messages, then
// input, then the quit message, then WM_PAINT, then WM_TIMER.
bool next_message(Device& dev, DeviceThread* self, ce::MSG* out, HWND filter, UINT lo, UINT hi,
                  bool remove) {
    if (take_from(dev, self->posted, out, filter, lo, hi, remove)) return true;
    if (take_from(dev, self->input, out, filter, lo, hi, remove)) {
        if (remove) took_input(self, *out);
        return true;
    }
    if (self->quit_posted) {
        *out = ce::MSG{nullptr, ce::WM_QUIT, static_cast<WPARAM>(self->quit_code), 0,
                       static_cast<DWORD>(dev.now_ms()), dev.last_touch};
        if (remove) self->quit_posted = false;
        return true;
    }
    if (in_range(ce::WM_PAINT, lo, hi)) {
        Window* best = nullptr;
        for (Window* w : self->needs_paint) {
            if (!visible_chain(w)) continue;
            if (!matches_window(dev, filter, w->handle)) continue;
            if (best == nullptr || w->serial < best->serial) best = w;
        }
        if (best != nullptr) {
            *out = ce::MSG{best->handle, ce::WM_PAINT, 0, 0, static_cast<DWORD>(dev.now_ms()),
                           dev.last_touch};
            return true;
        }
    }
    if (in_range(ce::WM_TIMER, lo, hi)) {
        std::uint64_t now = dev.now_ms();
        Timer* due = nullptr;
        for (Timer& t : self->timers) {
            if (t.due_ms > now || !matches_window(dev, filter, t.hwnd)) continue;
            if (due == nullptr || t.due_ms < due->due_ms) due = &t;
        }
        if (due != nullptr) {
            *out = ce::MSG{due->hwnd, ce::WM_TIMER, due->id, reinterpret_cast<LPARAM>(due->proc),
                           static_cast<DWORD>(now), dev.last_touch};
            if (remove) due->due_ms = now + std::max<UINT>(1, due->interval_ms);
            return true;
        }
    }
    return false;
}

// Runs a touch of the window manager's own (one in a window's nonclient
// area) on the calling thread, with the lock released meanwhile.
void handle_nonclient(Lock& lk, const ce::MSG& m) {
    lk.unlock();
    handle_nonclient_input(m);
    lk.lock();
}

}  // namespace

namespace device {

void set_update_pending(Window* w, bool pending) {
    if (w->has_update == pending) return;
    w->has_update = pending;
    auto& list = w->thread->needs_paint;
    if (pending)
        list.push_back(w);
    else
        list.erase(std::find(list.begin(), list.end(), w));
}

void invalidate_locked(Device& dev, Window* w, const ce::RECT* rect, bool erase) {
    ce::RECT in = nonclient_insets(w);
    ce::RECT all{0, 0, w->rect.right - w->rect.left - in.left - in.right,
                 w->rect.bottom - w->rect.top - in.top - in.bottom};
    ce::RECT r = rect != nullptr ? *rect : all;
    r.left = std::max(r.left, all.left);
    r.top = std::max(r.top, all.top);
    r.right = std::min(r.right, all.right);
    r.bottom = std::min(r.bottom, all.bottom);
    if (r.left >= r.right || r.top >= r.bottom) {
        if (rect != nullptr) return;
        r = all;  // a window of no size still gets its one WM_PAINT
    }
    if (w->has_update) {
        w->update.left = std::min(w->update.left, r.left);
        w->update.top = std::min(w->update.top, r.top);
        w->update.right = std::max(w->update.right, r.right);
        w->update.bottom = std::max(w->update.bottom, r.bottom);
    } else {
        w->update = r;
        set_update_pending(w, true);
    }
    w->erase_pending = w->erase_pending || erase;
    if (w->thread->wait == Wait::Queue) dev.wake(w->thread);
}

}  // namespace device

namespace ce {

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    Window* w = dev.window_or_error(hwnd, self);
    if (w == nullptr) return 0;
    if (w->thread == self) {
        WNDPROC proc = w->proc;
        if (refuses_call(dev, self, reinterpret_cast<const void*>(proc), hwnd)) {
            dev.check_abort(self);
            return 0;
        }
        ProcNesting nesting(self);
        lk.unlock();
        return proc(hwnd, msg, wParam, lParam);
    }
    DeviceThread* target = w->thread;
    SentMessage sm{hwnd, msg, wParam, lParam, self};
    queue_sent(dev, target, &sm);
    bool ending = false;
    while (!sm.done) {
        // Once the target has begun, the answer must come back before this
        // frame (which holds the record) may unwind: a thread that ends
        // meanwhile (a message it served faulted, or it was terminated) waits
        // for that answer first and unwinds after.
        try {
            if (serve_one_sent(dev, lk, self)) continue;
            dev.block(lk, self, Wait::Reply, kNoDeadline, !sm.in_service);
        } catch (const ThreadAbort&) {
            if (sm.in_service && !sm.done) {
                ending = true;
                continue;
            }
            if (!sm.done) unlink_sent(target, &sm);
            throw;
        }
        if (self->aborting && !sm.done && !sm.in_service && std::uncaught_exceptions() == 0) {
            unlink_sent(target, &sm);
            throw ThreadAbort{};
        }
    }
    if (ending) dev.check_abort(self);
    return sm.result;
}

LRESULT SendMessageTimeout(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
                           DWORD_PTR* result) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    Window* w = dev.window_or_error(hwnd, self);
    if (w == nullptr) return 0;
    if (w->thread == self) {
        lk.unlock();
        LRESULT answer = SendMessage(hwnd, msg, wParam, lParam);
        if (result != nullptr) *result = static_cast<DWORD_PTR>(answer);
        return 1;
    }
    DeviceThread* target = w->thread;
    bool waits_for_messages = target->wait == Wait::Queue || target->wait == Wait::Reply || target->wait == Wait::Idle;
    if ((flags & SMTO_ABORTIFHUNG) && !waits_for_messages && dev.now_ms() - target->queue_checked_ms > kHungAfterMs) {
        self->last_error = ERROR_TIMEOUT;
        return 0;
    }
    // The record outlives this call when the answer does not come in time:
    // the message still runs on the target's thread, and its answer goes nowhere.
    auto* sm = new SentMessage{hwnd, msg, wParam, lParam, self};
    queue_sent(dev, target, sm);
    std::uint64_t deadline = dev.now_ms() + timeoutMs;
    while (!sm->done) {
        try {
            if (!(flags & SMTO_BLOCK) && serve_one_sent(dev, lk, self)) continue;
            if (dev.now_ms() >= deadline) {
                sm->sender = nullptr;
                self->last_error = ERROR_TIMEOUT;
                return 0;
            }
            dev.block(lk, self, Wait::Reply, deadline);
        } catch (const ThreadAbort&) {
            if (sm->in_service) {
                sm->sender = nullptr;
            } else {
                unlink_sent(target, sm);
                delete sm;
            }
            throw;
        }
    }
    LRESULT answer = sm->result;
    delete sm;
    if (result != nullptr) *result = static_cast<DWORD_PTR>(answer);
    return 1;
}

BOOL InSendMessage() {
    DeviceThread* self = self_thread();
    return self != nullptr && self->served != nullptr ? TRUE : FALSE;
}

BOOL ReplyMessage(LRESULT result) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    ServedSend* served = self->served;
    if (served == nullptr) return FALSE;
    if (served->message != nullptr) {
        reply(dev, served->message, result);
        served->message = nullptr;
    }
    return TRUE;
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    DeviceThread* target = self;
    if (hwnd != nullptr) {
        Window* w = dev.window_or_error(hwnd, self);
        if (w == nullptr) return FALSE;
        target = w->thread;
    }
    target->posted.push_back(MSG{hwnd, msg, wParam, lParam, static_cast<DWORD>(dev.now_ms()),
                                 dev.last_touch});
    if (target->wait == Wait::Queue) dev.wake(target);
    return TRUE;
}

BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    DeviceThread* t = dev.find_thread(threadId);
    if (t == nullptr) {
        self->last_error = ERROR_INVALID_PARAMETER;
        return FALSE;
    }
    t->posted.push_back(MSG{nullptr, msg, wParam, lParam, static_cast<DWORD>(dev.now_ms()), dev.last_touch});
    if (t->wait == Wait::Queue) dev.wake(t);
    return TRUE;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    for (;;) {
        dev.check_abort(self);
        self->queue_checked_ms = dev.now_ms();
        if (serve_one_sent(dev, lk, self)) continue;
        if (next_message(dev, self, msg, hwnd, filterMin, filterMax, true)) {
            if (!is_nonclient_input(msg->message)) return msg->message != WM_QUIT;
            handle_nonclient(lk, *msg);
            continue;
        }
        if (scroll_track_repeat(dev, lk, self)) continue;
        dev.block(lk, self, Wait::Queue, std::min(next_timer_due(self), scroll_track_deadline(self)));
    }
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    for (;;) {
        dev.check_abort(self);
        self->queue_checked_ms = dev.now_ms();
        while (serve_one_sent(dev, lk, self)) {
        }
        // The window manager's own input is taken and handled even by a
        // look that leaves messages queued: no program ever sees it.
        bool remove = (removeFlags & PM_REMOVE) != 0;
        if (next_message(dev, self, msg, hwnd, filterMin, filterMax, remove)) {
            if (!is_nonclient_input(msg->message)) return TRUE;
            if (!remove) next_message(dev, self, msg, hwnd, msg->message, msg->message, true);
            handle_nonclient(lk, *msg);
            continue;
        }
        if (scroll_track_repeat(dev, lk, self)) continue;
        // A loop of empty looks must neither keep the other threads from
        // running nor hold the clock still.
        dev.pause_polling(lk, self, Wait::Queue);
        return FALSE;
    }
}

// Key presses that stand for a character are followed by WM_CHAR, which the
// next GetMessage returns before anything queued later.
// A typed key (inject_keystroke) carries its character: the first one waiting
// for that window, key and time is the key's own, and the ones before it
// belong to keys that were never translated.
BOOL TranslateMessage(const MSG* msg) {
    if (msg == nullptr || msg->message != WM_KEYDOWN) return FALSE;
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    WPARAM ch = 0;
    WPARAM vk = msg->wParam;
    auto& typed = self->typed_keys;
    auto own = std::find_if(typed.begin(), typed.end(), [&](const DeviceThread::TypedKey& k) {
        return k.hwnd == msg->hwnd && k.vk == vk && k.time == msg->time;
    });
    if (own != typed.end()) {
        ch = own->ch;
        typed.erase(typed.begin(), own + 1);
    } else if (vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_BACK || vk == VK_TAB || vk == VK_SPACE) {
        ch = vk;
    } else if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) {
        ch = vk >= 'A' ? vk - 'A' + 'a' : vk;
    }
    if (ch == 0) return FALSE;
    self->posted.push_front(MSG{msg->hwnd, WM_CHAR, ch, msg->lParam, msg->time, msg->pt});
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (msg == nullptr) return 0;
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        auto timer_proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        {
            Lock lk(dev.mu);
            if (refuses_call(dev, self, reinterpret_cast<const void*>(timer_proc), msg->hwnd)) {
                dev.check_abort(self);
                return 0;
            }
        }
        ProcNesting nesting(self);
        timer_proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    if (msg->hwnd == nullptr) return 0;
    WNDPROC proc;
    {
        Lock lk(dev.mu);
        Window* w = dev.window_or_error(msg->hwnd, self);
        if (w == nullptr || w->thread != self) return 0;
        proc = w->proc;
        if (refuses_call(dev, self, reinterpret_cast<const void*>(proc), msg->hwnd)) {
            dev.check_abort(self);
            return 0;
        }
    }
    ProcNesting nesting(self);
    return proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int exitCode) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    self->quit_posted = true;
    self->quit_code = exitCode;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    Window* w = dev.window_or_error(hwnd, self);
    if (w == nullptr) return FALSE;
    invalidate_locked(dev, w, rect, erase != FALSE);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    Window* w = dev.window_or_error(hwnd, self);
    if (w == nullptr) return FALSE;
    // The update region is kept as one rectangle: validating a part that
    // covers it whole (or all of the window) clears it.
    if (rect == nullptr || (rect->left <= w->update.left && rect->top <= w->update.top &&
                            rect->right >= w->update.right && rect->bottom >= w->update.bottom)) {
        set_update_pending(w, false);
        w->erase_pending = false;
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    Window* w = dev.window_or_error(hwnd, self);
    if (w == nullptr) return FALSE;
    if (rect != nullptr) *rect = w->has_update ? w->update : RECT{};
    return w->has_update ? TRUE : FALSE;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    if (hwnd != nullptr) {
        Window* w = dev.window_or_error(hwnd, self);
        if (w == nullptr) return 0;
        if (w->thread != self) {
            self->last_error = ERROR_ACCESS_DENIED;
            return 0;
        }
    } else {
        id = self->next_thread_timer_id++;
    }
    std::uint64_t due = dev.now_ms() + std::max<UINT>(1, elapseMs);
    // A window's timer answers its own id (1 for id 0, which is valid too).
    UINT_PTR answer = hwnd != nullptr && id == 0 ? 1 : id;
    for (Timer& t : self->timers) {
        if (t.hwnd == hwnd && t.id == id) {
            t = Timer{hwnd, id, elapseMs, due, proc};
            return answer;
        }
    }
    self->timers.push_back(Timer{hwnd, id, elapseMs, due, proc});
    return answer;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    auto& timers = self->timers;
    auto it = std::find_if(timers.begin(), timers.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == timers.end()) {
        self->last_error = ERROR_INVALID_PARAMETER;
        return FALSE;
    }
    timers.erase(it);
    // A WM_TIMER already taken from the queue is not recalled, as on the platform.
    return TRUE;
}

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Device& dev = Device::get();
    switch (msg) {
        case WM_PAINT:
            if (default_paint != nullptr) default_paint(hwnd);
            else ValidateRect(hwnd, nullptr);
            return 0;
        case WM_CLOSE:
            DestroyWindow(hwnd);
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE) SetFocus(hwnd);
            return 0;
        case WM_WINDOWPOSCHANGED:
            if (lParam != 0) default_window_pos_changed(hwnd, *reinterpret_cast<const WINDOWPOS*>(lParam));
            return 0;
        case WM_SETTEXT: {
            Lock lk(dev.mu);
            Window* w = dev.window(hwnd);
            if (w == nullptr) return FALSE;
            auto text = reinterpret_cast<LPCWSTR>(lParam);
            w->title = text != nullptr ? text : u"";
            return TRUE;
        }
        case WM_GETTEXT: {
            Lock lk(dev.mu);
            Window* w = dev.window(hwnd);
            auto* buffer = reinterpret_cast<LPWSTR>(lParam);
            if (w == nullptr || buffer == nullptr || wParam == 0) return 0;
            std::size_t n = std::min(w->title.size(), static_cast<std::size_t>(wParam) - 1);
            std::copy_n(w->title.data(), n, buffer);
            buffer[n] = 0;
            return static_cast<LRESULT>(n);
        }
        case WM_GETTEXTLENGTH: {
            Lock lk(dev.mu);
            Window* w = dev.window(hwnd);
            return w != nullptr ? static_cast<LRESULT>(w->title.size()) : 0;
        }
        case WM_SETICON:
        case WM_GETICON: {
            // The window only keeps the icons; it does not own them.
            Lock lk(dev.mu);
            Window* w = dev.window(hwnd);
            if (w == nullptr) return 0;
            HICON& slot = wParam == ICON_BIG ? w->icon_big : w->icon_small;
            HICON old = slot;
            if (msg == WM_SETICON) slot = reinterpret_cast<HICON>(lParam);
            return reinterpret_cast<LRESULT>(old);
        }
        case WM_ERASEBKGND: {
            // The class's background brush (or COLOR_ index + 1) fills the client area.
            HBRUSH brush = nullptr;
            {
                Lock lk(dev.mu);
                if (Window* w = dev.window(hwnd)) brush = w->cls->wc.hbrBackground;
            }
            RECT client;
            if (brush == nullptr || fill_background == nullptr || !GetClientRect(hwnd, &client)) return 0;
            return fill_background(reinterpret_cast<HDC>(wParam), client, brush) ? 1 : 0;
        }
        default:
            return 0;
    }
}

}  // namespace ce
