// The class library's window: an object bound to a window handle, whose
// messages go to handlers registered by message number or command
// identifier; anything without a handler gets the window's default handling.
#pragma once

#include <functional>
#include <map>

#include "platform/api/window.h"

namespace classlib {

class Window {
public:
    using MessageHandler = std::function<ce::LRESULT(ce::WPARAM, ce::LPARAM)>;
    using CommandHandler = std::function<void()>;

    Window() = default;
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    ce::HWND Handle() const { return hwnd_; }
    // The object bound to a window of this module and thread, or null.
    static Window* FromHandle(ce::HWND hwnd);

    // --- Not meant to be overridden ---------------------------------------

    // Registers the handler of a message; a later registration replaces it.
    void OnMessage(ce::UINT msg, MessageHandler handler);
    // Registers the handler of a command (WM_COMMAND's low half).
    void OnCommandId(ce::WORD id, CommandHandler handler);
    // The default handling of the message being handled now: the procedure the
    // window had before it was bound.
    ce::LRESULT Default();

    // Changes the style bits; with swpFlags nonzero the frame is recomputed
    // through SetWindowPos with these flags (SWP_NOSIZE keeps the size).
    bool ModifyStyle(ce::DWORD remove, ce::DWORD add, ce::UINT swpFlags = 0);
    ce::UINT_PTR SetTimer(ce::UINT_PTR id, ce::UINT elapseMs) { return ce::SetTimer(hwnd_, id, elapseMs, nullptr); }
    bool KillTimer(ce::UINT_PTR id) { return ce::KillTimer(hwnd_, id) != 0; }
    void Invalidate() { ce::InvalidateRect(hwnd_, nullptr, ce::FALSE); }
    ce::RECT ClientRect() const;
    bool MoveWindow(const ce::RECT& r, bool repaint);
    bool DestroyWindow();
    bool PostMessage(ce::UINT msg, ce::WPARAM wParam = 0, ce::LPARAM lParam = 0) {
        return ce::PostMessage(hwnd_, msg, wParam, lParam) != 0;
    }
    ce::LRESULT SendMessage(ce::UINT msg, ce::WPARAM wParam = 0, ce::LPARAM lParam = 0) {
        return ce::SendMessage(hwnd_, msg, wParam, lParam);
    }

protected:
    // --- Override these ----------------------------------------------------

    // Every message of the window; the default offers WM_COMMAND to the command
    // handlers, then looks for a message handler, else runs Default().
    virtual ce::LRESULT WindowProc(ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam);
    // A command without a registered handler; true when handled.
    virtual bool OnCommand(ce::WORD id, ce::WORD code, ce::HWND from);
    // Runs after the window's WM_DESTROY handling, when the handle is going.
    virtual void OnDestroyed() {}

    // Binds the object to a window of the calling thread and routes the
    // window's messages to it (its previous procedure becomes Default()).
    void Attach(ce::HWND hwnd);
    void Detach();

private:
    static ce::LRESULT StaticWndProc(ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam);

    struct Current {
        ce::UINT msg;
        ce::WPARAM wParam;
        ce::LPARAM lParam;
    };

    ce::HWND hwnd_ = nullptr;
    ce::WNDPROC previous_ = nullptr;
    const Current* current_ = nullptr;
    std::map<ce::UINT, MessageHandler> handlers_;
    std::map<ce::WORD, CommandHandler> commands_;
};

}  // namespace classlib
