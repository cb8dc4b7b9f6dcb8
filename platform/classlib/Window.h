// The class library's window: an object bound to a window handle, whose
// messages go to handlers registered by message number or command
// identifier; anything without a handler gets the window's default handling.
//
// A control bound to an object hears of itself first: the WM_COMMAND and
// WM_NOTIFY it sends its parent, and the parent's WM_CTLCOLOR* question
// about it, are offered to the control's object before the parent's own
// handling (reflection). A top-level window passes WM_SETTINGCHANGE on to
// all its descendants once it has handled it, so that child dialogs (the
// pages of a sheet) hear of a rotation too.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/api/gdi.h"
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
    // The main window of the calling thread's program (Application::SetMainWindow), or null.
    static Window* MainWindowOfThread();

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
    std::u16string GetText() const;
    bool SetText(const std::u16string& text) { return ce::SetWindowText(hwnd_, text.c_str()) != 0; }
    // WM_SETFONT, redrawing when redraw is set.
    void SetFont(ce::HFONT font, bool redraw = true);
    bool Enable(bool enable) { return ce::EnableWindow(hwnd_, enable ? ce::TRUE : ce::FALSE) != 0; }

    // Binds the object to an existing window of the calling thread (a
    // control of a dialog); false when the handle is null or already bound.
    bool Subclass(ce::HWND hwnd);

protected:
    // --- Override these ----------------------------------------------------

    // Every message of the window; the default offers WM_COMMAND to the command
    // handlers, then looks for a message handler, else runs Default().
    virtual ce::LRESULT WindowProc(ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam);
    // A command without a registered handler; true when handled.
    virtual bool OnCommand(ce::WORD id, ce::WORD code, ce::HWND from);
    // Runs after the window's WM_DESTROY handling, when the handle is going.
    virtual void OnDestroyed() {}

    // Reflected from the parent (see the header comment). A WM_COMMAND of
    // this control: true when handled here.
    virtual bool OnReflectedCommand(ce::WORD code);
    // A WM_NOTIFY of this control: true, with the answer in *result, when handled here.
    virtual bool OnReflectedNotify(const ce::NMHDR* header, ce::LRESULT* result);
    // The parent was asked (WM_CTLCOLOR*) for this control's colours: the
    // brush after setting the DC's colours, or null to leave it to the parent.
    virtual ce::HBRUSH OnReflectedCtlColor(ce::UINT msg, ce::HDC dc);

    // Binds the object to a window of the calling thread and routes the
    // window's messages to it (its previous procedure becomes Default()).
    void Attach(ce::HWND hwnd);
    void Detach();

private:
    friend class Application;
    static void SetMainWindowOfThread(Window* window);
    static ce::LRESULT StaticWndProc(ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam);
    // The control's own answer to a message its parent got about it, if it has one.
    bool Reflect(ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam, ce::LRESULT* result);
    void ForwardToDescendants(ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam);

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
