/*
 * Binds objects to existing windows by putting StaticWndProc in place of each window's own
 * procedure. Attach records the object in the thread's map and keeps the old procedure;
 * StaticWndProc then finds the object by handle and calls its WindowProc. That offers the message
 * to the child control it concerns, then to the command and message handlers, and last to Default,
 * which runs the old procedure. Detach undoes the binding, either after WM_DESTROY or when the
 * object dies first.
 */
#include "platform/classlib/Window.h"

#include <unordered_map>

#include "platform/api/controls.h"

namespace classlib {
namespace {

// Objects by handle. A window's messages run only on its own thread, and each
// module links its own copy of the library, so the map is per thread and
// module.
thread_local std::unordered_map<ce::HWND, Window*> t_windows;
thread_local Window* t_main_window = nullptr;

// Relies on the WM_CTLCOLOR* messages having consecutive numbers, from the message box's to the
// static control's.
bool is_ctl_color(ce::UINT msg) { return msg >= ce::WM_CTLCOLORMSGBOX && msg <= ce::WM_CTLCOLORSTATIC; }

// A window and then its descendants, depth first, whether or not they are ours.
void send_to_tree(ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) {
    ce::SendMessage(hwnd, msg, wParam, lParam);
    for (ce::HWND c = ce::GetWindow(hwnd, ce::GW_CHILD); c != nullptr; c = ce::GetWindow(c, ce::GW_HWNDNEXT))
        send_to_tree(c, msg, wParam, lParam);
}

}  // namespace

// Without this the map would keep a pointer to a dead object while its window still receives
// messages.
Window::~Window() { Detach(); }

Window* Window::FromHandle(ce::HWND hwnd) {
    auto it = t_windows.find(hwnd);
    return it != t_windows.end() ? it->second : nullptr;
}

Window* Window::MainWindowOfThread() { return t_main_window; }

void Window::SetMainWindowOfThread(Window* window) { t_main_window = window; }

std::u16string Window::GetText() const {
    int n = ce::GetWindowTextLength(hwnd_);
    if (n <= 0) return u"";
    // The extra character holds the terminator GetWindowText writes: a text of 5 asks for 6, gets
    // 5 back and is cut to 5. A failed read gives an empty string.
    std::u16string text(static_cast<std::size_t>(n) + 1, u'\0');
    int got = ce::GetWindowText(hwnd_, text.data(), n + 1);
    text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    return text;
}

void Window::SetFont(ce::HFONT font, bool redraw) {
    ce::SendMessage(hwnd_, ce::WM_SETFONT, reinterpret_cast<ce::WPARAM>(font), redraw ? ce::TRUE : ce::FALSE);
}

bool Window::Subclass(ce::HWND hwnd) {
    // Keeps the binding one to one: an object holds one window, and a window has one object in the
    // map.
    if (hwnd == nullptr || hwnd_ != nullptr || FromHandle(hwnd) != nullptr) return false;
    Attach(hwnd);
    return true;
}

bool Window::OnReflectedCommand(ce::WORD) { return false; }
bool Window::OnReflectedNotify(const ce::NMHDR*, ce::LRESULT*) { return false; }
ce::HBRUSH Window::OnReflectedCtlColor(ce::UINT, ce::HDC) { return nullptr; }

bool Window::Reflect(ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam, ce::LRESULT* result) {
    if (msg == ce::WM_COMMAND && lParam != 0) {
        Window* control = FromHandle(reinterpret_cast<ce::HWND>(lParam));
        // A menu command has lParam 0 and never gets here. When the control declines, false lets
        // the parent's own handlers see the command.
        if (control == nullptr || control == this || !control->OnReflectedCommand(ce::HIWORD(wParam))) return false;
        *result = 0;
        return true;
    }
    if (msg == ce::WM_NOTIFY && lParam != 0) {
        auto* header = reinterpret_cast<const ce::NMHDR*>(lParam);
        Window* control = FromHandle(header->hwndFrom);
        return control != nullptr && control != this && control->OnReflectedNotify(header, result);
    }
    if (is_ctl_color(msg)) {
        Window* control = FromHandle(reinterpret_cast<ce::HWND>(lParam));
        // WM_CTLCOLORDLG names the dialog itself in lParam, so a dialog asking about its own
        // background leaves here and gets its normal handling.
        if (control == nullptr || control == this) return false;
        ce::HBRUSH brush = control->OnReflectedCtlColor(msg, reinterpret_cast<ce::HDC>(wParam));
        if (brush == nullptr) return false;
        *result = reinterpret_cast<ce::LRESULT>(brush);
        return true;
    }
    return false;
}

// Starts at the children, because sending to this window again would re-enter WindowProc and
// forward without end.
void Window::ForwardToDescendants(ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) {
    for (ce::HWND c = ce::GetWindow(hwnd_, ce::GW_CHILD); c != nullptr; c = ce::GetWindow(c, ce::GW_HWNDNEXT))
        send_to_tree(c, msg, wParam, lParam);
}

void Window::OnMessage(ce::UINT msg, MessageHandler handler) { handlers_[msg] = std::move(handler); }

void Window::OnCommandId(ce::WORD id, CommandHandler handler) { commands_[id] = std::move(handler); }

ce::LRESULT Window::Default() {
    // Outside a message there is nothing to pass on, and after Detach there is no window to pass
    // it to.
    if (current_ == nullptr || hwnd_ == nullptr) return 0;
    if (previous_ == nullptr) return ce::DefWindowProc(hwnd_, current_->msg, current_->wParam, current_->lParam);
    return ce::CallWindowProc(previous_, hwnd_, current_->msg, current_->wParam, current_->lParam);
}

bool Window::ModifyStyle(ce::DWORD remove, ce::DWORD add, ce::UINT swpFlags) {
    ce::LONG_PTR style = ce::GetWindowLong(hwnd_, ce::GWL_STYLE);
    // Bits are removed before others are added, so a bit in both masks ends up set: style 6,
    // remove 2, add 3 gives 7.
    ce::LONG_PTR changed = (style & ~static_cast<ce::LONG_PTR>(remove)) | static_cast<ce::LONG_PTR>(add);
    if (changed == style) return false;
    ce::SetWindowLong(hwnd_, ce::GWL_STYLE, changed);
    if (swpFlags != 0)
        ce::SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0, swpFlags | ce::SWP_NOMOVE | ce::SWP_NOZORDER | ce::SWP_NOACTIVATE);
    return true;
}

ce::RECT Window::ClientRect() const {
    ce::RECT r;
    ce::GetClientRect(hwnd_, &r);
    return r;
}

bool Window::MoveWindow(const ce::RECT& r, bool repaint) {
    // The platform wants a width and height, not the far corner: {10, 20, 110, 70} becomes 100 by
    // 50 at (10, 20).
    return ce::MoveWindow(hwnd_, r.left, r.top, r.right - r.left, r.bottom - r.top, repaint ? ce::TRUE : ce::FALSE) != 0;
}

bool Window::DestroyWindow() { return hwnd_ != nullptr && ce::DestroyWindow(hwnd_) != 0; }

ce::LRESULT Window::WindowProc(ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) {
    ce::LRESULT reflected = 0;
    if (Reflect(msg, wParam, lParam, &reflected)) return reflected;
    // Only a window without WS_CHILD forwards, since send_to_tree already reaches every level; a
    // forwarding child would deliver the message to its own descendants twice.
    if (msg == ce::WM_SETTINGCHANGE && !(ce::GetWindowLong(hwnd_, ce::GWL_STYLE) & ce::WS_CHILD)) {
        auto it = handlers_.find(msg);
        ce::LRESULT result = it != handlers_.end() ? it->second(wParam, lParam) : Default();
        // The handler may have destroyed the window, and Detach then cleared hwnd_.
        if (hwnd_ != nullptr && ce::IsWindow(hwnd_)) ForwardToDescendants(msg, wParam, lParam);
        return result;
    }
    if (msg == ce::WM_COMMAND) {
        ce::WORD id = ce::LOWORD(wParam);
        // A handler registered for the identifier wins over OnCommand, and both win over a
        // WM_COMMAND handler in handlers_. It runs whatever the notification code in the high half
        // is.
        auto it = commands_.find(id);
        if (it != commands_.end()) {
            it->second();
            return 0;
        }
        if (OnCommand(id, ce::HIWORD(wParam), reinterpret_cast<ce::HWND>(lParam))) return 0;
    }
    auto it = handlers_.find(msg);
    if (it != handlers_.end()) return it->second(wParam, lParam);
    return Default();
}

bool Window::OnCommand(ce::WORD, ce::WORD, ce::HWND) { return false; }

void Window::Attach(ce::HWND hwnd) {
    hwnd_ = hwnd;
    // The map entry comes before the new procedure, because StaticWndProc gives messages of
    // unknown handles to DefWindowProc.
    t_windows[hwnd] = this;
    previous_ = reinterpret_cast<ce::WNDPROC>(
        ce::SetWindowLong(hwnd, ce::GWL_WNDPROC, reinterpret_cast<ce::LONG_PTR>(&Window::StaticWndProc)));
}

void Window::Detach() {
    // Makes a second call harmless, as when the destructor follows WM_DESTROY.
    if (hwnd_ == nullptr) return;
    t_windows.erase(hwnd_);
    // A window that lives on gets its own procedure back, unless another
    // program has put its own procedure over ours meanwhile.
    auto ours = reinterpret_cast<ce::LONG_PTR>(&Window::StaticWndProc);
    if (ce::IsWindow(hwnd_) && previous_ != nullptr && ce::GetWindowLong(hwnd_, ce::GWL_WNDPROC) == ours)
        ce::SetWindowLong(hwnd_, ce::GWL_WNDPROC, reinterpret_cast<ce::LONG_PTR>(previous_));
    hwnd_ = nullptr;
    previous_ = nullptr;
}

ce::LRESULT Window::StaticWndProc(ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) {
    Window* w = FromHandle(hwnd);
    if (w == nullptr) return ce::DefWindowProc(hwnd, msg, wParam, lParam);
    // Messages nest (a handler that sends to its own window), so the message
    // Default() answers for is kept per call.
    Current current{msg, wParam, lParam};
    const Current* outer = w->current_;
    w->current_ = &current;
    ce::LRESULT result = w->WindowProc(msg, wParam, lParam);
    // current lives on this call's stack, so the pointer must go back before returning. If a
    // WM_COMMAND handler sends its window WM_SETTEXT, Default() answers for WM_COMMAND again once
    // that returns.
    w->current_ = outer;
    // Detaching waits until WindowProc is done, so handlers of WM_DESTROY still have the handle.
    // OnDestroyed runs with Handle() already null, and w is not used after it.
    if (msg == ce::WM_DESTROY) {
        w->Detach();
        w->OnDestroyed();
    }
    return result;
}

}  // namespace classlib
